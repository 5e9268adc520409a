/*
 * Shows one batch of pending orders from a BatchOrderBook in a read-only grid, with colours per
 * column and a totals footer, and offers buttons to cancel or chase every order of the batch.
 * ShowRows rebuilds the whole grid from the book's rows each time it runs. RefreshBatch refreshes
 * the book first, and CancelAll and ChaseAll pass the book's errors to the prompter. The window
 * can be docked into another widget; closing it closes the book and redraws.
 */
#include "orders/ui/TfrmBatchOrderProcess.h"

#include "market/QuoteStyleSet.h"

#include "session/Prompter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The enumerators are the column indices in header order; ColumnCount sizes both the grid and each
// row's cell array.
enum Column {
    colNotTradeUserID,
    colGuaDanInstrument,
    ColGuaDanSysID,
    colGuaDanSell,
    colGuaDanClose,
    colGuaDanStatus,
    colGuaDanNumber,
    colGuaDanPrice,
    colNotTradeTradeNumber,
    colGuanDanNumberTotal,
    colGuaDanOrderSysIDOrg,
    colExchange,
    colOrderRef,
    ColumnCount
};

// Checks run in order. A status containing 全部成交 is dark green even if it also contains 撤, and 撤
// wins over error or failure texts. Anything else is blue.
QColor statusColour(const QString &status)
{
    if (status.contains(QStringLiteral("全部成交")))
        return Qt::darkGreen;
    if (status.contains(QStringLiteral("撤")))
        return QColor(128, 0, 128);
    if (status.contains(QStringLiteral("错误")) || status.contains(QStringLiteral("失败")))
        return Qt::red;
    return Qt::blue;
}

// The object and accessible names let the buttons be found by name.
QPushButton *makeButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    return button;
}

} // namespace

TfrmBatchOrderProcess::TfrmBatchOrderProcess(BatchOrderBook &book, Prompter &prompter,
                                             const ListStyles::Style &style, QWidget *parent)
    : QWidget(parent), m_book(book), m_prompter(prompter), m_style(style)
{
    setObjectName(QStringLiteral("frmBatchOrderProcess"));
    setWindowTitle(QStringLiteral("批量委托挂单处理"));

    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("viewMain"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("账户"), QStringLiteral("合约"), QStringLiteral("报单编号"),
         QStringLiteral("买卖"), QStringLiteral("开平"), QStringLiteral("状态"),
         QStringLiteral("委托数量"), QStringLiteral("委托价格"), QStringLiteral("成交数量"),
         QStringLiteral("剩余数量"), QStringLiteral("colGuaDanOrderSysIDOrg"),
         QStringLiteral("交易所"), QStringLiteral("orderRef")});
    // These three columns hold values the grid keeps but does not show.
    for (int column : {colGuaDanOrderSysIDOrg, colExchange, colOrderRef})
        m_grid->setColumnHidden(column, true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("lblBatchFooter"));

    auto *ticksLabel = new QLabel(QStringLiteral("追价点数："), this);
    m_ticks = new QSpinBox(this);
    m_ticks->setObjectName(QStringLiteral("edtChaseTicks"));
    m_ticks->setAccessibleName(QStringLiteral("追价点数："));
    // The chase tick count runs from -1000 to 1000 and starts at 1.
    m_ticks->setRange(-1000, 1000);
    m_ticks->setValue(1);
    QPushButton *cancelAll =
        makeButton(QStringLiteral("撤本批次所有挂单(&A)"), "btnCancelBatch", this);
    QPushButton *chaseAll =
        makeButton(QStringLiteral("对所有挂单进行追单(&B)"), "btnChaseBatch", this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancelAll);
    buttons->addWidget(ticksLabel);
    buttons->addWidget(m_ticks);
    buttons->addWidget(chaseAll);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);

    connect(cancelAll, &QPushButton::clicked, this, &TfrmBatchOrderProcess::CancelAll);
    connect(chaseAll, &QPushButton::clicked, this, &TfrmBatchOrderProcess::ChaseAll);
    ShowRows();
}

void TfrmBatchOrderProcess::DockBatchWindow(QWidget *place)
{
    // Reparenting with Qt::Widget flags turns the window into a child widget. It joins the place's
    // layout when there is one; otherwise it sits unmanaged inside the place.
    setParent(place);
    setWindowFlags(Qt::Widget);
    if (place->layout())
        place->layout()->addWidget(this);
    show();
}

void TfrmBatchOrderProcess::RefreshBatch()
{
    m_book.Refresh();
    ShowRows();
}

void TfrmBatchOrderProcess::ShowRows()
{
    // The rows are held by value, so the loop works on one fixed snapshot of the book.
    const std::vector<BatchOrderBook::Row> rows = m_book.rows();
    // The English locale gives a '.' decimal point and ',' grouping whatever the system locale is,
    // so 3512.5 shows as 3,512.50.
    const QLocale locale(QLocale::English);
    m_grid->setShowGrid(m_style.isShowLine);
    // Every cell below is replaced with a new item, so no stale items from a larger or older batch
    // remain.
    m_grid->setRowCount(int(rows.size()));
    int ordered = 0;
    int traded = 0;
    int remaining = 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        const BatchOrderBook::Row &row = rows[size_t(r)];
        ordered += row.volume;
        traded += row.traded;
        remaining += row.remaining;
        // A preset price text wins; otherwise the number is formatted with two decimals.
        const QString price =
            row.priceText.isEmpty() ? locale.toString(row.price, 'f', 2) : row.priceText;
        // Buy and sell texts are padded so buys sit left and sells right, and any other code shows
        // "-". The traded cell is blank unless tracedTrade is set, and the hidden original-number
        // cell is always empty.
        const QString cells[ColumnCount] = {
            row.account,
            row.instrument,
            row.number,
            row.direction == '0'   ? QStringLiteral("买   ")
            : row.direction == '1' ? QStringLiteral("   卖")
                                   : QStringLiteral("-"),
            row.offset,
            row.status,
            QString::number(row.volume),
            price,
            row.tracedTrade ? QString::number(row.traded) : QString(),
            QString::number(row.remaining),
            QString(),
            row.exchange,
            row.orderRef,
        };
        // Odd rows use singleLineColor and even rows doubleLineColor, starting with row 0 as even.
        // The style stores colours as BGR values.
        const QColor back =
            QuoteStyleSet::FromBgr(r % 2 != 0 ? m_style.singleLineColor : m_style.doubleLineColor);
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setBackground(back);
            // Buys are red and any other direction dark green. An offset of 开仓 is red and any
            // other dark green. Status uses statusColour, and the remaining columns use the
            // style's text colour.
            if (column == colGuaDanSell)
                item->setForeground(row.direction == '0' ? Qt::red : Qt::darkGreen);
            else if (column == colGuaDanClose)
                item->setForeground(row.offset == QStringLiteral("开仓") ? Qt::red : Qt::darkGreen);
            else if (column == colGuaDanStatus)
                item->setForeground(statusColour(row.status));
            else
                item->setForeground(QuoteStyleSet::FromBgr(m_style.frontColor));
            m_grid->setItem(r, column, item);
        }
    }
    // The totals sum all rows. Orders of 5 and 3 lots with 2 traded and 6 remaining give 8, 2 and
    // 6, and an empty batch gives zeros.
    m_footer->setText(QStringLiteral("委托数量: %1    成交数量: %2    剩余数量: %3")
                          .arg(ordered)
                          .arg(traded)
                          .arg(remaining));
}

void TfrmBatchOrderProcess::CancelAll()
{
    // Each error the book returns is shown in its own box, one after another.
    for (const QString &error : m_book.CancelAll())
        m_prompter.error(error);
}

void TfrmBatchOrderProcess::ChaseAll()
{
    // The spin box text is passed as it stands, and an empty result means no error.
    const QString error = m_book.ChaseAll(m_ticks->text());
    if (!error.isEmpty())
        m_prompter.error(error);
}

void TfrmBatchOrderProcess::closeEvent(QCloseEvent *event)
{
    // The book is closed before the redraw, so the grid shows what the book holds after closing.
    m_book.Close();
    ShowRows();
    QWidget::closeEvent(event);
}

} // namespace velmora
