/*
 * Draws and drives the price ladder widget. The delegate colours each cell from the model's
 * MarkRole and VolumeRole data. The view wires clicks, the centre signal and scrolling to
 * PriceLadderLogic, and it reports the rows in sight after every scroll, reset, resize or
 * centring. The panel stacks a caption line and a centre button above the view. Every row is
 * RowHeight pixels high and the view scrolls per item, so the scroll bar's value counts rows,
 * which key scrolling and the page size rely on.
 */
#include "panels/ladder/PriceLadderView.h"

#include "panels/ladder/PriceLadderLogic.h"
#include "panels/ladder/PriceLadderModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// Cell backgrounds by role: the two market sides, own orders, the last price, the day's two
// limits, prices beyond the limits, and the cell divider.
const QColor kBidColour(214, 230, 255);
const QColor kAskColour(255, 222, 222);
const QColor kOwnColour(255, 196, 92);
const QColor kLastColour(255, 235, 59);
const QColor kUpperColour(229, 57, 53);
const QColor kLowerColour(67, 160, 71);
const QColor kOutsideColour(224, 224, 224);
const QColor kGridColour(200, 200, 200);

} // namespace

void PriceLadderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const int marks = index.data(PriceLadderModel::MarkRole).toInt();
    const int lots = index.data(PriceLadderModel::VolumeRole).toInt();
    const int column = index.column();
    const QRect cell = option.rect;

    QColor background = option.palette.base().color();
    QColor text = option.palette.text().color();
    bool bold = false;
    // A row beyond the limits is greyed in every column and gets no other colour or bold text.
    if (marks & PriceLadderModel::OutsideLimitsMark) {
        background = kOutsideColour;
        text = QColor(150, 150, 150);
    } else {
        switch (column) {
        case PriceLadderModel::BidVolume:
            background = kBidColour;
            bold = marks & PriceLadderModel::BestBidMark;
            break;
        case PriceLadderModel::AskVolume:
            background = kAskColour;
            bold = marks & PriceLadderModel::BestAskMark;
            break;
        case PriceLadderModel::OwnBuy:
        case PriceLadderModel::OwnSell:
            // Own columns are coloured only when lots are open at the price; an empty own cell
            // keeps the palette base.
            if (lots > 0) {
                background = kOwnColour;
                bold = true;
            }
            break;
        case PriceLadderModel::Price:
            // On the price cell the upper limit wins over the lower limit, and either wins over
            // the last price; any of the three makes the text bold.
            if (marks & PriceLadderModel::UpperLimitMark) {
                background = kUpperColour;
                text = Qt::white;
            } else if (marks & PriceLadderModel::LowerLimitMark) {
                background = kLowerColour;
                text = Qt::white;
            } else if (marks & PriceLadderModel::LastMark) {
                background = kLastColour;
            }
            bold = marks & (PriceLadderModel::LastMark | PriceLadderModel::UpperLimitMark |
                            PriceLadderModel::LowerLimitMark);
            break;
        default:
            break;
        }
    }

    // The pen and font set below are restored at the end, so the next cell drawn with this painter
    // starts clean.
    painter->save();
    painter->fillRect(cell, background);
    // The market's volume as a bar growing from the price column.
    if (lots > 0 && !(marks & PriceLadderModel::OutsideLimitsMark) &&
        (column == PriceLadderModel::BidVolume || column == PriceLadderModel::AskVolume)) {
        // The bar grows by 1% of the usable width per lot and is capped at that width: in a
        // 102-pixel cell, 50 lots give 2 + 50 * 100 / 100 = 52 pixels, and 98 or more lots fill
        // all 100.
        const int width = std::min(cell.width() - 2, 2 + lots * (cell.width() - 2) / 100);
        const QColor bar =
            column == PriceLadderModel::BidVolume ? QColor(120, 170, 240) : QColor(240, 140, 140);
        // The bid bar is anchored on its cell's right edge and the ask bar on its left, so both
        // start next to the price column between them.
        const QRect shape =
            column == PriceLadderModel::BidVolume
                ? QRect(cell.right() - width, cell.top() + 3, width, cell.height() - 6)
                : QRect(cell.left() + 1, cell.top() + 3, width, cell.height() - 6);
        painter->fillRect(shape, bar);
    }
    // The last price row is framed across the ladder.
    if (marks & PriceLadderModel::LastMark) {
        painter->setPen(QPen(QColor(200, 150, 0), 1));
        painter->drawLine(cell.topLeft(), cell.topRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    }
    // Grid lines are turned off, so each cell draws its own right divider.
    painter->setPen(kGridColour);
    painter->drawLine(cell.topRight(), cell.bottomRight());
    QFont font = option.font;
    font.setBold(bold);
    painter->setFont(font);
    painter->setPen(text);
    QString shown = index.data(Qt::DisplayRole).toString();
    // Limit rows get a text prefix in front of the price, so the limit can be read without relying
    // on colour.
    if (column == PriceLadderModel::Price && (marks & PriceLadderModel::UpperLimitMark))
        shown = QStringLiteral("涨停 ") + shown;
    else if (column == PriceLadderModel::Price && (marks & PriceLadderModel::LowerLimitMark))
        shown = QStringLiteral("跌停 ") + shown;
    painter->drawText(cell, Qt::AlignCenter, shown);
    painter->restore();
}

PriceLadderView::PriceLadderView(PriceLadderLogic &logic, QWidget *parent)
    : QTableView(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("tvPriceLadder"));
    setAccessibleName(QStringLiteral("价格阶梯"));
    // The model comes from the logic, and the view owns its delegate; cells can't be selected or
    // edited, so a click reaches the logic only through clicked.
    setModel(logic.model());
    setItemDelegate(new PriceLadderDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setShowGrid(false);
    setMouseTracking(true);
    // Per-item scrolling makes one scroll-bar step equal one row, which scrollRows depends on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);

    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex &index) { m_logic.click(index.row(), index.column()); });
    connect(&logic, &PriceLadderLogic::centreRequested, this, &PriceLadderView::centreOn);
    // Any change of scroll position, and any rebuilt band, sends the new visible range to the
    // logic.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportVisibleRows(); });
    connect(logic.model(), &QAbstractItemModel::modelReset, this, [this] { reportVisibleRows(); });
}

void PriceLadderView::centreOn(int row)
{
    // Rows outside the band, such as a negative row, are ignored.
    if (row < 0 || row >= model()->rowCount())
        return;
    scrollTo(model()->index(row, PriceLadderModel::Price), QAbstractItemView::PositionAtCenter);
    // The range is reported here as well, because scrollTo leaves the scroll value alone when the
    // row is already centred, and then no valueChanged arrives.
    reportVisibleRows();
}

void PriceLadderView::reportVisibleRows()
{
    // rowAt gives -1 past the rows. With an empty model the first row is -1 and both ends are
    // reported as -1; when the rows end above the viewport's bottom, the band's last row is taken.
    const int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model()->rowCount() - 1;
    m_logic.setVisibleRows(first, first < 0 ? -1 : last);
}

void PriceLadderView::scrollRows(int rows)
{
    // QScrollBar clamps the value to its range, so scrolling past either end stops there.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
}

void PriceLadderView::keyPressEvent(QKeyEvent *event)
{
    // A page is one row less than fits in the viewport, with a minimum of one: a 200-pixel
    // viewport holds 11 rows of 18 pixels, so a page is 10 rows.
    const int page = std::max(1, viewport()->height() / RowHeight - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        scrollRows(-1);
        break;
    case Qt::Key_Down:
        scrollRows(1);
        break;
    case Qt::Key_PageUp:
        scrollRows(-page);
        break;
    case Qt::Key_PageDown:
        scrollRows(page);
        break;
    case CentreKey:
        m_logic.centre();
        break;
    default:
        // Other keys go to QTableView, which decides whether to accept them; only the keys handled
        // above are accepted here.
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PriceLadderView::enterEvent(QEnterEvent *event)
{
    m_logic.setPointerOver(true);
    QTableView::enterEvent(event);
}

void PriceLadderView::leaveEvent(QEvent *event)
{
    m_logic.setPointerOver(false);
    QTableView::leaveEvent(event);
}

void PriceLadderView::resizeEvent(QResizeEvent *event)
{
    // The base class resizes first, so the reported range matches the new height.
    QTableView::resizeEvent(event);
    reportVisibleRows();
}

PriceLadderPanel::PriceLadderPanel(PriceLadderLogic &logic, QWidget *parent)
    : QWidget(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("pnlPriceLadder"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblLadderTarget"));
    m_centre = new QPushButton(QStringLiteral("居中"), this);
    m_centre->setObjectName(QStringLiteral("btnLadderCentre"));
    m_centre->setAccessibleName(QStringLiteral("居中"));
    m_centre->setToolTip(QStringLiteral("以最新价居中 (空格)"));
    m_centre->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_caption, 1);
    top->addWidget(m_centre);
    layout->addLayout(top);
    m_view = new PriceLadderView(logic, this);
    layout->addWidget(m_view, 1);
    // The button calls the logic's centre directly; it takes no focus, so the ladder keeps the
    // keyboard.
    connect(m_centre, &QPushButton::clicked, &logic, &PriceLadderLogic::centre);
    // The caption is filled once here; a later change of target needs another showTarget call.
    showTarget();
}

void PriceLadderPanel::showTarget()
{
    const PriceLadderLogic::Target &target = m_logic.target();
    const QString code = m_logic.instrument();
    // Without an instrument, the caption only says that none is chosen.
    if (code.isEmpty()) {
        m_caption->setText(QStringLiteral("未选合约"));
        return;
    }
    // A blank account or group shows as "-". A group name is prefixed, so group A1 reads "组 A1";
    // surrounding spaces are trimmed in both cases.
    const QString who = target.accountOrGroup.trimmed().isEmpty()
                            ? QStringLiteral("-")
                            : (target.isGroup ? QStringLiteral("组 ") : QString()) +
                                  target.accountOrGroup.trimmed();
    m_caption->setText(QStringLiteral("%1  %2  %3手").arg(code, who).arg(target.volume));
}

} // namespace velmora
