/*
 * Builds the order board form (frmJSDOrder) and reports what the operator does in it. The
 * constructor lays out, top to bottom: the batch and fast boxes with the lock, unlock and float
 * buttons; the account; the instrument with its two boxes; the direction and offset radio groups;
 * the volume and price entries with their steppers; a box of quote labels; and the order, cancel
 * and parked buttons. The OrderPanelView setters write a control and then emit fieldsWritten.
 * paintChoices recolours every choice after each change to any of them. One event filter turns
 * focus into fieldEntered and price keys into priceTyped, and it turns clicks on quote labels into
 * a price fill and clicks on the maximum label into a proportion menu that fills the volume.
 */
#include "panels/TfrmJSDOrder.h"

#include "controls/EditBehaviours.h"
#include "controls/TFloatUpDown.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

using Control = FastOrderRules::Control;

// Items of the menu that pops up from the maximum-volume label. takeProportion hands the chosen
// item's text and that label's text to FastOrderRules::ProportionVolume.
const char *const kProportions[] = {"5%", "10%", "15%", "20%", "25%", "30%", "35%", "40%"};

// The colours of a selected choice; an unselected one has the button face.
const QColor kBuyOpen(252, 163, 187);
// One colour is used for both the sale and the close-today buttons, just as kBuyOpen is used for
// both buy and open.
const QColor kSaleCloseToday(126, 235, 151);
// Only the close button uses this colour.
const QColor kClose(157, 150, 243);
// Used by the hedge, arbitrage and close-all boxes whenever they are ticked.
const QColor kTicked(230, 230, 0);

// autoFillBackground is needed, or the palette's background role is never drawn. An unselected
// control takes the application palette's Button colour, not its own palette's, so an earlier
// highlight is fully undone.
void paint(QWidget *control, bool selected, const QColor &colour)
{
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(control->backgroundRole(),
                     selected ? colour : QApplication::palette().color(QPalette::Button));
    control->setPalette(palette);
}

// Row captions get the same minimum width of 34 as lblInvestor, so the inputs of each row start at
// the same place.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setMinimumWidth(34);
    return label;
}

// Builds a named horizontal strip whose trailing stretch packs the given controls to the left.
// Widgets added later through its layout land after that stretch, at the right end.
QWidget *row(const QString &objectName, QWidget *parent, const QList<QWidget *> &controls)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(objectName);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(4);
    for (QWidget *control : controls)
        layout->addWidget(control);
    layout->addStretch(1);
    return panel;
}

// Sets the size in pixels rather than points, so the font keeps a fixed pixel height whatever the
// point-to-pixel scaling is.
QFont pixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// Every child is created in the initialiser list with this as its parent, so Qt deletes them all
// with the form. m_pnlJSDOffSet stays null until row() builds it below.
TfrmJSDOrder::TfrmJSDOrder(QWidget *parent)
    : QWidget(parent), m_pnlJSDOffSet(nullptr),
      m_chbJSDBatch(new QCheckBox(QStringLiteral("批量&B"), this)),
      m_chbJSDFast(new QCheckBox(QStringLiteral("快速&K"), this)), m_btnLock(new QToolButton(this)),
      m_btnUnlock(new QToolButton(this)), m_btnJSDFloat(new QToolButton(this)),
      m_lblInvestor(new QLabel(QStringLiteral("账户"), this)), m_cmbUsergroup(new QComboBox(this)),
      m_edtJSDInstrument(new QLineEdit(this)),
      m_chKAgiotage(new QCheckBox(QStringLiteral("套利"), this)),
      m_chKHedge(new QCheckBox(QStringLiteral("保值"), this)),
      m_RbBuy(new QRadioButton(QStringLiteral("买进"), this)),
      m_RbSale(new QRadioButton(QStringLiteral("卖出"), this)), m_direction(new QButtonGroup(this)),
      m_RbOpen(new QRadioButton(QStringLiteral("开仓"), this)),
      m_RbCloseToday(new QRadioButton(QStringLiteral("平今"), this)),
      m_RbClose(new QRadioButton(QStringLiteral("平仓"), this)), m_offset(new QButtonGroup(this)),
      m_chbEnCloseAll(new QCheckBox(QStringLiteral("全平"), this)),
      m_EdtJSDNumber(new QLineEdit(this)), m_udJSDNumber(new TFloatUpDown(this)),
      m_pnlJSDPriceCtrl(new QPushButton(this)), m_EdtJSDPrice(new QLineEdit(this)),
      m_UDJSDPrice(new TFloatUpDown(this)), m_lblMaxNumber(new QLabel(QStringLiteral("0"), this)),
      m_lblHighStop(new QLabel(this)), m_LblSalePrice(new QLabel(this)),
      m_lblSaleNumber(new QLabel(this)), m_lblBuyPrice(new QLabel(this)),
      m_lblBuyNumber(new QLabel(this)), m_lblLowStop(new QLabel(this)),
      m_pnlJSDControl(new QWidget(this)),
      m_btnJSDOrder(new QPushButton(QStringLiteral("下单"), this)),
      m_btnJSDCancel(new QPushButton(QStringLiteral("取消"), this)),
      m_btnJSDParked(new QPushButton(QStringLiteral("条件预埋"), this)),
      m_pmProportion(new QMenu(this))
{
    // The names set here and in the table below match the members, so findChild lookups and style
    // sheets can reach each control by name.
    setObjectName(QStringLiteral("frmJSDOrder"));
    setWindowTitle(QStringLiteral("下单板"));
    const std::pair<QObject *, const char *> names[] = {{m_chbJSDBatch, "chbJSDBatch"},
                                                        {m_chbJSDFast, "chbJSDFast"},
                                                        {m_btnLock, "btnLock"},
                                                        {m_btnUnlock, "btnUnlock"},
                                                        {m_btnJSDFloat, "btnJSDFloat"},
                                                        {m_lblInvestor, "lblInvestor"},
                                                        {m_cmbUsergroup, "cmbUsergroup"},
                                                        {m_edtJSDInstrument, "edtJSDInstrument"},
                                                        {m_chKAgiotage, "chKAgiotage"},
                                                        {m_chKHedge, "chKHedge"},
                                                        {m_RbBuy, "RbBuy"},
                                                        {m_RbSale, "RbSale"},
                                                        {m_RbOpen, "RbOpen"},
                                                        {m_RbCloseToday, "RbCloseToday"},
                                                        {m_RbClose, "RbClose"},
                                                        {m_chbEnCloseAll, "chbEnCloseAll"},
                                                        {m_EdtJSDNumber, "EdtJSDNumber"},
                                                        {m_udJSDNumber, "udJSDNumber"},
                                                        {m_pnlJSDPriceCtrl, "pnlJSDPriceCtrl"},
                                                        {m_EdtJSDPrice, "EdtJSDPrice"},
                                                        {m_UDJSDPrice, "UDJSDPrice"},
                                                        {m_lblMaxNumber, "lblMaxNumber"},
                                                        {m_lblHighStop, "lblHighStop"},
                                                        {m_LblSalePrice, "LblSalePrice"},
                                                        {m_lblSaleNumber, "lblSaleNumber"},
                                                        {m_lblBuyPrice, "lblBuyPrice"},
                                                        {m_lblBuyNumber, "lblBuyNumber"},
                                                        {m_lblLowStop, "lblLowStop"},
                                                        {m_pnlJSDControl, "pnlJSDControl"},
                                                        {m_btnJSDOrder, "btnJSDOrder"},
                                                        {m_btnJSDCancel, "btnJSDCancel"},
                                                        {m_btnJSDParked, "btnJSDParked"},
                                                        {m_pmProportion, "pmProportion"}};
    // Latin-1 is enough here because every name in the table is plain ASCII.
    for (const auto &[object, name] : names)
        object->setObjectName(QString::fromLatin1(name));

    // The three speed buttons: lock, unlock (in the same place) and float.
    const std::pair<QToolButton *, const char *> speed[] = {
        {m_btnLock, "锁定"}, {m_btnUnlock, "解锁"}, {m_btnJSDFloat, "弹出窗口"}};
    // Tooltip and accessible name copy the long text before the next lines replace the visible
    // text with a short one. Moving those lines above this loop would turn the tooltips into the
    // short text.
    for (const auto &[button, hint] : speed) {
        button->setText(QString::fromUtf8(hint));
        button->setToolTip(button->text());
        button->setAccessibleName(button->text());
        button->setAutoRaise(true);
        // No focus, so clicking a speed button leaves focus in the field being typed.
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_btnLock->setText(QStringLiteral("锁"));
    m_btnUnlock->setText(QStringLiteral("解"));
    m_btnJSDFloat->setText(QStringLiteral("弹出"));
    // Lock and unlock share one place. setLocked and setFloatButtonsShown keep at most one of them
    // visible.
    m_btnUnlock->setHidden(true);

    // The combo is editable but with NoInsert, so text the operator types is never added to the
    // list. accountText reads currentText, which for an editable combo is the edit text.
    m_cmbUsergroup->setEditable(true);
    m_cmbUsergroup->setInsertPolicy(QComboBox::NoInsert);
    m_cmbUsergroup->setFont(pixelFont(QStringLiteral("Arial"), 21, true));
    m_cmbUsergroup->setAccessibleName(QStringLiteral("账户"));
    m_edtJSDInstrument->setFont(pixelFont(QStringLiteral("Arial"), 21, true));
    m_edtJSDInstrument->setAccessibleName(QStringLiteral("合约"));
    m_edtJSDInstrument->setMaximumWidth(130);
    m_direction->addButton(m_RbBuy);
    m_direction->addButton(m_RbSale);
    m_offset->addButton(m_RbOpen);
    m_offset->addButton(m_RbCloseToday);
    m_offset->addButton(m_RbClose);
    m_RbSale->setChecked(true);
    m_RbClose->setChecked(true);
    m_EdtJSDNumber->setAccessibleName(QStringLiteral("手数"));
    m_EdtJSDPrice->setAccessibleName(QStringLiteral("价格"));
    // The volume stepper steps its associated edit by whole lots between 0 and 999999.
    m_udJSDNumber->setAssociate(m_EdtJSDNumber);
    m_udJSDNumber->setMin(0);
    m_udJSDNumber->setMax(999999);
    m_udJSDNumber->setIncrement(1);
    m_udJSDNumber->setAccessibleName(QStringLiteral("手数"));
    m_UDJSDPrice->setAssociate(m_EdtJSDPrice);
    // Wide price bounds with no increment set here. setPriceLimits replaces them for an
    // instrument.
    m_UDJSDPrice->setMin(-9999999);
    m_UDJSDPrice->setMax(9999999);
    m_UDJSDPrice->setAccessibleName(QStringLiteral("价格"));
    const QFont large = pixelFont(QStringLiteral("Arial"), 16, true);
    for (QLineEdit *edit : {m_EdtJSDNumber, m_EdtJSDPrice}) {
        edit->setFont(large);
        edit->setMaximumWidth(110);
    }
    m_pnlJSDPriceCtrl->setFlat(true);
    m_pnlJSDPriceCtrl->setFocusPolicy(Qt::NoFocus);
    m_pnlJSDPriceCtrl->setMinimumWidth(48);
    // Sets the button's tag, text and colour, so priceMode has a valid tag before anyone reads it.
    setPriceMode(0);
    m_btnJSDOrder->setFont(pixelFont(QStringLiteral("新宋体"), 48, true));
    m_btnJSDOrder->setAccessibleName(QStringLiteral("下单"));
    m_btnJSDCancel->setAccessibleName(QStringLiteral("取消"));
    m_btnJSDParked->setAccessibleName(QStringLiteral("条件预埋"));
    // Accessible names drop the mnemonic marker, so "批量&B" is read as "批量B".
    for (QAbstractButton *box : std::initializer_list<QAbstractButton *>{
             m_chbJSDBatch, m_chbJSDFast, m_chKAgiotage, m_chKHedge, m_RbBuy, m_RbSale, m_RbOpen,
             m_RbCloseToday, m_RbClose, m_chbEnCloseAll})
        box->setAccessibleName(box->text().remove(QLatin1Char('&')));
    // Each lambda captures its own action and reads the text only when it is triggered.
    for (const char *item : kProportions) {
        QAction *action = m_pmProportion->addAction(QString::fromUtf8(item));
        connect(action, &QAction::triggered, this,
                [this, action] { takeProportion(action->text()); });
    }

    // Rows, from top to bottom.
    m_pnlJSDOffSet = row(QStringLiteral("pnlJSDOffSet"), this, {m_chbJSDBatch, m_chbJSDFast});
    // These are added after the stretch that row() appended, so the lock, unlock and float buttons
    // sit at the right end of the top row.
    static_cast<QHBoxLayout *>(m_pnlJSDOffSet->layout())->addWidget(m_btnLock);
    static_cast<QHBoxLayout *>(m_pnlJSDOffSet->layout())->addWidget(m_btnUnlock);
    static_cast<QHBoxLayout *>(m_pnlJSDOffSet->layout())->addWidget(m_btnJSDFloat);
    QWidget *pnlInvestor =
        row(QStringLiteral("pnlInvestor"), this, {m_lblInvestor, m_cmbUsergroup});
    // Index 1 is the combo. It shares the spare width equally with row()'s trailing stretch, since
    // both have factor 1.
    static_cast<QHBoxLayout *>(pnlInvestor->layout())->setStretch(1, 1);
    m_lblInvestor->setMinimumWidth(34);
    QWidget *pnlInstrument =
        row(QStringLiteral("PnlJSDInstrument"), this,
            {caption(QStringLiteral("合约"), this), m_edtJSDInstrument, m_chKAgiotage, m_chKHedge});
    QWidget *pnlDirection = row(QStringLiteral("pnlJSDDirection"), this,
                                {caption(QStringLiteral("买卖"), this), m_RbBuy, m_RbSale});
    QWidget *pnlHedge = row(QStringLiteral("PnlJSDHedge"), this,
                            {caption(QStringLiteral("开平"), this), m_RbOpen, m_RbCloseToday,
                             m_RbClose, m_chbEnCloseAll});

    // Caption of the volume row. The price row's caption is the price-mode button at column 0.
    auto *pnlVolume = new QLabel(QStringLiteral("手数"), this);
    pnlVolume->setObjectName(QStringLiteral("pnlVolume"));
    // Row 0 holds volume and row 1 holds price. Columns are caption, edit and stepper.
    auto *entries = new QGridLayout;
    entries->setHorizontalSpacing(2);
    entries->setVerticalSpacing(12);
    entries->addWidget(pnlVolume, 0, 0);
    entries->addWidget(m_EdtJSDNumber, 0, 1);
    entries->addWidget(m_udJSDNumber, 0, 2);
    entries->addWidget(m_pnlJSDPriceCtrl, 1, 0);
    entries->addWidget(m_EdtJSDPrice, 1, 1);
    entries->addWidget(m_UDJSDPrice, 1, 2);

    // The market box: maximum volume, limit prices and the best prices with their volumes.
    auto *pnlShow = new QWidget(this);
    pnlShow->setObjectName(QStringLiteral("PnlShow"));
    auto *market = new QGridLayout(pnlShow);
    market->setContentsMargins(6, 0, 2, 0);
    market->setVerticalSpacing(2);
    market->setHorizontalSpacing(4);
    // Column 4 stays empty and takes all spare width, keeping columns 0 to 3 packed to the left.
    market->setColumnStretch(4, 1);
    const auto slash = [this] { return new QLabel(QStringLiteral("/"), this); };
    market->addWidget(new QLabel(QStringLiteral("最大"), this), 0, 0);
    // The maximum and limit rows span columns 1 to 3. The ask and bid rows split into price, slash
    // and volume.
    market->addWidget(m_lblMaxNumber, 0, 1, 1, 3);
    market->addWidget(new QLabel(QStringLiteral("涨停"), this), 1, 0);
    market->addWidget(m_lblHighStop, 1, 1, 1, 3);
    market->addWidget(new QLabel(QStringLiteral("卖"), this), 2, 0);
    market->addWidget(m_LblSalePrice, 2, 1);
    market->addWidget(slash(), 2, 2);
    market->addWidget(m_lblSaleNumber, 2, 3);
    market->addWidget(new QLabel(QStringLiteral("买"), this), 3, 0);
    market->addWidget(m_lblBuyPrice, 3, 1);
    market->addWidget(slash(), 3, 2);
    market->addWidget(m_lblBuyNumber, 3, 3);
    market->addWidget(new QLabel(QStringLiteral("跌停"), this), 4, 0);
    market->addWidget(m_lblLowStop, 4, 1, 1, 3);
    m_lblMaxNumber->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
    m_lblHighStop->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_LblSalePrice->setStyleSheet(QStringLiteral("color: #008000;"));
    m_lblBuyPrice->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_lblLowStop->setStyleSheet(QStringLiteral("color: #008000;"));
    m_lblMaxNumber->setToolTip(QStringLiteral("最大可下单量"));
    // Only these five labels are filtered. Clicks on the two volume labels do nothing.
    for (QLabel *label :
         {m_lblMaxNumber, m_lblHighStop, m_LblSalePrice, m_lblBuyPrice, m_lblLowStop}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(4, 2, 4, 2);
    middle->addLayout(entries);
    middle->addWidget(pnlShow, 1);

    // The order button takes all spare width, with cancel and parked stacked at its right.
    auto *control = new QHBoxLayout(m_pnlJSDControl);
    control->setContentsMargins(4, 2, 4, 2);
    auto *small = new QVBoxLayout;
    small->addWidget(m_btnJSDCancel);
    small->addWidget(m_btnJSDParked);
    control->addWidget(m_btnJSDOrder, 1);
    control->addLayout(small);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QWidget *part : {m_pnlJSDOffSet, pnlInvestor, pnlInstrument, pnlDirection, pnlHedge})
        layout->addWidget(part);
    layout->addLayout(middle);
    layout->addWidget(m_pnlJSDControl);
    layout->addStretch(1);
    // Initial size comes from the class constants, after every child has been placed.
    resize(ClientWidth, ClientHeight);

    // The edits' own behaviours: a right-aligned volume that takes only digits and selects its
    // whole text again on a click; a right-aligned price.
    EditBehaviours::SetRightAligned(m_EdtJSDNumber);
    EditBehaviours::SetNumericFilter(m_EdtJSDNumber, 1);
    // The callback reports the volume field as entered. FocusIn through the filter reports it as
    // well when focus arrives.
    EditBehaviours::SetEnterOnClick(m_EdtJSDNumber, [this] { emit fieldEntered(Field::Volume); });
    EditBehaviours::SetRightAligned(m_EdtJSDPrice);
    // This runs before any signal is connected, so its fieldsWritten reaches no receiver. It
    // leaves Close checked and the close-all box visible.
    setOffsetCode(QStringLiteral("1"));
    paintChoices();

    connect(m_edtJSDInstrument, &QLineEdit::textEdited, this, &TfrmJSDOrder::instrumentEdited);
    // The repaint and fieldsWritten come before directionClicked, so its receivers see the new
    // colours and have already heard of the written fields.
    for (QRadioButton *button : {m_RbBuy, m_RbSale})
        connect(button, &QRadioButton::clicked, this, [this] {
            paintChoices();
            emit fieldsWritten();
            emit directionClicked();
        });
    // Routing through setOffsetCode keeps the close-all box in step. For example, clicking Open
    // unticks and hides close-all before offsetClicked is emitted.
    for (QRadioButton *button : {m_RbOpen, m_RbCloseToday, m_RbClose})
        connect(button, &QRadioButton::clicked, this, [this] {
            setOffsetCode(offsetCode());
            emit offsetClicked();
        });
    // Hedge and arbitrage exclude each other. Because this listens to clicked rather than toggled,
    // setHedgeCode's setChecked calls do not run this lambda.
    connect(m_chKHedge, &QCheckBox::clicked, this, [this] {
        if (m_chKHedge->isChecked())
            m_chKAgiotage->setChecked(false);
        paintChoices();
        emit fieldsWritten();
    });
    connect(m_chKAgiotage, &QCheckBox::clicked, this, [this] {
        if (m_chKAgiotage->isChecked())
            m_chKHedge->setChecked(false);
        paintChoices();
        emit fieldsWritten();
    });
    // toggled also fires on programmatic changes, so setCloseAll and the clearing in setOffsetCode
    // get repainted too.
    connect(m_chbEnCloseAll, &QCheckBox::toggled, this, &TfrmJSDOrder::paintChoices);
    connect(m_pnlJSDPriceCtrl, &QPushButton::clicked, this, &TfrmJSDOrder::priceModeClicked);
    // Stepping the price counts as typing it, the same as a digit key in the filter.
    connect(m_UDJSDPrice, &TFloatUpDown::clicked, this, [this] {
        emit priceTyped();
        emit fieldsWritten();
    });
    connect(m_udJSDNumber, &TFloatUpDown::clicked, this, &TfrmJSDOrder::fieldsWritten);
    connect(m_chbJSDBatch, &QCheckBox::clicked, this, &TfrmJSDOrder::batchClicked);
    connect(m_chbJSDFast, &QCheckBox::clicked, this, &TfrmJSDOrder::fastClicked);
    // On an editable combo this fires on every keystroke as well as on a list pick. setAccountList
    // blocks it while it reloads the list.
    connect(m_cmbUsergroup, &QComboBox::currentTextChanged, this, &TfrmJSDOrder::accountChanged);
    connect(m_btnJSDOrder, &QPushButton::clicked, this, &TfrmJSDOrder::orderClicked);
    connect(m_btnJSDCancel, &QPushButton::clicked, this, &TfrmJSDOrder::cancelClicked);
    connect(m_btnJSDParked, &QPushButton::clicked, this, &TfrmJSDOrder::parkedClicked);
    connect(m_btnJSDFloat, &QToolButton::clicked, this, &TfrmJSDOrder::floatClicked);
    connect(m_btnLock, &QToolButton::clicked, this, [this] { setLocked(true); });
    connect(m_btnUnlock, &QToolButton::clicked, this, [this] { setLocked(false); });
    for (QWidget *input :
         {static_cast<QWidget *>(m_cmbUsergroup), static_cast<QWidget *>(m_edtJSDInstrument),
          static_cast<QWidget *>(m_RbBuy), static_cast<QWidget *>(m_RbSale),
          static_cast<QWidget *>(m_RbOpen), static_cast<QWidget *>(m_RbCloseToday),
          static_cast<QWidget *>(m_RbClose), static_cast<QWidget *>(m_EdtJSDPrice),
          static_cast<QWidget *>(m_EdtJSDNumber)})
        input->installEventFilter(this);
}

// FocusIn and KeyPress are only observed and always passed on. Only the mouse releases on the
// maximum label and the four price labels are consumed by returning true.
bool TfrmJSDOrder::eventFilter(QObject *watched, QEvent *event)
{
    // A FocusIn on a button of the direction or offset group reports the whole group's field.
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_cmbUsergroup)
            emit fieldEntered(Field::Account);
        else if (watched == m_edtJSDInstrument)
            emit fieldEntered(Field::Instrument);
        else if (watched == m_RbBuy || watched == m_RbSale)
            emit fieldEntered(Field::Direction);
        else if (watched == m_RbOpen || watched == m_RbCloseToday || watched == m_RbClose)
            emit fieldEntered(Field::Offset);
        else if (watched == m_EdtJSDPrice)
            emit fieldEntered(Field::Price);
        else if (watched == m_EdtJSDNumber)
            emit fieldEntered(Field::Volume);
        break;
    case QEvent::KeyPress:
        // A read-only price, as set by setFieldsEnabled(false), reports nothing.
        if (watched == m_EdtJSDPrice && !m_EdtJSDPrice->isReadOnly()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Backspace or one digit or point counts as typing. For example "7" or "." emits,
            // while "-", Delete or a pasted "12" does not.
            if (key->key() == Qt::Key_Backspace ||
                (text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('.'))))
                emit priceTyped();
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release is not consumed, so the edit still handles it. A drag that selected part of
        // the code keeps that selection.
        if (watched == m_edtJSDInstrument) {
            // A click that leaves nothing selected selects the whole code.
            if (!m_edtJSDInstrument->hasSelectedText())
                m_edtJSDInstrument->selectAll();
        } else if (watched == m_lblMaxNumber) {
            // This responds to any mouse button, unlike the price labels, which respond only to
            // the left one.
            m_pmProportion->popup(mouse->globalPosition().toPoint());
            return true;
        } else if (mouse->button() == Qt::LeftButton &&
                   (watched == m_lblHighStop || watched == m_LblSalePrice ||
                    watched == m_lblBuyPrice || watched == m_lblLowStop)) {
            // The cast holds because every object tested just above is a QLabel.
            takeMarketPrice(static_cast<QLabel *>(watched));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Does nothing on an empty label, a "-" placeholder or a locked price. Otherwise clicking an ask
// label showing "3521" writes "3521" into the price, focuses it and reports Price as entered.
void TfrmJSDOrder::takeMarketPrice(QLabel *label)
{
    const QString text = label->text().trimmed();
    if (text.isEmpty() || text == QLatin1String("-") || m_EdtJSDPrice->isReadOnly())
        return;
    setPriceText(text);
    m_EdtJSDPrice->setFocus(Qt::MouseFocusReason);
    emit fieldEntered(Field::Price);
}

// Does nothing when ProportionVolume gives no value or the volume is locked. Otherwise it writes
// the volume, focuses the edit and selects all, so the next keystroke replaces the number.
void TfrmJSDOrder::takeProportion(const QString &item)
{
    const std::optional<int> volume =
        FastOrderRules::ProportionVolume(m_lblMaxNumber->text(), item);
    if (!volume || m_EdtJSDNumber->isReadOnly())
        return;
    setVolumeText(QString::number(*volume));
    m_EdtJSDNumber->setFocus(Qt::PopupFocusReason);
    m_EdtJSDNumber->selectAll();
}

// Recomputes all eight colours from the current check states, so calling it after any change, even
// several times, leaves every choice correct.
void TfrmJSDOrder::paintChoices()
{
    paint(m_RbBuy, m_RbBuy->isChecked(), kBuyOpen);
    paint(m_RbSale, m_RbSale->isChecked(), kSaleCloseToday);
    paint(m_RbOpen, m_RbOpen->isChecked(), kBuyOpen);
    paint(m_RbCloseToday, m_RbCloseToday->isChecked(), kSaleCloseToday);
    paint(m_RbClose, m_RbClose->isChecked(), kClose);
    for (QCheckBox *box : {m_chKHedge, m_chKAgiotage, m_chbEnCloseAll})
        paint(box, box->isChecked(), kTicked);
}

// A non-null button is checked, and the group unchecks the others. Null clears the whole group.
void TfrmJSDOrder::setRadio(QButtonGroup *group, QRadioButton *button)
{
    if (button) {
        button->setChecked(true);
        return;
    }
    // None selected: an exclusive group never lets go of its last button by itself.
    group->setExclusive(false);
    for (QAbstractButton *member : group->buttons())
        member->setChecked(false);
    group->setExclusive(true);
}

// --- OrderPanelView ---

QString TfrmJSDOrder::accountText() const
{
    return m_cmbUsergroup->currentText();
}

void TfrmJSDOrder::setAccountText(const QString &text)
{
    m_cmbUsergroup->setEditText(text);
}

void TfrmJSDOrder::setAccountList(const QStringList &items)
{
    // The blocker keeps clear, addItems and setCurrentIndex from emitting accountChanged. An empty
    // list leaves index -1 and a cleared edit text, so accountText returns empty.
    const QSignalBlocker quiet(m_cmbUsergroup);
    m_cmbUsergroup->clear();
    m_cmbUsergroup->addItems(items);
    m_cmbUsergroup->setCurrentIndex(items.isEmpty() ? -1 : 0);
    if (items.isEmpty())
        m_cmbUsergroup->clearEditText();
}

bool TfrmJSDOrder::isBatch() const
{
    return m_chbJSDBatch->isChecked();
}

// setChecked does not emit clicked, so batchClicked is not raised here. The caption switches
// between batch number and account.
void TfrmJSDOrder::setBatch(bool batch)
{
    m_chbJSDBatch->setChecked(batch);
    m_lblInvestor->setText(batch ? QStringLiteral("批次号") : QStringLiteral("账户"));
}

QString TfrmJSDOrder::instrumentText() const
{
    return m_edtJSDInstrument->text();
}

void TfrmJSDOrder::setInstrumentText(const QString &text, bool moveCaretToEnd)
{
    // The old caret is kept, clamped to the new length. For example, caret 5 with a new text "rb"
    // ends at 2, and moveCaretToEnd puts it at 2 too.
    const int caret = m_edtJSDInstrument->cursorPosition();
    m_edtJSDInstrument->setText(text);
    m_edtJSDInstrument->setCursorPosition(moveCaretToEnd ? int(text.size())
                                                         : std::min(caret, int(text.size())));
    // Emitted even when the text did not change.
    emit fieldsWritten();
}

// Buy gives "0", sale gives "1", and an empty string means neither is checked.
QString TfrmJSDOrder::directionCode() const
{
    if (m_RbBuy->isChecked())
        return QStringLiteral("0");
    if (m_RbSale->isChecked())
        return QStringLiteral("1");
    return {};
}

void TfrmJSDOrder::setDirectionCode(const QString &code)
{
    // Any code other than "0" or "1", including an empty one, unchecks both buttons.
    setRadio(m_direction, code == QLatin1String("0")   ? m_RbBuy
                          : code == QLatin1String("1") ? m_RbSale
                                                       : nullptr);
    paintChoices();
    emit fieldsWritten();
}

// Close maps to "1" and close-today to "3". No code uses "2".
QString TfrmJSDOrder::offsetCode() const
{
    if (m_RbOpen->isChecked())
        return QStringLiteral("0");
    if (m_RbClose->isChecked())
        return QStringLiteral("1");
    if (m_RbCloseToday->isChecked())
        return QStringLiteral("3");
    return {};
}

void TfrmJSDOrder::setOffsetCode(const QString &code)
{
    setRadio(m_offset, code == QLatin1String("0")   ? m_RbOpen
                       : code == QLatin1String("1") ? m_RbClose
                       : code == QLatin1String("3") ? m_RbCloseToday
                                                    : nullptr);
    // The close-all box exists only for "1" and "3". Any other code unticks and hides it, and
    // while it is hidden closeAll() is false whatever its state.
    const bool closing = code == QLatin1String("1") || code == QLatin1String("3");
    if (!closing)
        m_chbEnCloseAll->setChecked(false);
    m_chbEnCloseAll->setHidden(!closing);
    paintChoices();
    emit fieldsWritten();
}

// The pair of boxes goes to FastOrderRules::HedgeCode, which makes the code.
QString TfrmJSDOrder::hedgeCode() const
{
    return FastOrderRules::HedgeCode(m_chKHedge->isChecked(), m_chKAgiotage->isChecked());
}

void TfrmJSDOrder::setHedgeCode(const QString &code)
{
    // A code cannot equal both "3" and "2", so at most one box ends up ticked. Any other code
    // unticks both.
    m_chKHedge->setChecked(code == QLatin1String("3"));
    m_chKAgiotage->setChecked(code == QLatin1String("2"));
    paintChoices();
    emit fieldsWritten();
}

QString TfrmJSDOrder::priceText() const
{
    return m_EdtJSDPrice->text();
}

void TfrmJSDOrder::setPriceText(const QString &text)
{
    // No priceTyped is emitted, because that signal is only for the operator's own keys and steps.
    m_EdtJSDPrice->setText(text);
    emit fieldsWritten();
}

QString TfrmJSDOrder::volumeText() const
{
    return m_EdtJSDNumber->text();
}

void TfrmJSDOrder::setVolumeText(const QString &text)
{
    m_EdtJSDNumber->setText(text);
    emit fieldsWritten();
}

int TfrmJSDOrder::priceMode() const
{
    // The mode is kept in the button's "tag" property, which setPriceMode writes in the
    // constructor.
    return m_pnlJSDPriceCtrl->property("tag").toInt();
}

void TfrmJSDOrder::setPriceMode(int mode)
{
    // An out-of-range mode such as 3 or -1 becomes 0, which keeps the index into PriceModeText and
    // PriceModeColour within 0 to 2.
    if (mode < 0 || mode > 2)
        mode = 0;
    m_pnlJSDPriceCtrl->setProperty("tag", mode);
    m_pnlJSDPriceCtrl->setText(QString::fromUtf8(PriceModeText[mode]));
    m_pnlJSDPriceCtrl->setAccessibleName(m_pnlJSDPriceCtrl->text());
    m_pnlJSDPriceCtrl->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(PriceModeColour[mode])));
}

bool TfrmJSDOrder::isFast() const
{
    return m_chbJSDFast->isChecked();
}

void TfrmJSDOrder::setFast(bool fast)
{
    // Like setBatch, this does not emit the clicked signal, so fastClicked stays silent.
    m_chbJSDFast->setChecked(fast);
}

bool TfrmJSDOrder::closeAll() const
{
    // A hidden box counts as not ticked, even if it kept its check.
    return !m_chbEnCloseAll->isHidden() && m_chbEnCloseAll->isChecked();
}

void TfrmJSDOrder::setCloseAll(bool closeAll)
{
    m_chbEnCloseAll->setChecked(closeAll);
}

// Direction and offset focus the currently checked button, as chosen by directionButton and
// offsetButton. A disabled target, as after setFieldsEnabled(false), is left unfocused.
void TfrmJSDOrder::focusField(Field field)
{
    QWidget *target = nullptr;
    switch (field) {
    case Field::Account:
        target = m_cmbUsergroup;
        break;
    case Field::Instrument:
        target = m_edtJSDInstrument;
        break;
    case Field::Direction:
        target = control(directionButton());
        break;
    case Field::Offset:
        target = control(offsetButton());
        break;
    case Field::Price:
        target = m_EdtJSDPrice;
        break;
    case Field::Volume:
        target = m_EdtJSDNumber;
        break;
    }
    if (target && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

bool TfrmJSDOrder::hasFocus(Field field) const
{
    switch (field) {
    case Field::Account:
        return m_cmbUsergroup->hasFocus();
    case Field::Instrument:
        return m_edtJSDInstrument->hasFocus();
    case Field::Direction:
        // A group has focus when any of its buttons does, matching how the filter reports FocusIn.
        return m_RbBuy->hasFocus() || m_RbSale->hasFocus();
    case Field::Offset:
        return m_RbOpen->hasFocus() || m_RbCloseToday->hasFocus() || m_RbClose->hasFocus();
    case Field::Price:
        return m_EdtJSDPrice->hasFocus();
    case Field::Volume:
        return m_EdtJSDNumber->hasFocus();
    }
    return false;
}

void TfrmJSDOrder::setPriceLimits(double increment, double min, double max)
{
    // The increment is set first, then min, then max, each passed straight to the price stepper.
    m_UDJSDPrice->setIncrement(increment);
    m_UDJSDPrice->setMin(min);
    m_UDJSDPrice->setMax(max);
}

void TfrmJSDOrder::showQuote(const QuotePanelLink::FastOrderQuote &quote)
{
    // Quote strings are shown as given. The maximum label is written only by setMaxVolume.
    m_lblHighStop->setText(quote.upperLimit);
    m_lblLowStop->setText(quote.lowerLimit);
    m_LblSalePrice->setText(quote.askPrice);
    m_lblSaleNumber->setText(quote.askVolume);
    m_lblBuyPrice->setText(quote.bidPrice);
    m_lblBuyNumber->setText(quote.bidVolume);
}

// --- Lock, float buttons, fast mode lock ---

void TfrmJSDOrder::setLocked(bool locked)
{
    // The state is always recorded, but the buttons swap only while they are shown.
    // setFloatButtonsShown applies the stored state when they reappear.
    m_locked = locked;
    if (m_floatButtonsShown) {
        m_btnLock->setHidden(locked);
        m_btnUnlock->setHidden(!locked);
    }
}

void TfrmJSDOrder::setFloatButtonsShown(bool shown)
{
    // Unlock is visible only when the buttons are shown and the form is locked, and lock only when
    // they are shown and it is unlocked.
    m_floatButtonsShown = shown;
    m_btnJSDFloat->setHidden(!shown);
    m_btnLock->setHidden(!shown || m_locked);
    m_btnUnlock->setHidden(!shown || !m_locked);
}

void TfrmJSDOrder::setFieldsEnabled(bool enabled)
{
    // Choices and steppers get disabled. The two edits only become read-only, so they stay
    // focusable and selectable, and the key filter, takeMarketPrice and takeProportion check that
    // read-only flag.
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_cmbUsergroup, m_edtJSDInstrument, m_RbBuy, m_RbSale, m_chKHedge, m_chKAgiotage,
             m_RbOpen, m_RbCloseToday, m_RbClose, m_udJSDNumber, m_UDJSDPrice, m_chbEnCloseAll})
        control->setEnabled(enabled);
    m_EdtJSDNumber->setReadOnly(!enabled);
    m_EdtJSDPrice->setReadOnly(!enabled);
}

void TfrmJSDOrder::setMaxVolume(int volume)
{
    // takeProportion reads this text back as the base for the proportion menu.
    m_lblMaxNumber->setText(QString::number(volume));
}

int TfrmJSDOrder::actionStripTop() const
{
    return m_pnlJSDControl->geometry().top();
}

int TfrmJSDOrder::actionStripBottom() const
{
    // QRect::bottom is top plus height minus one, so this adds one. For example, top 200 and
    // height 60 give a bottom of 259, and this returns 260.
    return m_pnlJSDControl->geometry().bottom() + 1;
}

// --- Keyboard navigation ---

QWidget *TfrmJSDOrder::control(Control control) const
{
    // Control::None and any unlisted value give null.
    switch (control) {
    case Control::Batch:
        return m_chbJSDBatch;
    case Control::Fast:
        return m_chbJSDFast;
    case Control::Account:
        return m_cmbUsergroup;
    case Control::Instrument:
        return m_edtJSDInstrument;
    case Control::Buy:
        return m_RbBuy;
    case Control::Sale:
        return m_RbSale;
    case Control::Hedge:
        return m_chKHedge;
    case Control::Arbitrage:
        return m_chKAgiotage;
    case Control::Open:
        return m_RbOpen;
    case Control::CloseToday:
        return m_RbCloseToday;
    case Control::Close:
        return m_RbClose;
    case Control::CloseAll:
        return m_chbEnCloseAll;
    case Control::Volume:
        return m_EdtJSDNumber;
    case Control::Price:
        return m_EdtJSDPrice;
    case Control::Order:
        return m_btnJSDOrder;
    case Control::Cancel:
        return m_btnJSDCancel;
    case Control::Parked:
        return m_btnJSDParked;
    case Control::None:
        break;
    }
    return nullptr;
}

Control TfrmJSDOrder::focusedControl() const
{
    // Covers every Control except None, in the order they are checked against each widget.
    static constexpr Control all[] = {Control::Batch,      Control::Fast,      Control::Account,
                                      Control::Instrument, Control::Buy,       Control::Sale,
                                      Control::Hedge,      Control::Arbitrage, Control::Open,
                                      Control::CloseToday, Control::Close,     Control::CloseAll,
                                      Control::Volume,     Control::Price,     Control::Order,
                                      Control::Cancel,     Control::Parked};
    // Walks from the focus widget up its parents and stops at this form. Focus in an editable
    // combo's inner line edit then maps to Account, and focus outside the form ends at null and
    // gives None.
    for (const QWidget *widget = QApplication::focusWidget(); widget && widget != this;
         widget = widget->parentWidget()) {
        for (Control candidate : all) {
            if (control(candidate) == widget)
                return candidate;
        }
    }
    return Control::None;
}

Control TfrmJSDOrder::directionButton() const
{
    // When neither button is checked, Buy is returned.
    return m_RbSale->isChecked() ? Control::Sale : Control::Buy;
}

Control TfrmJSDOrder::offsetButton() const
{
    // Close is tested before close-today. When none is checked, Open is returned.
    if (m_RbClose->isChecked())
        return Control::Close;
    if (m_RbCloseToday->isChecked())
        return Control::CloseToday;
    return Control::Open;
}

} // namespace velmora
