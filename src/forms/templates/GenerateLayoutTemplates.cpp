// Writes the setting guide's six docking layouts and their preview pictures into a folder:
// each layout is arranged on a real main window and saved in the format of "Dock.ini".
// Run offscreen (QT_QPA_PLATFORM=offscreen) with the folder as the argument; the files are
// kept in the tree next to this source.

#include "config/Settings.h"
#include "forms/DockLayoutFile.h"
#include "forms/TfrmMain.h"
#include "gateway/SessionFlags.h"
#include "support/MainWindowDouble.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace velmora;

namespace {

// Spins the event loop until at least `ms` milliseconds have passed, so queued show, layout and
// resize events are applied before the next step reads sizes. Each processEvents pass is capped at
// 10 ms, so the elapsed time is checked often.
void wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Arrangement
{
    const char *name;
    int quoteHeight;
    // the widths of the side-by-side parts, left to right, and the bottom part's height
    enum Kind { Classical1, Classical2, Classical3, Pro1, Pro2, Pro3 } kind;
    QList<int> widths;
    int topHeight = 0;
    int bottomHeight = 0;
    int chartWidth = 380;
    int ladderWidth = 240;
};

// The panels of the left tab group. The first entry is the anchor that tabsLeft() tabs the others
// onto, which is why it skips that entry with mid(1).
const QStringList LeftTabs = {"dckpnlguadan", "dckpnlQryWeiTuo", "dckpnlParked",
                              "dckPnlNotTradeProcess"};

// The price chart and the price ladder, made by the running terminal, stand in the right
// column from the top: side by side where the record panels are two columns wide (PRO1), as
// tabs with the ladder in front where they need the room. Stand-ins with their object names
// carry their places into the state.
void arrangeRight(TfrmMain &window, const Arrangement &a)
{
    const auto standIn = [&window](const char *name, const char *caption, int width) {
        auto *dock = new QDockWidget(QString::fromUtf8(caption), &window);
        dock->setObjectName(QString::fromLatin1(name));
        // the width holds while the other panels are arranged; the state keeps only the size
        auto *content = new QWidget(dock);
        content->setMinimumWidth(width);
        dock->setWidget(content);
        return dock;
    };
    const bool besides = a.kind == Arrangement::Pro1;
    QDockWidget *chart = standIn("dckpnlChart", "K线图", besides ? a.chartWidth : a.ladderWidth);
    QDockWidget *ladder = standIn("dckpnlPriceLadder", "价格阶梯", a.ladderWidth);
    // Giving the top-right corner to the right dock area lets the right column run up to the
    // window's top edge instead of sitting below the top dock area.
    window.setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    window.addDockWidget(Qt::RightDockWidgetArea, chart);
    if (besides) {
        window.splitDockWidget(chart, ladder, Qt::Horizontal);
        // Both widths are set in one call, so the horizontal split between chart and ladder
        // follows chartWidth:ladderWidth.
        window.resizeDocks({chart, ladder}, {a.chartWidth, a.ladderWidth}, Qt::Horizontal);
    } else {
        window.tabifyDockWidget(chart, ladder);
        window.resizeDocks({ladder}, {a.ladderWidth}, Qt::Horizontal);
        // The event loop runs once after tabifying, so the tab group exists before the ladder is
        // raised to the front.
        wait(50);
        ladder->raise();
    }
}

// Rebuilds the docks of the main site (the separate QMainWindow returned by mainSite()) for the
// chosen kind. Every dock is removed, then panels are put, split and tabified, and finally the
// columns and rows are sized. Each split is relative to a dock already placed, so the order of
// calls fixes which neighbour each panel ends up beside.
void arrange(TfrmMain &window, const Arrangement &a)
{
    QMainWindow *site = window.mainSite();
    const auto panel = [&](const char *name) {
        return window.dockPanel(QString::fromLatin1(name));
    };
    QDockWidget *guadan = panel("dckpnlguadan");
    QDockWidget *weituo = panel("dckpnlQryWeiTuo");
    QDockWidget *trades = panel("dckpnlchengjiao");
    QDockWidget *funds = panel("dckpnlzijin");
    QDockWidget *positions = panel("dckpnlChiCang");
    QDockWidget *board = panel("dckOrderBoard");
    // removeDockWidget also hides each dock. A panel that is not placed again below therefore
    // stays hidden in the saved state.
    const QList<QDockWidget *> all = site->findChildren<QDockWidget *>();
    for (QDockWidget *dock : all)
        site->removeDockWidget(dock);
    // Shows the dock again, because the removal above hid it.
    const auto put = [site](QDockWidget *dock) {
        site->addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->show();
    };
    // `first` must already be in the layout. `second` goes beside it (Horizontal) or below it
    // (Vertical).
    const auto split = [site](QDockWidget *first, QDockWidget *second, Qt::Orientation side) {
        site->splitDockWidget(first, second, side);
        second->show();
    };
    // Tabs the rest of LeftTabs onto guadan. Every case calls this only after guadan has been
    // placed.
    const auto tabsLeft = [&] {
        for (const QString &name : LeftTabs.mid(1)) {
            QDockWidget *dock = window.dockPanel(name);
            dock->show();
            site->tabifyDockWidget(guadan, dock);
        }
    };
    // Tabs each listed panel onto `anchor`, which must already be placed, in list order.
    const auto tabsRight = [&](QDockWidget *anchor, QList<QDockWidget *> others) {
        for (QDockWidget *dock : others) {
            dock->show();
            site->tabifyDockWidget(anchor, dock);
        }
    };
    QDockWidget *heyue = panel("dckpnlHeYue");
    // the widths were chosen for the whole window: the right column takes its share first
    Arrangement fitted = a;
    int total = 0;
    for (const int width : a.widths)
        total += width;
    for (int &width : fitted.widths)
        width = width * site->width() / std::max(1, total);
    const QList<int> &widths = fitted.widths;
    // The order of the docks in each resizeDocks call must match the order of the values in
    // `widths` for that kind.
    switch (a.kind) {
    case Arrangement::Classical1:
        put(guadan);
        split(guadan, positions, Qt::Horizontal);
        tabsLeft();
        tabsRight(positions, {trades, funds, heyue, board});
        // Raising picks the front tab of each group: weituo on the left, and the right group's
        // anchor.
        weituo->raise();
        positions->raise();
        // The board is hidden after joining the tab group. Its view action is then unchecked, so
        // preview() leaves it out of that group's captions.
        board->hide();
        site->resizeDocks({guadan, positions}, widths, Qt::Horizontal);
        break;
    case Arrangement::Classical2:
        put(guadan);
        split(guadan, trades, Qt::Horizontal);
        // The board is split off to the right of trades, which makes a third column.
        split(trades, board, Qt::Horizontal);
        tabsLeft();
        tabsRight(trades, {funds, heyue, positions});
        weituo->raise();
        trades->raise();
        site->resizeDocks({guadan, trades, board}, widths, Qt::Horizontal);
        break;
    case Arrangement::Classical3:
        // The board is placed first, so it becomes the leftmost column.
        put(board);
        split(board, guadan, Qt::Horizontal);
        split(guadan, trades, Qt::Horizontal);
        tabsLeft();
        tabsRight(trades, {funds, heyue, positions});
        weituo->raise();
        trades->raise();
        site->resizeDocks({board, guadan, trades}, widths, Qt::Horizontal);
        break;
    case Arrangement::Pro1:
        put(guadan);
        // positions goes below guadan first. Trades is then split to the right of guadan, so the
        // top row holds guadan and trades and positions spans the bottom.
        split(guadan, positions, Qt::Vertical);
        split(guadan, trades, Qt::Horizontal);
        tabsLeft();
        tabsRight(trades, {funds, heyue, board});
        weituo->raise();
        trades->raise();
        board->hide();
        site->resizeDocks({guadan, trades}, widths, Qt::Horizontal);
        // For PRO1 this gives a 182:209 split between the top row and the positions panel.
        site->resizeDocks({guadan, positions}, {a.topHeight, a.bottomHeight}, Qt::Vertical);
        break;
    case Arrangement::Pro2:
    case Arrangement::Pro3:
        put(guadan);
        if (a.kind == Arrangement::Pro2) {
            split(guadan, board, Qt::Horizontal);
        } else {
            // PRO3 undoes the put() above so the board can be placed first and sit leftmost, as in
            // CLASSICAL3.
            site->removeDockWidget(guadan);
            put(board);
            split(board, guadan, Qt::Horizontal);
        }
        split(guadan, positions, Qt::Vertical);
        split(guadan, trades, Qt::Horizontal);
        tabsLeft();
        tabsRight(trades, {funds, heyue});
        weituo->raise();
        (a.kind == Arrangement::Pro2 ? funds : trades)->raise();
        if (a.kind == Arrangement::Pro2)
            site->resizeDocks({guadan, trades, board}, widths, Qt::Horizontal);
        else
            site->resizeDocks({board, guadan, trades}, widths, Qt::Horizontal);
        // Both PRO2 and PRO3 use 226:210 here.
        site->resizeDocks({guadan, positions}, {a.topHeight, a.bottomHeight}, Qt::Vertical);
        break;
    }
    // The quote panel belongs to the outer window, not the main site. Its height is set last, once
    // the site's layout is done.
    window.resizeDocks({window.dockPanel(QStringLiteral("dxPnlInfomation"))}, {a.quoteHeight},
                       Qt::Vertical);
}

// A schematic picture of the window: the quote area on top, then each panel of the main
// site at its place and size, its tabs' captions in the box.
QImage preview(TfrmMain &window)
{
    // The picture has a fixed size of 403×284. For the 1365×700 window that main sets, the scale
    // factors are about 0.295 horizontally and 0.406 vertically.
    QImage image(403, 284, QImage::Format_RGB32);
    image.fill(QColor(0xEC, 0xEC, 0xEC));
    QPainter painter(&image);
    const QRect whole = QRect(QPoint(0, 0), window.size());
    const double sx = 403.0 / whole.width();
    const double sy = 284.0 / whole.height();
    // Scales a window rectangle, truncating each value, then insets it by 2 px on each side so
    // neighbouring boxes keep a gap. Example: a panel 681 wide at x=0 becomes 201 wide, then 197
    // after the inset.
    const auto scaled = [&](QRect r) {
        return QRect(int(r.x() * sx), int(r.y() * sy), int(r.width() * sx), int(r.height() * sy))
            .adjusted(2, 2, -2, -2);
    };
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const auto box = [&](QRect r, QColor fill, const QString &text) {
        painter.setPen(QColor(0x50, 0x50, 0x50));
        painter.setBrush(fill);
        painter.drawRect(r);
        painter.setPen(Qt::black);
        painter.drawText(r.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         text);
    };
    // The quote box is filled dark with no text. Its caption is drawn separately in white, because
    // box() writes its text in black.
    QDockWidget *quote = window.dockPanel(QStringLiteral("dxPnlInfomation"));
    box(scaled(QRect(quote->mapTo(&window, QPoint()), quote->size())), QColor(0x20, 0x30, 0x50),
        QString());
    painter.setPen(Qt::white);
    painter.drawText(
        scaled(QRect(quote->mapTo(&window, QPoint()), quote->size())).adjusted(4, 2, 0, 0),
        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("行情"));
    // The order panel is visible only for CLASSICAL1 and PRO1, as set in main.
    const QWidget *orderPanel = window.orderPanelPlace();
    if (orderPanel->isVisible())
        box(scaled(QRect(orderPanel->mapTo(&window, QPoint()), orderPanel->size())),
            QColor(0xD8, 0xE4, 0xF0), QStringLiteral("下单"));
    for (QDockWidget *dock : window.findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        if (window.dockWidgetArea(dock) != Qt::RightDockWidgetArea || !dock->isVisible())
            continue;
        // The asterisk marks the front tab. The captions of the other tabs in its group follow it.
        QStringList captions{dock->windowTitle() + QStringLiteral("*")};
        for (QDockWidget *other : window.tabifiedDockWidgets(dock))
            captions.append(other->windowTitle());
        box(scaled(QRect(dock->mapTo(&window, QPoint()), dock->size())), QColor(0x20, 0x28, 0x38),
            QString());
        painter.setPen(Qt::white);
        painter.drawText(
            scaled(QRect(dock->mapTo(&window, QPoint()), dock->size())).adjusted(4, 2, 0, 0),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, captions.join(QStringLiteral(" ")));
    }
    QMainWindow *site = window.mainSite();
    for (QDockWidget *dock : site->findChildren<QDockWidget *>()) {
        if (!dock->isVisible()) // hidden, or a tab behind the active one
            continue;
        QStringList captions{dock->windowTitle() + QStringLiteral("*")};
        for (QDockWidget *other : site->tabifiedDockWidgets(dock)) {
            // Only tabs whose view action is checked get a caption, so a tab hidden with hide()
            // does not appear.
            if (other->toggleViewAction()->isChecked())
                captions.append(other->windowTitle());
        }
        // The order board gets its own fill so it stands out from the white record panels.
        const QColor fill = dock->objectName() == QStringLiteral("dckOrderBoard")
                                ? QColor(0xF4, 0xE0, 0xC8)
                                : QColor(Qt::white);
        box(scaled(QRect(dock->mapTo(&window, QPoint()), dock->size())), fill,
            captions.join(QStringLiteral(" ")));
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The QApplication exists before the argument check. A usage error exits with 2, distinct from
    // the 1 used for a write failure.
    if (argc < 2) {
        std::fputs("usage: GenerateLayoutTemplates <folder>\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The widths of every row sum to 1353. Only their ratios matter, because arrange() scales them
    // to the site's actual width.
    const QList<Arrangement> arrangements = {
        {"CLASSICAL1", 145, Arrangement::Classical1, {681, 672}},
        {"CLASSICAL2", 176, Arrangement::Classical2, {531, 496, 326}},
        {"CLASSICAL3", 176, Arrangement::Classical3, {318, 536, 499}},
        {"PRO1", 145, Arrangement::Pro1, {695, 658}, 182, 209},
        {"PRO2", 176, Arrangement::Pro2, {529, 514, 310}, 226, 210},
        {"PRO3", 176, Arrangement::Pro3, {310, 561, 482}, 226, 210},
    };
    // All windows share one temporary home folder, which is deleted when main returns.
    QTemporaryDir home;
    for (const Arrangement &a : arrangements) {
        // Settings, flags, the terminal double and the window are made fresh for each layout, so
        // no dock state carries over from one layout to the next.
        Settings settings;
        SessionFlags flags;
        StillTerminal still(flags);
        TfrmMain window(still.context(settings, flags, HomeFolder(home.path())));
        window.resize(1365, 700);
        // Visibility is set before show(), so the site width that arrange() measures already
        // allows for the order panel.
        window.orderPanelPlace()->setVisible(a.kind == Arrangement::Classical1 ||
                                             a.kind == Arrangement::Pro1);
        // Each stage is followed by a wait, so its layout changes are applied before the next
        // stage measures. The longer wait comes before the state is saved.
        window.show();
        wait(50);
        arrangeRight(window, a);
        wait(50);
        arrange(window, a);
        wait(200);
        const QString base = folder + QLatin1Char('/') + QString::fromLatin1(a.name);
        // The outer window's state and the main site's state are saved together with the same
        // version. If the text file fails, no picture is drawn, and either failure stops the run
        // with exit code 1.
        if (!DockLayoutFile::save(base + QStringLiteral(".txt"),
                                  {window.saveState(DockLayoutFile::StateVersion),
                                   window.mainSite()->saveState(DockLayoutFile::StateVersion)}) ||
            !preview(window).save(base + QStringLiteral(".png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
            return 1;
        }
    }
    return 0;
}
