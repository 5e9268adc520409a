/*
 * Builds a dialog that sets one stop-loss, trailing stop and take-profit for a position held
 * across a group's accounts. The constructor fills a read-only grid with each member's account and
 * volume. It also builds two price spin boxes whose step, decimals and upper bound come from the
 * tick and limit prices in Inputs. A click into an empty price field is caught by eventFilter,
 * which fills in the last price. After the dialog closes, the caller reads the three values
 * through levels(), which raises any price below the lower limit up to that limit.
 */
#include "orders/ui/TfrmGroupLossProfit.h"

#include "orders/ui/TfrmLossProfit.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

QDoubleSpinBox *makeGroupPriceSpin(const QString &caption, const char *name,
                                   const TfrmGroupLossProfit::Inputs &inputs, QWidget *parent)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setAccessibleName(caption);
    // A missing tick counts as 1, so the spin box steps by whole units and shows no decimals.
    const double tick = inputs.priceTick > 0 ? inputs.priceTick : 1.0;
    // Counts the decimals the tick needs: the smallest count at which the tick times ten to that
    // power is whole within 1e-9, capped at 6. For a tick of 0.2, 0.2 is not whole but 2 is,
    // giving 1; a tick of 0.05 gives 2.
    int decimals = 0;
    while (decimals < 6 && std::abs(tick * std::pow(10.0, decimals) -
                                    std::round(tick * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    spin->setDecimals(decimals);
    spin->setSingleStep(tick);
    // 0 is "none"; a price is held inside the limit prices when the library has them
    spin->setRange(0.0, inputs.upperLimit > 0 ? inputs.upperLimit : 1e9);
    // The blank special text makes the minimum, 0, show as an empty field rather than as a number.
    spin->setSpecialValueText(QStringLiteral(" "));
    return spin;
}

} // namespace

TfrmGroupLossProfit::TfrmGroupLossProfit(const Inputs &inputs, QWidget *parent)
    : QDialog(parent), m_inputs(inputs)
{
    setObjectName(QStringLiteral("frmGroupLossProfit"));
    setWindowTitle(QStringLiteral("止损止盈设置 (组)"));
    resize(420, 320);

    auto *caption = new QLabel(captionLine(), this);
    caption->setObjectName(QStringLiteral("lblCaption"));

    m_grid = new QTableWidget(int(inputs.holdings.size()), 2, this);
    m_grid->setObjectName(QStringLiteral("cxGridMembers"));
    m_grid->setAccessibleName(QStringLiteral("账户"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("账户"), QStringLiteral("总持仓")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < inputs.holdings.size(); ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(inputs.holdings[row].account));
        m_grid->setItem(row, 1, new QTableWidgetItem(QString::number(inputs.holdings[row].volume)));
    }

    m_loss = makeGroupPriceSpin(QStringLiteral("止损"), "edtLoss", inputs, this);
    m_profit = makeGroupPriceSpin(QStringLiteral("止盈"), "edtProfit", inputs, this);
    m_trail = new QSpinBox(this);
    m_trail->setObjectName(QStringLiteral("edtPoint"));
    m_trail->setAccessibleName(QStringLiteral("浮动止损"));
    // The trailing stop uses the same bound as the single-position dialog, and 0, shown blank,
    // means none.
    m_trail->setRange(0, TfrmLossProfit::MaxPoints);
    m_trail->setSpecialValueText(QStringLiteral(" "));
    // a click into an empty price takes the last price
    m_loss->findChild<QLineEdit *>()->installEventFilter(this);
    m_profit->findChild<QLineEdit *>()->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("止损"), m_loss);
    form->addRow(QStringLiteral("浮动止损"), m_trail);
    form->addRow(QStringLiteral("止盈"), m_profit);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAccessibleName(QStringLiteral("取消"));
    // With no holders there is nothing to set, so 确定 stays disabled.
    ok->setEnabled(!inputs.holdings.isEmpty());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_grid, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString TfrmGroupLossProfit::captionLine() const
{
    const LossProfitPosition &p = m_inputs.position;
    return QStringLiteral("组:") + m_inputs.group + QStringLiteral(",合约:") + p.instrument +
           QStringLiteral(",") + p.direction + QStringLiteral(",") + p.hedge;
}

LossProfitRow TfrmGroupLossProfit::levels() const
{
    LossProfitRow row;
    row.lossPrice = m_loss->value();
    row.trailPoints = m_trail->value();
    row.profitPrice = m_profit->value();
    // below the lower limit is no price the exchange takes
    if (m_inputs.lowerLimit > 0) {
        // A zero level means none and is left alone. A level under the limit is raised to it, so
        // with a lower limit of 3500 a loss of 3400 becomes 3500. The spin box range already holds
        // the upper side.
        if (row.lossPrice > 0 && row.lossPrice < m_inputs.lowerLimit)
            row.lossPrice = m_inputs.lowerLimit;
        if (row.profitPrice > 0 && row.profitPrice < m_inputs.lowerLimit)
            row.profitPrice = m_inputs.lowerLimit;
    }
    return row;
}

bool TfrmGroupLossProfit::eventFilter(QObject *watched, QEvent *event)
{
    // Only a press on an empty field, when a last price is known, acts; setValue keeps the price
    // inside the spin box range.
    if (event->type() == QEvent::MouseButtonPress && m_inputs.lastPrice > 0) {
        for (QDoubleSpinBox *spin : {m_loss, m_profit})
            if (watched == spin->findChild<QLineEdit *>() && spin->value() <= 0)
                spin->setValue(m_inputs.lastPrice);
    }
    // The event is passed on, so the press still places the cursor in the field.
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
