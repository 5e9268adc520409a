// The price chart in the running terminal against the simulated broker: it follows the order
// panel, shows the group's working orders as one line; the line dragged with the mouse modifies
// them at the broker after the grid's question, a right click cancels them, a click puts its
// price into the panel. A restart on the same day shows the day so far; a docking layout saved
// before the chart existed leaves it on show, a layout template places it.
#include "support/MainWindowDouble.h"
#include "support/SimTradingRig.h"
#include "support/TerminalFixture.h"

#include "chart/BarStore.h"
#include "chart/ChartLogic.h"
#include "chart/ChartViewport.h"
#include "chart/ui/ChartView.h"
#include "config/Settings.h"
#include "forms/DockLayoutFile.h"
#include "forms/LayoutTemplates.h"
#include "forms/TfrmMain.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "panels/TOrderPanel.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <map>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

class ChartTerminalTest : public TerminalFixture
{
protected:
    ChartTerminalTest() : TerminalFixture({QStringLiteral("k6001"), QStringLiteral("k6002")}) {}

    ChartPanel *chart() const { return window()->findChild<ChartPanel *>(); }
    ChartView *view() const { return chart()->view(); }
    ChartLogic &logic() const { return chart()->logic(); }

    // A point of the price pane at a price, clear of the line labels, in the scale painted now.
    QPoint at(double price) const
    {
        view()->repaint();
        return QPoint(view()->pricePane().left() + view()->pricePane().width() * 3 / 4,
                      int(std::lround(view()->yOfPrice(price))));
    }

    int lineAt(double price, bool buy) const
    {
        const QList<ChartLogic::OrderLine> &lines = logic().orderLines();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].buy == buy && std::abs(lines[i].price - price) < 1e-6)
                return i;
        }
        return -1;
    }

    // The broker's orders of the instrument at a price: account -> lots, of one status or any.
    std::map<QString, int> bookOrders(const QString &code, double price, char status = 0) const
    {
        std::map<QString, int> lots;
        for (const auto &order : bookRecords<CThostFtdcOrderField>(kOrderKind)) {
            if (code != QLatin1String(order.InstrumentID) ||
                std::abs(order.LimitPrice - price) > 1e-6 ||
                (status != 0 && order.OrderStatus != status))
                continue;
            lots[QString::fromLatin1(order.InvestorID)] += order.VolumeTotalOriginal;
        }
        return lots;
    }

    void shoot(const char *name) const
    {
        const QString folder = qEnvironmentVariable("VELMORA_CHART_SHOTS");
        if (!folder.isEmpty())
            window()->grab().save(folder + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST_F(ChartTerminalTest, AGroupsOrderLineIsDraggedToModifyRightClickedToCancelAndClicksEnterPrices)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nConfirmBeforeCancelOrder=0\n");
    writeIni(QStringLiteral("userGroup.ini"),
             "[Group0]\ngroupname=H\ngroupRefer=k6001\nmoneyRefer=0\n"
             "UserList=k6001:1;k6002:1;\n");
    ASSERT_TRUE(logIn());
    ASSERT_NE(chart(), nullptr);
    QDockWidget *dock = window()->findChild<QDockWidget *>(QStringLiteral("dckpnlChart"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("K线图"));
    EXPECT_TRUE(view()->isVisible());
    EXPECT_GT(view()->width(), 200);
    EXPECT_TRUE(unnamedControls(chart()).isEmpty())
        << unnamedControls(chart()).join(", ").toStdString();

    // The chart follows the instrument a quote click puts into the panel.
    const QString code = boardInstrument("SHFE");
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    const double last = app->gateway()->control().getOneMarketData(code)->LastPrice;
    ASSERT_TRUE(clickQuote(code));
    ASSERT_TRUE(waitFor([&] { return logic().instrument() == code; }));
    ASSERT_TRUE(simSetQuote(code, last + 2 * tick, last + tick, 10, last + 2 * tick, 10));
    ASSERT_TRUE(waitFor(
        [&] { return !logic().bars().empty() && logic().bars().back().high == last + 2 * tick; }));

    // One lot for each member at a price below the market: one buy line of two lots.
    const double price = last - 5 * tick;
    for (const QString &account : accountIds())
        sendPanelOrder(account, code, logic().priceText(price), QStringLiteral("1"));
    const std::map<QString, int> sent{{"k6001", 1}, {"k6002", 1}};
    ASSERT_TRUE(waitFor([&] { return bookOrders(code, price) == sent; }))
        << prompter.texts().join('|').toStdString();
    TOrderPanel *orders = panel();
    QTest::mouseClick(orders->findChild<QAbstractButton *>(QStringLiteral("chbEnBatch")),
                      Qt::LeftButton);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("cmbUsergroup")), QStringLiteral("H"));
    ASSERT_TRUE(waitFor([&] {
        const int line = lineAt(price, true);
        return logic().target().isGroup && line >= 0 && logic().orderLines()[line].lots == 2;
    }));
    EXPECT_EQ(logic().orderLines()[lineAt(price, true)].members.count(QLatin1Char('\n')), 1);
    shoot("chart-group-line.png");

    // Dragged three ticks up: one question, as a modify in the grid asks, then both orders
    // are cancelled and entered again at the new price.
    const double moved = price + 3 * tick;
    prompter.clear();
    prompter.answer(true);
    const QPoint from = at(price);
    ASSERT_EQ(view()->lineAt(from), lineAt(price, true));
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    const QPoint to(from.x(), int(std::lround(view()->yOfPrice(moved))));
    QTest::mouseMove(view(), QPoint(from.x(), (from.y() + to.y()) / 2));
    QTest::mouseMove(view(), to);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
    ASSERT_EQ(prompter.shown(ScriptedPrompter::Kind::CancelDialog).size(), 1)
        << prompter.texts().join('|').toStdString();
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("下单参数已更改,是否执行改单操作?"));
    ASSERT_TRUE(waitFor([&] {
        return bookOrders(code, price, '5') == sent && bookOrders(code, moved) == sent;
    })) << prompter.texts().join('|').toStdString();
    ASSERT_TRUE(waitFor([&] { return lineAt(moved, true) >= 0 && lineAt(price, true) < 0; }));

    // A right click on the moved line cancels both.
    QTest::mouseClick(view(), Qt::RightButton, {}, at(moved));
    ASSERT_TRUE(waitFor([&] { return bookOrders(code, moved, '5') == sent; }))
        << prompter.texts().join('|').toStdString();
    ASSERT_TRUE(waitFor([&] { return logic().orderLines().isEmpty(); }));

    // A click elsewhere puts its price into the panel as a specified price.
    const double clicked = last + tick;
    QTest::mouseClick(view(), Qt::LeftButton, {}, at(clicked));
    auto *priceEdit = orders->findChild<QLineEdit *>(QStringLiteral("EdtEnPrice"));
    ASSERT_NE(priceEdit, nullptr);
    EXPECT_EQ(priceEdit->text(), logic().priceText(clicked));

    // A dozen minutes more: zoomed in, the time axis dragged to the right brings earlier bars,
    // Home the latest again.
    const auto advance = test::SimTradingRig::sim<int (*)(int)>("simAdvanceClock");
    ASSERT_NE(advance, nullptr);
    for (int minute = 1; minute <= 12; ++minute) {
        ASSERT_EQ(advance(60), 0);
        const double quote = last + (minute % 3) * tick;
        ASSERT_TRUE(simSetQuote(code, quote, quote - tick, 10, quote + tick, 10));
    }
    ASSERT_TRUE(waitFor([&] { return logic().bars().size() == 13; }));
    const QPointF middle = view()->pricePane().center();
    QWheelEvent zoomIn(middle, view()->mapToGlobal(middle), {}, {0, 120 * 12}, Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &zoomIn);
    EXPECT_EQ(view()->viewport().barWidth(), ChartViewport::MaxBarWidth);
    ASSERT_TRUE(view()->viewport().followsLatest());
    const QPoint axis = view()->timeAxis().center();
    QTest::mousePress(view(), Qt::LeftButton, {}, axis);
    QTest::mouseMove(view(), axis + QPoint(60, 0));
    QTest::mouseMove(view(), axis + QPoint(120, 0));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, axis + QPoint(120, 0));
    EXPECT_FALSE(view()->viewport().followsLatest());
    EXPECT_LT(view()->viewport().lastVisible(), 12);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Home);
    EXPECT_TRUE(view()->viewport().followsLatest());
    EXPECT_EQ(view()->viewport().lastVisible(), 12);

    // The cross-hair names the bar under the pointer.
    QTest::mouseMove(view(), QPoint(int(view()->xOfBar(12)), at(clicked).y()));
    EXPECT_TRUE(view()->crossText().startsWith(QStringLiteral("10:12  开 ")))
        << view()->crossText().toStdString();
    EXPECT_TRUE(prompter.shown(ScriptedPrompter::Kind::Error).isEmpty())
        << prompter.texts().join('|').toStdString();
}

TEST_F(ChartTerminalTest, ARestartOnTheSameDayShowsTheDaySoFarAndLayoutsOldAndNewShowTheChart)
{
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nConfirmBeforeOrder=0\n");
    // A docking layout of the main window as it was before the chart and the ladder.
    {
        Settings settings;
        SessionFlags flags;
        StillTerminal still(flags);
        TfrmMain before(still.context(settings, flags, HomeFolder(home())));
        before.resize(1365, 700);
        ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/ini")));
        ASSERT_TRUE(
            DockLayoutFile::save(home() + QStringLiteral("/ini/Dock.ini"),
                                 {before.saveState(DockLayoutFile::StateVersion),
                                  before.mainSite()->saveState(DockLayoutFile::StateVersion)}));
    }
    ASSERT_TRUE(logIn());
    QDockWidget *dock = window()->findChild<QDockWidget *>(QStringLiteral("dckpnlChart"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(dock->isFloating());
    EXPECT_GT(view()->width(), 200);

    // The professional layout with the record panels two columns wide puts it beside the
    // ladder.
    const auto layout = LayoutTemplates::load(QStringLiteral("PRO1"));
    ASSERT_TRUE(layout.has_value());
    ASSERT_TRUE(LayoutTemplates::apply(*window(), *layout));
    QCoreApplication::processEvents();
    QDockWidget *ladder = window()->findChild<QDockWidget *>(QStringLiteral("dckpnlPriceLadder"));
    ASSERT_NE(ladder, nullptr);
    EXPECT_TRUE(dock->isVisible() && ladder->isVisible());
    EXPECT_LT(dock->geometry().right(), ladder->geometry().left());
    EXPECT_GT(view()->width(), 150);

    const QString code = boardInstrument("SHFE");
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    const double last = app->gateway()->control().getOneMarketData(code)->LastPrice;
    ASSERT_TRUE(clickQuote(code));
    ASSERT_TRUE(waitFor([&] { return logic().instrument() == code; }));
    // The day's high comes from a tick that is not the latest one.
    ASSERT_TRUE(simSetQuote(code, last + 4 * tick, last + 3 * tick, 5, last + 4 * tick, 5));
    ASSERT_TRUE(waitFor(
        [&] { return !logic().bars().empty() && logic().bars().back().high == last + 4 * tick; }));
    ASSERT_TRUE(simSetQuote(code, last - tick, last - 2 * tick, 5, last - tick, 5));
    ASSERT_TRUE(waitFor([&] { return logic().bars().back().close == last - tick; }));
    const std::vector<Bar> before = logic().bars();
    shoot("chart-dock.png");

    ASSERT_TRUE(restart());
    ASSERT_NE(chart(), nullptr);
    ASSERT_TRUE(clickQuote(code));
    ASSERT_TRUE(waitFor([&] { return logic().instrument() == code; }));
    ASSERT_EQ(logic().bars().size(), before.size());
    EXPECT_EQ(logic().bars().back().high, last + 4 * tick);
    EXPECT_EQ(logic().bars().back().close, last - tick);
    EXPECT_EQ(logic().bars().back().open, before.back().open);
}

} // namespace
