/*
 * A modal dialog that sets up one conditional or parked entry for the opening's target and passes
 * the filled form to the plan on OK. The constructor builds the widgets and wires them, then
 * FormShow sets the defaults. The handlers run in a chain: DestinationChanged rebuilds the price
 * choices for local or server and hides the local-only choices, then calls PriceChanged, which
 * sets the over-ticks box and the repeat options, then UpdateOptions settles which check boxes are
 * enabled. readForm copies the widgets into a ConditionEntryPlan::Form, leaving out what the
 * server destination does not take. btnOKClick either closes the dialog or shows the plan's
 * message.
 */
#include "conditional/ui/TfrmCondition.h"

#include "controls/EditBehaviours.h"
#include "session/Prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The listed prices are offered only for local entries. Any text that listedPriceType maps to type
// 0 or 1 enables the over-ticks box and the repeat options.
const QStringList kListedPrices = {QStringLiteral("买一价"), QStringLiteral("卖一价"),
                                   QStringLiteral("涨停价"), QStringLiteral("跌停价")};

// Gives the widget its object name and sets its accessible name to the caption. It returns the
// widget, so creating and naming fit in one expression.
template<typename W>
W *named(W *widget, const char *objectName, const QString &caption)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setAccessibleName(caption);
    return widget;
}

// The range is set before the value so the value is not clamped by the spin box's default range.
// For example, a value of 1000 set first would fall to 99.
QSpinBox *spin(QWidget *parent, const char *name, const QString &caption, int min, int max,
               int value)
{
    auto *box = named(new QSpinBox(parent), name, caption);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

// Lays the widgets out in one row with no margins. The trailing stretch keeps them packed to the
// left.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return line;
}

// Only the codes "0", "1" and "3" get words. Any other code is shown as it stands, so "4" stays
// "4".
QString offsetWord(const QString &code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("开仓");
    if (code == QLatin1String("1"))
        return QStringLiteral("平仓");
    if (code == QLatin1String("3"))
        return QStringLiteral("平今");
    return code;
}

// Only "1", "2" and "3" get words. Any other code is shown unchanged.
QString hedgeWord(const QString &code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral("投机");
    if (code == QLatin1String("2"))
        return QStringLiteral("套利");
    if (code == QLatin1String("3"))
        return QStringLiteral("保值");
    return code;
}

} // namespace

TfrmCondition::TfrmCondition(ConditionEntryPlan plan, Opening opening, Prompter *prompter,
                             QWidget *parent)
    : QDialog(parent), m_plan(std::move(plan)), m_opening(std::move(opening)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TfrmCondition"));
    setWindowTitle(QStringLiteral("条件预埋单设置"));
    setModal(true);

    m_lblShowInfo = named(new QLabel(this), "lblShowInfo", QStringLiteral("信息"));
    m_cmbOrderStyle = named(new QComboBox(this), "cmbOrderStyle", QStringLiteral("下单到："));
    m_cmbOrderStyle->addItems({QStringLiteral("本地"), QStringLiteral("服务器")});

    m_cmbPrice = named(new QComboBox(this), "cmbPrice", QStringLiteral("价格："));
    m_cmbPrice->setEditable(true);
    m_cmbPrice->setInsertPolicy(QComboBox::NoInsert);
    // The price text is limited to 12 characters.
    m_cmbPrice->lineEdit()->setMaxLength(12);
    // Digits and the point only; a listed price is chosen from the list, not typed.
    m_cmbPrice->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*|买一价|卖一价|涨停价|跌停价")), m_cmbPrice));
    // The over-ticks count may be negative. It starts disabled, and FormShow keeps it that way
    // until a price of type 0 or 1 is chosen.
    m_SedtOverpricePoint =
        spin(this, "SedtOverpricePoint", QStringLiteral("超价点位"), -1000000, 1000000, 1);
    m_SedtVolume = spin(this, "SedtVolume", QStringLiteral("数量："), 1, 1000000, 1);

    m_conditionGroup = new QGroupBox(QStringLiteral("触发条件"), this);
    m_RdoCondiction = named(new QRadioButton(QStringLiteral("条件"), m_conditionGroup),
                            "RdoCondiction", QStringLiteral("条件"));
    m_cmbPriceType =
        named(new QComboBox(m_conditionGroup), "cmbPriceType", QStringLiteral("条件价格类型"));
    m_cmbPriceType->addItems(
        {QStringLiteral("最新价"), QStringLiteral("买一价"), QStringLiteral("卖一价")});
    // The consecutive-ticks count runs from 0 to 1000. For the server destination it is disabled,
    // and readForm sends 1.
    m_SedtPoint = spin(m_conditionGroup, "SedtPoint", QStringLiteral("连续笔数"), 0, 1000, 1);
    m_cmbCondition =
        named(new QComboBox(m_conditionGroup), "cmbCondition", QStringLiteral("条件关系"));
    m_cmbCondition->addItems({QStringLiteral(">="), QStringLiteral("<=")});
    m_edtPrice =
        named(new QDoubleSpinBox(m_conditionGroup), "edtPrice", QStringLiteral("条件价格"));
    // Decimals, step and range come from the opening. With 1 decimal and a step of 0.5, the arrows
    // move 100.0 to 100.5.
    m_edtPrice->setDecimals(m_opening.decimals);
    m_edtPrice->setSingleStep(m_opening.priceStep);
    m_edtPrice->setRange(m_opening.minPrice, m_opening.maxPrice);
    m_RdoTrade = named(new QRadioButton(QStringLiteral("交易所开盘时"), m_conditionGroup),
                       "RdoTrade", QStringLiteral("交易所开盘时"));
    m_RdoTime = named(new QRadioButton(QStringLiteral("时间达到"), m_conditionGroup), "RdoTime",
                      QStringLiteral("时间达到"));
    m_tmdTime = named(new QTimeEdit(m_conditionGroup), "tmdTime", QStringLiteral("时间"));
    m_tmdTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    EditBehaviours::SetSelectSectionOnClick(m_tmdTime);
    m_RdoParked = named(new QRadioButton(QStringLiteral("预埋，手动发出"), m_conditionGroup),
                        "RdoParked", QStringLiteral("预埋，手动发出"));
    // The choices sit in rows of their own: one group keeps them exclusive.
    auto *kinds = new QButtonGroup(m_conditionGroup);
    for (QRadioButton *kind : {m_RdoCondiction, m_RdoTrade, m_RdoTime, m_RdoParked})
        kinds->addButton(kind);
    auto *conditionLayout = new QVBoxLayout(m_conditionGroup);
    conditionLayout->addWidget(
        row(m_conditionGroup,
            {m_RdoCondiction, m_cmbPriceType, new QLabel(QStringLiteral("连续"), m_conditionGroup),
             m_SedtPoint, new QLabel(QStringLiteral("笔"), m_conditionGroup), m_cmbCondition,
             m_edtPrice}));
    conditionLayout->addWidget(m_RdoTrade);
    conditionLayout->addWidget(row(m_conditionGroup, {m_RdoTime, m_tmdTime}));
    conditionLayout->addWidget(m_RdoParked);

    m_optionsBox = new QWidget(this);
    m_chkIf =
        named(new QCheckBox(QStringLiteral("如果"), m_optionsBox), "chkIf", QStringLiteral("如果"));
    // The cancel delay runs from 1 to 100000 seconds, with 5 by default.
    m_SedtTime = spin(m_optionsBox, "SedtTime", QStringLiteral("秒内未成交则撤单"), 1, 100000, 5);
    m_chkRelease = named(new QCheckBox(QStringLiteral("并重新下单"), m_optionsBox), "chkRelease",
                         QStringLiteral("并重新下单"));
    m_chkDifference =
        named(new QCheckBox(QStringLiteral("重新下单价格与首次下单价格之差不得超过"), m_optionsBox),
              "chkDifference", QStringLiteral("重新下单价格与首次下单价格之差不得超过"));
    m_SedtBit = spin(m_optionsBox, "SedtBit", QStringLiteral("个点位"), 0, 100000, 5);
    auto *optionsLayout = new QVBoxLayout(m_optionsBox);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->addWidget(
        row(m_optionsBox,
            {m_chkIf, m_SedtTime, new QLabel(QStringLiteral("秒内未成交则撤单"), m_optionsBox),
             m_chkRelease}));
    optionsLayout->addWidget(
        row(m_optionsBox,
            {m_chkDifference, m_SedtBit, new QLabel(QStringLiteral("个点位"), m_optionsBox)}));

    auto *tips = new QLabel(QStringLiteral("**重启和断连后,本地未触发的条件预埋单将会失效"), this);
    tips->setObjectName(QStringLiteral("lblParkOrderTips"));
    tips->setStyleSheet(QStringLiteral("color: red"));

    m_btnOK = named(new QPushButton(QStringLiteral("确定(&O)"), this), "btnOK",
                    QStringLiteral("确定(&O)"));
    m_btnCancel = named(new QPushButton(QStringLiteral("取消(&C)"), this), "btnCancel",
                        QStringLiteral("取消(&C)"));
    // As the default button, OK also takes the Enter key.
    m_btnOK->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblShowInfo);
    layout->addWidget(row(this, {new QLabel(QStringLiteral("下单到："), this), m_cmbOrderStyle}));
    layout->addWidget(row(this, {new QLabel(QStringLiteral("价格："), this), m_cmbPrice,
                                 new QLabel(QStringLiteral("超"), this), m_SedtOverpricePoint,
                                 new QLabel(QStringLiteral("个点位"), this)}));
    layout->addWidget(row(this, {new QLabel(QStringLiteral("数量："), this), m_SedtVolume}));
    layout->addWidget(m_conditionGroup);
    layout->addWidget(m_optionsBox);
    layout->addWidget(tips);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);

    // Each check box toggle reruns UpdateOptions, so enabling follows every change, including the
    // unchecks the handlers make themselves.
    connect(m_cmbOrderStyle, &QComboBox::currentIndexChanged, this,
            &TfrmCondition::DestinationChanged);
    connect(m_cmbPrice, &QComboBox::currentTextChanged, this, &TfrmCondition::PriceChanged);
    connect(m_chkIf, &QCheckBox::toggled, this, &TfrmCondition::UpdateOptions);
    connect(m_chkRelease, &QCheckBox::toggled, this, &TfrmCondition::UpdateOptions);
    connect(m_chkDifference, &QCheckBox::toggled, this, &TfrmCondition::UpdateOptions);
    // The time edit is enabled only while the time choice is checked.
    connect(m_RdoTime, &QRadioButton::toggled, m_tmdTime, &QWidget::setEnabled);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmCondition::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormShow runs after the connects, so the toggles it causes reach their handlers.
    FormShow();
}

void TfrmCondition::FormShow()
{
    const ConditionEntryPlan::Target &t = m_opening.target;
    m_cmbPriceType->setCurrentIndex(0);
    m_cmbCondition->setCurrentIndex(0);
    // The combo already sits at index 0, so this emits nothing, and DestinationChanged is called
    // directly below to build the price choices.
    m_cmbOrderStyle->setCurrentIndex(0);
    // For example, an account "acc", instrument "ins", direction "0", offset "0" and hedge "1"
    // give "账户：acc,合约：ins,买,开仓,投机". Any direction other than "0" shows 卖.
    m_lblShowInfo->setText(
        (t.isGroup ? QStringLiteral("组：") : QStringLiteral("账户：")) + t.accountOrGroup +
        QStringLiteral(",合约：") + t.instrument + QLatin1Char(',') +
        (t.direction == QLatin1String("0") ? QStringLiteral("买") : QStringLiteral("卖")) +
        QLatin1Char(',') + offsetWord(t.offset) + QLatin1Char(',') + hedgeWord(t.hedge));
    m_RdoCondiction->setChecked(true);
    m_tmdTime->setEnabled(false);
    // An invalid opening time falls back to the clock. The default is ten minutes ahead, so
    // 14:55:00 gives 15:05:00, and 23:55:00 wraps to 00:05:00.
    const QTime now = m_opening.now.isValid() ? m_opening.now : QTime::currentTime();
    m_tmdTime->setTime(now.addSecs(600));
    DestinationChanged();
    // A volume of zero or less opens as 1.
    m_SedtVolume->setValue(std::max(1, m_opening.volume));
    m_edtPrice->setValue(t.panelPrice);
    // This runs after PriceChanged has set the box's enabled state, so the box starts disabled
    // whatever the price text is. readForm reports that state as overEnabled.
    m_SedtOverpricePoint->setEnabled(false);
}

void TfrmCondition::DestinationChanged()
{
    const bool server = m_cmbOrderStyle->currentIndex() == 1;
    // For example, a panel price of 3520.5 with 2 decimals gives "3520.50".
    const QString price = QString::number(m_opening.target.panelPrice, 'f', m_opening.decimals);
    // Signals are blocked so that clearing and refilling do not fire PriceChanged while the list
    // is half built. PriceChanged is called once at the end.
    m_cmbPrice->blockSignals(true);
    m_cmbPrice->clear();
    if (!server)
        m_cmbPrice->addItems(kListedPrices);
    // With no item selected, the edit shows the panel price and not the first listed price.
    m_cmbPrice->setCurrentIndex(-1);
    m_cmbPrice->setEditText(price);
    m_cmbPrice->blockSignals(false);

    m_RdoTime->setVisible(!server);
    m_tmdTime->setVisible(!server);
    m_RdoParked->setVisible(!server);
    // The server destination hides the time and parked choices, so a hidden choice that was
    // checked gives way to the price condition.
    if (server && (m_RdoTime->isChecked() || m_RdoParked->isChecked()))
        m_RdoCondiction->setChecked(true);
    m_SedtPoint->setEnabled(!server);
    m_optionsBox->setVisible(!server);
    // These unchecks fire UpdateOptions through their toggle connections.
    if (server) {
        m_chkIf->setChecked(false);
        m_chkRelease->setChecked(false);
        m_chkDifference->setChecked(false);
    }
    PriceChanged();
    // The dialog is resized because rows were shown or hidden.
    adjustSize();
}

void TfrmCondition::PriceChanged()
{
    const bool server = m_cmbOrderStyle->currentIndex() == 1;
    // The server destination counts as no listed price, so its over-ticks box stays disabled and
    // its options are cleared.
    const int type = server ? -1 : ConditionEntryPlan::listedPriceType(m_cmbPrice->currentText());
    const bool bidOrAsk = type == 0 || type == 1;
    m_SedtOverpricePoint->setEnabled(bidOrAsk);
    if (!bidOrAsk) {
        m_chkIf->setChecked(false);
        m_chkRelease->setChecked(false);
        m_chkDifference->setChecked(false);
    }
    UpdateOptions();
}

void TfrmCondition::UpdateOptions()
{
    const bool server = m_cmbOrderStyle->currentIndex() == 1;
    const int type = server ? -1 : ConditionEntryPlan::listedPriceType(m_cmbPrice->currentText());
    const bool bidOrAsk = type == 0 || type == 1;
    m_chkIf->setEnabled(!server);
    m_SedtTime->setEnabled(m_chkIf->isChecked());
    m_chkRelease->setEnabled(bidOrAsk);
    // The repeat box is settled first, because whether the difference box is enabled depends on
    // the repeat box being checked.
    if (!bidOrAsk && m_chkRelease->isChecked())
        m_chkRelease->setChecked(false);
    m_chkDifference->setEnabled(bidOrAsk && m_chkRelease->isChecked());
    // The difference option can stay checked only while repeat is checked and the price is of type
    // 0 or 1.
    if (!m_chkDifference->isEnabled() && m_chkDifference->isChecked())
        m_chkDifference->setChecked(false);
    m_SedtBit->setEnabled(m_chkDifference->isChecked());
}

ConditionEntryPlan::Form TfrmCondition::readForm() const
{
    ConditionEntryPlan::Form form;
    form.server = m_cmbOrderStyle->currentIndex() == 1;
    form.priceText = m_cmbPrice->currentText();
    // The plan learns whether the over ticks apply from the box's enabled state. The value is read
    // either way.
    form.overEnabled = m_SedtOverpricePoint->isEnabled();
    form.overTicks = m_SedtOverpricePoint->value();
    form.volume = m_SedtVolume->value();
    // The time and parked kinds are taken only for local entries. Any other combination falls back
    // to exchange open if that is checked, and otherwise to the price condition.
    if (m_RdoTime->isChecked() && !form.server)
        form.kind = ParkedEntry::TimeReached;
    else if (m_RdoParked->isChecked() && !form.server)
        form.kind = ParkedEntry::Manual;
    else if (m_RdoTrade->isChecked())
        form.kind = ParkedEntry::ExchangeOpen;
    else
        form.kind = ParkedEntry::PriceCondition;
    form.source = m_cmbPriceType->currentIndex();
    form.tickCount = form.server ? 1 : m_SedtPoint->value();
    form.relation = m_cmbCondition->currentIndex();
    form.conditionPrice = m_edtPrice->value();
    form.timeText = m_tmdTime->time().toString(QStringLiteral("HH:mm:ss"));
    // For the server destination the cancel and repeat options are always false, and the
    // difference option only holds together with repeat.
    form.cancelChecked = !form.server && m_chkIf->isChecked();
    form.cancelSeconds = m_SedtTime->value();
    form.repeatChecked = !form.server && m_chkRelease->isChecked();
    form.differenceChecked = form.repeatChecked && m_chkDifference->isChecked();
    form.differenceTicks = m_SedtBit->value();
    return form;
}

void TfrmCondition::btnOKClick()
{
    // The plan checks the form against the target. Only Done closes the dialog.
    const ConditionEntryPlan::Result result = m_plan.confirm(m_opening.target, readForm());
    if (result.outcome == ConditionEntryPlan::Outcome::Done) {
        accept();
        return;
    }
    // Without a prompter the message is not shown, and the dialog simply stays open.
    if (m_prompter)
        m_prompter->information(result.message);
    // A refused price is cleared and focused so it can be typed again.
    if (result.outcome == ConditionEntryPlan::Outcome::BadPrice) {
        m_cmbPrice->setEditText(QString());
        m_cmbPrice->setFocus();
    }
}

} // namespace velmora
