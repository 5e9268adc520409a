/*
 * Builds the main window's horizontal order panel and implements OrderPanelView over its widgets.
 * The constructor creates every control, groups each field's caption and input into one panel
 * widget, and puts the six panels into m_strip in the saved field order; LayoutOrderPanel reorders
 * them later, and navigationTable follows the same order. Operator actions reach the panel logic
 * only as signals: combo activations, text edits, button clicks, and the focus and key events that
 * the event filter turns into fieldEntered and priceTyped. The setters write the widgets directly,
 * and since those signals fire only on operator input, the setters raise none of them.
 */
#include "panels/TOrderPanel.h"

#include "controls/EditBehaviours.h"
#include "controls/TFloatUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

// Every widget is parented to the panel; m_strip has no parent until row adds it below.
TOrderPanel::TOrderPanel(QWidget *parent)
    : QWidget(parent), m_lblEnUserID(new QLabel(QStringLiteral("账户"), this)),
      m_cmbUsergroup(new QComboBox(this)), m_txtEnHeYueCode(new QLineEdit(this)),
      m_cmbEnSale(new QComboBox(this)), m_cmbEnKaiPing(new QComboBox(this)),
      m_pnlEnPce(new QPushButton(this)), m_EdtEnPrice(new QLineEdit(this)),
      m_uUDEnPrice(new TFloatUpDown(this)), m_edtEnNumber(new QLineEdit(this)),
      m_uUDNumber(new TFloatUpDown(this)), m_pnlVolume(new QLabel(QStringLiteral("手数"), this)),
      m_pnlEnTips(new QLabel(this)), m_chbEnBatch(new QCheckBox(QStringLiteral("批量&B"), this)),
      m_chbEnFast(new QCheckBox(QStringLiteral("快速&K"), this)),
      m_chbEnCloseAll(new QCheckBox(QStringLiteral("全平"), this)),
      m_btnEnOrder(new QPushButton(QStringLiteral("下单"), this)),
      m_btnEnParked(new QPushButton(QStringLiteral("条件预埋"), this)),
      m_btnEnSort(new QPushButton(QStringLiteral("排序"), this)),
      m_btnEnCancel(new QPushButton(QStringLiteral("取消"), this)), m_strip(new QHBoxLayout)
{
    setObjectName(QStringLiteral("pnlEntrust"));
    const std::pair<QObject *, const char *> names[] = {
        {m_lblEnUserID, "lblEnUserID"},       {m_cmbUsergroup, "cmbUsergroup"},
        {m_txtEnHeYueCode, "txtEnHeYueCode"}, {m_cmbEnSale, "cmbEnSale"},
        {m_cmbEnKaiPing, "cmbEnKaiPing"},     {m_pnlEnPce, "pnlEnPce"},
        {m_EdtEnPrice, "EdtEnPrice"},         {m_uUDEnPrice, "uUDEnPrice"},
        {m_edtEnNumber, "edtEnNumber"},       {m_uUDNumber, "uUDNumber"},
        {m_pnlVolume, "pnlVolume"},           {m_pnlEnTips, "pnlEnTips"},
        {m_chbEnBatch, "chbEnBatch"},         {m_chbEnFast, "chbEnFast"},
        {m_chbEnCloseAll, "chbEnCloseAll"},   {m_btnEnOrder, "btnEnOrder"},
        {m_btnEnParked, "btnEnParked"},       {m_btnEnSort, "btnEnSort"},
        {m_btnEnCancel, "btnEnCancel"}};
    for (const auto &[object, name] : names)
        object->setObjectName(QString::fromLatin1(name));
    // the captions of the labels above them, for screen readers and GUI automation
    const std::pair<QWidget *, const char *> captions[] = {
        {m_cmbUsergroup, "账户"}, {m_txtEnHeYueCode, "合约"}, {m_cmbEnSale, "买卖"},
        {m_cmbEnKaiPing, "开平"}, {m_EdtEnPrice, "价格"},     {m_edtEnNumber, "手数"}};
    for (const auto &[widget, caption] : captions)
        widget->setAccessibleName(QString::fromUtf8(caption));

    // The combo is editable so a group name or account can be typed. NoInsert keeps typed text out
    // of the list, and accountText reads the edit text.
    m_cmbUsergroup->setEditable(true);
    m_cmbUsergroup->setInsertPolicy(QComboBox::NoInsert);
    m_cmbUsergroup->setMinimumWidth(110);
    m_txtEnHeYueCode->setMinimumWidth(90);
    // The item data holds the codes that directionCode and setDirectionCode work with; the
    // captions are for display only.
    m_cmbEnSale->addItem(QStringLiteral("买进"), QStringLiteral("0"));
    m_cmbEnSale->addItem(QStringLiteral("卖出"), QStringLiteral("1"));
    m_cmbEnKaiPing->addItem(QStringLiteral("开仓"), QStringLiteral("0"));
    m_cmbEnKaiPing->addItem(QStringLiteral("平仓"), QStringLiteral("1"));
    // 平今 is "3", not "2"; the close-all box shows for "1" and "3".
    m_cmbEnKaiPing->addItem(QStringLiteral("平今"), QStringLiteral("3"));
    m_pnlEnPce->setFlat(true);
    // The mode button never takes the focus, so keyboard navigation passes over it.
    m_pnlEnPce->setFocusPolicy(Qt::NoFocus);
    EditBehaviours::SetRightAligned(m_EdtEnPrice);
    m_EdtEnPrice->setMinimumWidth(80);
    m_uUDEnPrice->setAssociate(m_EdtEnPrice);
    // This wide range holds until setPriceLimits gives the increment and limits.
    m_uUDEnPrice->setMin(-999999);
    m_uUDEnPrice->setMax(999999);
    EditBehaviours::SetRightAligned(m_edtEnNumber);
    m_edtEnNumber->setMinimumWidth(50);
    EditBehaviours::SetNumericFilter(m_edtEnNumber, 1);
    // A click that leaves nothing selected selects the whole volume again.
    EditBehaviours::SetEnterOnClick(m_edtEnNumber, [this] { emit fieldEntered(Field::Volume); });
    m_uUDNumber->setAssociate(m_edtEnNumber);
    // The stepper keeps the volume between 1 and 9999.
    m_uUDNumber->setMin(1);
    m_uUDNumber->setMax(9999);
    // The box is hidden at start because the offset combo starts on 开仓 ("0"); later changes go
    // through updateCloseAllBox.
    m_chbEnCloseAll->setVisible(false);
    m_pnlEnTips->setMinimumHeight(18);
    setPriceMode(0);

    // The panel index equals the field number and the Field enumerator, which LayoutOrderPanel and
    // navigationTable rely on.
    m_fieldPanels[0] = makeField(QStringLiteral("pnlUserGroup"), m_lblEnUserID, m_cmbUsergroup);
    m_fieldPanels[1] = makeField(QStringLiteral("pnlEnHeYue"),
                                 new QLabel(QStringLiteral("合约"), this), m_txtEnHeYueCode);
    m_fieldPanels[2] = makeField(QStringLiteral("pnlEnSale"),
                                 new QLabel(QStringLiteral("买卖"), this), m_cmbEnSale);
    m_fieldPanels[3] = makeField(QStringLiteral("pnlEnKaiPing"),
                                 new QLabel(QStringLiteral("开平"), this), m_cmbEnKaiPing);
    m_fieldPanels[4] =
        makeField(QStringLiteral("pnlEnPrice"), m_pnlEnPce, m_EdtEnPrice, m_uUDEnPrice);
    m_fieldPanels[5] =
        makeField(QStringLiteral("pnlEnNumber"), m_pnlVolume, m_edtEnNumber, m_uUDNumber);
    // The close-all box travels with the volume field.
    static_cast<QGridLayout *>(m_fieldPanels[5]->layout())->addWidget(m_chbEnCloseAll, 0, 1);

    auto *checks = new QVBoxLayout;
    checks->addWidget(m_chbEnFast);
    checks->addWidget(m_chbEnBatch);
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_btnEnOrder, 0, 0);
    buttons->addWidget(m_btnEnParked, 0, 1);
    buttons->addWidget(m_btnEnSort, 1, 0);
    buttons->addWidget(m_btnEnCancel, 1, 1);
    m_strip->setSpacing(4);
    LayoutOrderPanel(m_fieldOrder);

    auto *row = new QHBoxLayout;
    row->addLayout(checks);
    row->addLayout(m_strip);
    row->addLayout(buttons);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(row);
    layout->addWidget(m_pnlEnTips);

    // textEdited, not textChanged, so setInstrumentText does not reach instrumentEdited.
    connect(m_txtEnHeYueCode, &QLineEdit::textEdited, this, &TOrderPanel::instrumentEdited);
    connect(m_cmbEnSale, &QComboBox::activated, this, &TOrderPanel::directionActivated);
    // The box is updated before the signal, so handlers already see its new state.
    connect(m_cmbEnKaiPing, &QComboBox::activated, this, [this] {
        updateCloseAllBox();
        emit offsetActivated();
    });
    connect(m_pnlEnPce, &QPushButton::clicked, this, &TOrderPanel::priceModeClicked);
    // A click on the price stepper counts as typing a price, like the keys the event filter passes
    // on.
    connect(m_uUDEnPrice, &TFloatUpDown::clicked, this, [this] { emit priceTyped(); });
    connect(m_chbEnBatch, &QCheckBox::clicked, this, [this] {
        // A click by the operator relabels the first field the same way setBatch does, then
        // notifies.
        m_lblEnUserID->setText(m_chbEnBatch->isChecked() ? QStringLiteral("批次号")
                                                         : QStringLiteral("账户"));
        emit batchClicked();
    });
    connect(m_chbEnFast, &QCheckBox::clicked, this, &TOrderPanel::fastClicked);
    connect(m_btnEnOrder, &QPushButton::clicked, this, &TOrderPanel::orderClicked);
    connect(m_btnEnParked, &QPushButton::clicked, this, &TOrderPanel::parkedClicked);
    connect(m_btnEnSort, &QPushButton::clicked, this, &TOrderPanel::sortClicked);
    connect(m_btnEnCancel, &QPushButton::clicked, this, &TOrderPanel::cancelClicked);
    // Only the six inputs are watched, for focus entry and price typing.
    for (QWidget *input :
         {static_cast<QWidget *>(m_cmbUsergroup), static_cast<QWidget *>(m_txtEnHeYueCode),
          static_cast<QWidget *>(m_cmbEnSale), static_cast<QWidget *>(m_cmbEnKaiPing),
          static_cast<QWidget *>(m_EdtEnPrice), static_cast<QWidget *>(m_edtEnNumber)})
        input->installEventFilter(this);
}

QWidget *TOrderPanel::makeField(const QString &objectName, QWidget *caption, QWidget *input,
                                QWidget *extra)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(objectName);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    grid->addWidget(caption, 0, 0);
    // The input spans two columns under the caption; an extra control such as a stepper goes in
    // column 2.
    grid->addWidget(input, 1, 0, 1, 2);
    if (extra)
        grid->addWidget(extra, 1, 2);
    return panel;
}

bool TOrderPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_cmbUsergroup)
            emit fieldEntered(Field::Account);
        else if (watched == m_txtEnHeYueCode)
            emit fieldEntered(Field::Instrument);
        else if (watched == m_cmbEnSale)
            emit fieldEntered(Field::Direction);
        else if (watched == m_cmbEnKaiPing)
            emit fieldEntered(Field::Offset);
        else if (watched == m_EdtEnPrice)
            emit fieldEntered(Field::Price);
        else if (watched == m_edtEnNumber)
            emit fieldEntered(Field::Volume);
    } else if (event->type() == QEvent::KeyPress && watched == m_EdtEnPrice &&
               !m_EdtEnPrice->isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Backspace, one digit or a decimal point counts; a minus sign, the arrows or Delete do
        // not.
        if (key->key() == Qt::Key_Backspace ||
            (text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('.'))))
            emit priceTyped();
    }
    // The event is never consumed, so the widgets still get every focus and key event.
    return QWidget::eventFilter(watched, event);
}

// --- OrderPanelView ---

QString TOrderPanel::accountText() const
{
    return m_cmbUsergroup->currentText();
}

void TOrderPanel::setAccountText(const QString &text)
{
    // Changes only the shown text; the list and its current index are left as they are.
    m_cmbUsergroup->setEditText(text);
}

void TOrderPanel::setAccountList(const QStringList &items)
{
    m_cmbUsergroup->clear();
    m_cmbUsergroup->addItems(items);
    m_cmbUsergroup->setCurrentIndex(items.isEmpty() ? -1 : 0);
    // With no items the edit text is cleared too, so no old account stays visible.
    if (items.isEmpty())
        m_cmbUsergroup->clearEditText();
}

bool TOrderPanel::isBatch() const
{
    return m_chbEnBatch->isChecked();
}

void TOrderPanel::setBatch(bool batch)
{
    m_chbEnBatch->setChecked(batch);
    m_lblEnUserID->setText(batch ? QStringLiteral("批次号") : QStringLiteral("账户"));
}

QString TOrderPanel::instrumentText() const
{
    return m_txtEnHeYueCode->text();
}

void TOrderPanel::setInstrumentText(const QString &text, bool moveCaretToEnd)
{
    // The old caret is clamped to the new length: caret 5 with new text "ag" ends at 2.
    const int caret = m_txtEnHeYueCode->cursorPosition();
    m_txtEnHeYueCode->setText(text);
    m_txtEnHeYueCode->setCursorPosition(moveCaretToEnd ? int(text.size())
                                                       : std::min(caret, int(text.size())));
}

QString TOrderPanel::directionCode() const
{
    return m_cmbEnSale->currentData().toString();
}

void TOrderPanel::setDirectionCode(const QString &code)
{
    // An unknown code gives index -1, so nothing is selected and directionCode is empty.
    m_cmbEnSale->setCurrentIndex(m_cmbEnSale->findData(code));
}

QString TOrderPanel::offsetCode() const
{
    return m_cmbEnKaiPing->currentData().toString();
}

void TOrderPanel::setOffsetCode(const QString &code)
{
    m_cmbEnKaiPing->setCurrentIndex(m_cmbEnKaiPing->findData(code));
    // setCurrentIndex does not emit activated, so the box is updated here as well.
    updateCloseAllBox();
}

void TOrderPanel::updateCloseAllBox()
{
    const QString offset = offsetCode();
    const bool closing = offset == QLatin1String("1") || offset == QLatin1String("3");
    // Leaving a closing offset unticks the box, so a hidden tick cannot carry over.
    if (!closing)
        m_chbEnCloseAll->setChecked(false);
    m_chbEnCloseAll->setVisible(closing);
}

QString TOrderPanel::priceText() const
{
    return m_EdtEnPrice->text();
}

void TOrderPanel::setPriceText(const QString &text)
{
    m_EdtEnPrice->setText(text);
}

QString TOrderPanel::volumeText() const
{
    return m_edtEnNumber->text();
}

void TOrderPanel::setVolumeText(const QString &text)
{
    m_edtEnNumber->setText(text);
}

int TOrderPanel::priceMode() const
{
    // The mode lives in the button's tag property.
    return m_pnlEnPce->property("tag").toInt();
}

void TOrderPanel::setPriceMode(int mode)
{
    // Any mode outside 0 to 2 falls back to 0 before it indexes the caption and colour tables.
    if (mode < 0 || mode > 2)
        mode = 0;
    m_pnlEnPce->setProperty("tag", mode);
    m_pnlEnPce->setText(QString::fromUtf8(PriceModeText[mode]));
    m_pnlEnPce->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; text-align: left;")
                                  .arg(QLatin1String(PriceModeColour[mode])));
}

bool TOrderPanel::isFast() const
{
    return m_chbEnFast->isChecked();
}

bool TOrderPanel::closeAll() const
{
    // isHidden, not isVisible: it looks only at the box's own hidden flag, so the answer holds
    // while the panel itself is not on screen.
    return !m_chbEnCloseAll->isHidden() && m_chbEnCloseAll->isChecked();
}

void TOrderPanel::setCloseAll(bool closeAll)
{
    m_chbEnCloseAll->setChecked(closeAll);
}

QWidget *TOrderPanel::fieldControl(Field field) const
{
    switch (field) {
    case Field::Account:
        return m_cmbUsergroup;
    case Field::Instrument:
        return m_txtEnHeYueCode;
    case Field::Direction:
        return m_cmbEnSale;
    case Field::Offset:
        return m_cmbEnKaiPing;
    case Field::Price:
        return m_EdtEnPrice;
    case Field::Volume:
        return m_edtEnNumber;
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

void TOrderPanel::focusField(Field field)
{
    QWidget *control = fieldControl(field);
    // Disabled controls are skipped; the price and volume edits stay enabled when locked, so they
    // can still take the focus.
    if (control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

bool TOrderPanel::hasFocus(Field field) const
{
    const QWidget *control = fieldControl(field);
    return control && control->hasFocus();
}

void TOrderPanel::setHint(const QString &hint)
{
    m_pnlEnTips->setText(hint);
}

QString TOrderPanel::hint() const
{
    return m_pnlEnTips->text();
}

void TOrderPanel::setPriceLimits(double increment, double min, double max)
{
    m_uUDEnPrice->setIncrement(increment);
    m_uUDEnPrice->setMin(min);
    m_uUDEnPrice->setMax(max);
}

void TOrderPanel::setFieldsLocked(bool locked)
{
    for (QWidget *control :
         {static_cast<QWidget *>(m_cmbUsergroup), static_cast<QWidget *>(m_txtEnHeYueCode),
          static_cast<QWidget *>(m_cmbEnSale), static_cast<QWidget *>(m_cmbEnKaiPing),
          static_cast<QWidget *>(m_uUDEnPrice), static_cast<QWidget *>(m_uUDNumber),
          static_cast<QWidget *>(m_chbEnCloseAll)})
        control->setEnabled(!locked);
    // The edits become read-only rather than disabled, and the event filter checks the price
    // edit's read-only flag.
    m_EdtEnPrice->setReadOnly(locked);
    m_edtEnNumber->setReadOnly(locked);
}

void TOrderPanel::LayoutOrderPanel(const std::array<int, 6> &fieldOrder)
{
    // Every number must be 0 to 5 and appear once; six distinct numbers in six slots use each
    // panel exactly once.
    std::array<bool, 6> seen{};
    for (int field : fieldOrder) {
        if (field < 0 || field > 5 || seen[field])
            return; // a damaged order keeps the current layout
        seen[field] = true;
    }
    m_fieldOrder = fieldOrder;
    // removeWidget leaves the panels parented, and adding them again in the new order rebuilds the
    // strip.
    for (QWidget *panel : m_fieldPanels)
        m_strip->removeWidget(panel);
    for (int field : m_fieldOrder)
        m_strip->addWidget(m_fieldPanels[field]);
}

QList<QWidget *> TOrderPanel::navigationTable() const
{
    // The checks, then the field inputs in display order, then the four buttons, matching the
    // panel from left to right.
    QList<QWidget *> table{m_chbEnFast, m_chbEnBatch};
    for (int field : m_fieldOrder)
        table.append(fieldControl(static_cast<Field>(field)));
    table << m_btnEnOrder << m_btnEnParked << m_btnEnSort << m_btnEnCancel;
    return table;
}

} // namespace velmora
