/*
 * Builds a dialog that edits the stop-loss, trailing stop and take-profit rows of one position,
 * where each row covers part of the position's volume. The rows live in a LossProfitRows owned by
 * the dialog and seeded from the stored rows. The QStandardItemModel behind the grid only mirrors
 * them: fill() rebuilds it and updateRow() patches one row. Edits arrive through LevelDelegate,
 * whose editors write back through setCell, which holds each value inside its column's bounds
 * before storing it. The row buttons call LossProfitRows and redraw only when it reports a change.
 */
#include "orders/ui/TfrmLossProfit.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The library's "no value" marker and anything beyond it.
bool usablePrice(double price)
{
    return std::isfinite(price) && price > 0 && price < 1e300;
}

// Spin editors of the number columns, bounded as the dialog says; the value written back goes
// through the dialog, which holds it inside the bounds again.
class LevelDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the dialog and reads the dialog's inputs and price bounds each
    // time an editor opens.
    explicit LevelDelegate(TfrmLossProfit *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // Each editable column gets a bounded editor; the time column falls to the default and
        // gets none.
        switch (index.column()) {
        case TfrmLossProfit::colVolume: {
            auto *spin = new QSpinBox(parent);
            spin->setObjectName(QStringLiteral("spnVolume"));
            spin->setAccessibleName(QStringLiteral("数量"));
            // A row holds at least one lot and at most the whole position; with a total volume of
            // 0 the range is just 1.
            spin->setRange(1, std::max(1, m_dialog->inputs().totalVolume));
            return spin;
        }
        case TfrmLossProfit::colPoint: {
            auto *spin = new QSpinBox(parent);
            spin->setObjectName(QStringLiteral("spnPoint"));
            spin->setAccessibleName(QStringLiteral("浮动止损"));
            spin->setRange(0, TfrmLossProfit::MaxPoints);
            return spin;
        }
        case TfrmLossProfit::colLoss:
        case TfrmLossProfit::colProfit: {
            auto *spin = new QDoubleSpinBox(parent);
            spin->setObjectName(index.column() == TfrmLossProfit::colLoss
                                    ? QStringLiteral("spnLoss")
                                    : QStringLiteral("spnProfit"));
            spin->setAccessibleName(index.column() == TfrmLossProfit::colLoss
                                        ? QStringLiteral("止损")
                                        : QStringLiteral("止盈"));
            spin->setDecimals(m_dialog->decimals());
            // 0 stays possible: no level
            spin->setRange(0, m_dialog->maximumPrice());
            const double tick = m_dialog->inputs().priceTick;
            spin->setSingleStep(tick > 0 ? tick : 1);
            return spin;
        }
        default:
            return nullptr;
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the number kept under Qt::UserRole rather than from the cell
        // text, so a blank price cell opens at 0.
        const double value = index.data(Qt::UserRole).toDouble();
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            spin->setValue(int(value));
        else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
            spin->setValue(value);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        double value = 0;
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            value = spin->value();
        else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
            value = spin->value();
        // The model argument is not written. setCell stores the value in the rows, and updateRow
        // puts it back into the model, so setCell's bounds apply to every typed value.
        m_dialog->setCell(index.row(), TfrmLossProfit::Column(index.column()), value);
    }

private:
    TfrmLossProfit *m_dialog;
};

QPushButton *makeLevelButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    // With auto-default off, pressing Enter in the dialog triggers none of these buttons.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmLossProfit::TfrmLossProfit(const Inputs &inputs, const QList<LossProfitRow> &stored,
                               LossProfitRows::Clock now, QWidget *parent)
    : QDialog(parent), m_inputs(inputs), m_rows(inputs.totalVolume, std::move(now))
{
    setObjectName(QStringLiteral("frmLossProfit"));
    setWindowTitle(QStringLiteral("止损止盈设置"));
    resize(560, 320);
    // The rows must be seeded before the fill() at the end of the constructor draws them.
    m_rows.start(stored);

    m_caption = new QLabel(captionLine(), this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));

    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("设置时间"), QStringLiteral("数量"),
                                        QStringLiteral("止损"), QStringLiteral("浮动止损"),
                                        QStringLiteral("止盈")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("cxGridLossProfit"));
    m_grid->setAccessibleName(QStringLiteral("止损止盈"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new LevelDelegate(this));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(colTime, 150);
    // A single click goes to cellClicked, which may fill an empty price.
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex &index) { cellClicked(index.row(), Column(index.column())); });

    auto *units = new QGroupBox(QStringLiteral("单位数量"), this);
    units->setObjectName(QStringLiteral("grpUnit"));
    auto *unitAuto = makeLevelButton(QStringLiteral("自动"), "btnUnitAuto", units);
    auto *unitLot = makeLevelButton(QStringLiteral("1手"), "btnUnitLot", units);
    auto *unitLayout = new QHBoxLayout(units);
    unitLayout->addWidget(unitAuto);
    unitLayout->addWidget(unitLot);
    auto *remove = makeLevelButton(QStringLiteral("删除"), "btnDelete", this);
    auto *removeAll = makeLevelButton(QStringLiteral("全删"), "btnDeleteAll", this);
    auto *ok = makeLevelButton(QStringLiteral("确定"), "btnOK", this);
    auto *cancel = makeLevelButton(QStringLiteral("取消"), "btnCancel", this);

    // Row actions work on the current row, or -1 when there is none, and redraw only when
    // LossProfitRows reports a change.
    connect(unitAuto, &QPushButton::clicked, this, [this] {
        if (m_rows.unitAuto(selectedRow()))
            fill();
    });
    connect(unitLot, &QPushButton::clicked, this, [this] {
        if (m_rows.unitOneLot(selectedRow()))
            fill();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_rows.deleteRow(selectedRow()))
            fill();
    });
    connect(removeAll, &QPushButton::clicked, this, [this] {
        m_rows.deleteAll();
        fill();
    });
    // an editor still open gives its value when the button takes the focus
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(units);
    buttons->addStretch(1);
    buttons->addWidget(remove);
    buttons->addWidget(removeAll);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    fill();
}

QString TfrmLossProfit::captionLine() const
{
    const LossProfitPosition &p = m_inputs.position;
    return QStringLiteral("账户:") + p.account + QStringLiteral(",合约:") + p.instrument +
           QStringLiteral(",") + p.direction + QStringLiteral(",") + p.hedge;
}

double TfrmLossProfit::minimumPrice() const
{
    // A limit that is 0, not finite or the no-value marker gives no lower bound.
    return usablePrice(m_inputs.lowerLimit) ? m_inputs.lowerLimit : 0;
}

double TfrmLossProfit::maximumPrice() const
{
    // The upper limit is used only when it is usable and not below the lower one, which keeps
    // std::clamp in setCell from getting reversed bounds; otherwise the bound is 1e9.
    if (usablePrice(m_inputs.upperLimit) && m_inputs.upperLimit >= minimumPrice())
        return m_inputs.upperLimit;
    return 1e9;
}

int TfrmLossProfit::decimals() const
{
    const double tick = m_inputs.priceTick;
    // No tick, or a tick of 1 or more, means whole prices.
    if (!(tick > 0) || tick >= 1)
        return 0;
    // For a tick below 1, the count is minus log ten of the tick rounded up, capped at 6: 0.2
    // gives ceil(0.699) = 1 and 0.01 gives 2. The 1e-9 keeps a log result a hair above a whole
    // number from adding a digit.
    return std::clamp(int(std::ceil(-std::log10(tick) - 1e-9)), 0, 6);
}

QString TfrmLossProfit::priceText(double price) const
{
    // A zero price shows blank, since it means no level.
    return price == 0 ? QString() : QString::number(price, 'f', decimals());
}

void TfrmLossProfit::setCell(int row, Column column, double value)
{
    if (row < 0 || row >= m_rows.rows().size())
        return;
    LossProfitRow &r = m_rows.row(row);
    switch (column) {
    case colVolume: {
        // A volume is held between 1 and the position's total. An unchanged volume returns at
        // once, so no rebalance runs.
        const int volume = std::clamp(int(value), 1, std::max(1, m_inputs.totalVolume));
        if (volume == r.volume)
            return;
        r.volume = volume;
        updateRow(row);
        // after the editor has closed, as rows may go
        QTimer::singleShot(0, this, [this, row] {
            m_rows.rebalanceAfterVolumeEdit(row);
            fill();
        });
        return;
    }
    case colPoint:
        r.trailPoints = std::clamp(int(value), 0, MaxPoints);
        break;
    case colLoss:
    case colProfit: {
        double price = value;
        // Zero is kept as no level, and any other price is held inside the limits. With limits of
        // 3500 and 3900, a typed 4000 becomes 3900 and a typed 100 becomes 3500.
        if (price != 0)
            price = std::clamp(price, minimumPrice(), maximumPrice());
        (column == colLoss ? r.lossPrice : r.profitPrice) = price;
        break;
    }
    default:
        return;
    }
    updateRow(row);
}

void TfrmLossProfit::updateRow(int row)
{
    if (row < 0 || row >= m_model->rowCount() || row >= m_rows.rows().size())
        return;
    const LossProfitRow &r = m_rows.rows()[row];
    // Each cell gets both its display text and the number the editors read under Qt::UserRole; the
    // time cell is not touched.
    const auto set = [&](Column column, const QString &text, double value) {
        QStandardItem *cell = m_model->item(row, column);
        cell->setText(text);
        cell->setData(value, Qt::UserRole);
    };
    set(colVolume, QString::number(r.volume), r.volume);
    set(colLoss, priceText(r.lossPrice), r.lossPrice);
    set(colPoint, QString::number(r.trailPoints), r.trailPoints);
    set(colProfit, priceText(r.profitPrice), r.profitPrice);
}

void TfrmLossProfit::cellClicked(int row, Column column)
{
    // Only the two price columns react to a click.
    if (row < 0 || row >= m_rows.rows().size() || (column != colLoss && column != colProfit))
        return;
    const LossProfitRow &r = m_rows.rows()[row];
    // An empty level with a usable last price takes that price through setCell, so it is clamped
    // into the limits like a typed value.
    if ((column == colLoss ? r.lossPrice : r.profitPrice) == 0 && usablePrice(m_inputs.lastPrice))
        setCell(row, column, m_inputs.lastPrice);
}

int TfrmLossProfit::selectedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TfrmLossProfit::fill()
{
    // The current cell is remembered before the model is cleared and restored afterwards if its
    // row still exists, so the selection survives a rebuild.
    const int current = selectedRow();
    const int currentColumn =
        m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    m_model->setRowCount(0);
    for (const LossProfitRow &r : m_rows.rows()) {
        const auto item = [](const QString &text, double value, bool editable) {
            auto *cell = new QStandardItem(text);
            cell->setData(value, Qt::UserRole);
            cell->setEditable(editable);
            return cell;
        };
        // The time cell is read-only and carries 0; the other four cells are editable and carry
        // their numbers for the editors.
        m_model->appendRow({item(r.setTime, 0, false),
                            item(QString::number(r.volume), r.volume, true),
                            item(priceText(r.lossPrice), r.lossPrice, true),
                            item(QString::number(r.trailPoints), r.trailPoints, true),
                            item(priceText(r.profitPrice), r.profitPrice, true)});
    }
    if (current >= 0 && current < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current, currentColumn));
}

} // namespace velmora
