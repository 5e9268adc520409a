/*
 * Builds a tabbed settings dialog from the descriptor tables in SettingsForm, loads a
 * SettingsFormValues into its controls, and reads them back. Each build method creates controls by
 * descriptor name and registers them in m_controls, and radio groups in m_groups. fill() and
 * values() then walk the same tables and find each control again by that name. After filling,
 * wireRules() connects the enable/disable rules between related boxes and applies each rule once,
 * so it must run after fill(). An event filter shows a tip from SettingsTips on the bottom bar
 * when the mouse enters a listed control, and hides it over the bare background of the general and
 * advanced pages.
 */
#include "forms/TfrmSetShortKey.h"

#include "controls/EditBehaviours.h"
#include "controls/THotAllKey.h"
#include "forms/SettingsTips.h"
#include "market/QuoteStyleSet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

using V = SettingsFormValues;
using Page = SettingsForm::Page;

// Marks the one inserted custom-colour row of the colour box, so chooseCustomColour finds and
// reuses it instead of adding another row. The BGR value itself sits in Qt::UserRole, which is the
// default role of addItem's data and of findData, so the marker uses the next role.
constexpr int CustomColourRole = Qt::UserRole + 1;

// Standard, extended and system colours of the colour box, as BGR values.
struct NamedColour
{
    // Caption of the colour-box row.
    const char *name;
    // Stored as the row's item data and turned into a QColor through QuoteStyleSet::FromBgr.
    int bgr;
};
// The order fixes the colour box's row indices. buildColourBox appends one "自定义..." row after
// these, and fill and chooseCustomColour both expect that row to stay last.
constexpr NamedColour kColours[] = {
    {"黑色", 0x000000},     {"栗色", 0x000080},     {"绿色", 0x008000},
    {"橄榄色", 0x008080},   {"深蓝", 0x800000},     {"紫色", 0x800080},
    {"蓝绿", 0x808000},     {"灰色", 0x808080},     {"银色", 0xC0C0C0},
    {"红色", 0x0000FF},     {"酸橙色", 0x00FF00},   {"黄色", 0x00FFFF},
    {"蓝色", 0xFF0000},     {"紫红", 0xFF00FF},     {"浅绿蓝", 0xFFFF00},
    {"白色", 0xFFFFFF},     {"美元绿", 0xC0DCC0},   {"天蓝", 0xF0CAA6},
    {"奶油色", 0xF0FBFF},   {"中灰", 0xA4A0A0},     {"按钮表面", 0xF0F0F0},
    {"窗口背景", 0xFFFFFF}, {"选中背景", 0xD77800}, {"信息提示背景", 0xE1FFFF},
};

// Paints a 16×12 pixmap in the colour with a one-pixel black frame, to match the icon size set on
// the colour box.
QIcon swatch(int bgr)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(QuoteStyleSet::FromBgr(bgr));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The width and height are reduced by one so the outline's right and bottom edges fall on the
    // last pixel column and row, not outside the pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

// Installs the grid as the parent's layout with narrow margins and spacing, so the densely packed
// group boxes fit on their pages.
QGridLayout *tightGrid(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    return grid;
}

} // namespace

// m_loaded keeps the incoming values, so values() can start from them and return any field no
// control edits unchanged.
TfrmSetShortKey::TfrmSetShortKey(const SettingsFormValues &values, QWidget *parent)
    : QDialog(parent), m_loaded(values)
{
    setObjectName(QStringLiteral("frmSetShortKey"));
    setWindowTitle(QStringLiteral("参数设置"));
    // The 12-pixel font is set on the dialog, so every control built afterwards inherits it unless
    // it sets its own font.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcSetting"));
    // The tab order fixes the page indices. pageChanged compares page widgets, not indices, so
    // only tip behaviour that depends on m_hotKeyPage is tied to a particular tab.
    m_pages->addTab(buildGeneral(), QStringLiteral("常规"));
    m_pages->addTab(buildHotKeys(), QStringLiteral("快捷键"));
    m_pages->addTab(buildLossProfit(), QStringLiteral("止损止盈"));
    m_pages->addTab(buildAdvanced(), QStringLiteral("高级配置"));
    m_pages->addTab(buildOther(), QStringLiteral("其他设置"));
    m_pages->addTab(buildRisk(), QStringLiteral("风控"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildBottomBar());
    // Never smaller than its pages need: the design size assumed a smaller font than the CJK
    // faces have, and squeezed rows clip their controls.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // expandedTo takes the larger of each dimension. For example, if the layout needs more width
    // than ClientWidth, the hint's width is used while ClientHeight is kept.
    resize(QSize(ClientWidth, ClientHeight).expandedTo(minimumSizeHint()));

    // The order matters. fill sets the controls from the values, and wireRules then applies each
    // rule once to that filled state. The tab signal is connected last, so setting up page 0 shows
    // no page hint.
    fill(values);
    wireRules();
    m_pages->setCurrentIndex(0);
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmSetShortKey::pageChanged);

    // the tips: the listed controls (and labels) show theirs; the bare background of the
    // first and the advanced page hides them
    for (const SettingsTips::Tip &tip : SettingsTips::tips()) {
        // A tip whose control name matches no child is skipped. Labels count too, because label()
        // gives some labels object names that the tips can refer to.
        if (QWidget *control = findChild<QWidget *>(QLatin1String(tip.control)))
            control->installEventFilter(this);
    }
    for (QWidget *page : {m_general, m_advanced}) {
        // Mouse tracking lets these pages receive MouseMove without a pressed button, which
        // eventFilter needs to hide the tip over empty background.
        page->setMouseTracking(true);
        page->installEventFilter(this);
    }
}

// --- Building ---------------------------------------------------------------------------

QWidget *TfrmSetShortKey::newPage()
{
    // The page has no parent until addTab reparents it into the tab widget.
    auto *page = new QWidget;
    return page;
}

// Searches SettingsForm::checkBoxes() for the name, captions the new box from its entry, and
// registers it in m_controls under that name. An unknown name aborts through qFatal. fill and
// values cast the m_controls entry for every table row, so each row of the table must be created
// by some page.
QCheckBox *TfrmSetShortKey::check(const char *name)
{
    for (const SettingsForm::CheckBox &entry : SettingsForm::checkBoxes()) {
        if (qstrcmp(entry.name, name) != 0)
            continue;
        auto *box = new QCheckBox(QString::fromUtf8(entry.caption));
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(box->text());
        m_controls.insert(box->objectName(), box);
        return box;
    }
    qFatal("settings dialog: no check box %s", name);
}

QGroupBox *TfrmSetShortKey::group(const QString &title)
{
    // Has no parent until a layout places it.
    auto *box = new QGroupBox(title);
    return box;
}

// With no grid given, makes a group box titled from the descriptor with its own grid and returns
// it. With a grid given, places the buttons in that grid from firstRow on and returns nullptr.
// Button i gets id i, so checkedId() and button(id) map directly to the stored int. Button i goes
// to row firstRow + i / columns, column i % columns. For example, with 2 columns, button 3 lands
// at row firstRow + 1, column 1.
QGroupBox *TfrmSetShortKey::radios(int SettingsFormValues::*choice, int columns,
                                   QGridLayout *within, int firstRow)
{
    const SettingsForm::RadioGroup &description = SettingsForm::radioGroup(choice);
    QGroupBox *box = nullptr;
    QGridLayout *grid = within;
    if (!grid) {
        box = group(QString::fromUtf8(description.title));
        grid = tightGrid(box);
    }
    auto *buttons = new QButtonGroup(this);
    for (int i = 0; i < description.buttons.size(); ++i) {
        const SettingsForm::RadioButton &entry = description.buttons.at(i);
        auto *radio = new QRadioButton(QString::fromUtf8(entry.caption));
        radio->setObjectName(QLatin1String(entry.name));
        radio->setAccessibleName(radio->text());
        buttons->addButton(radio, i);
        grid->addWidget(radio, firstRow + i / columns, i % columns);
        m_controls.insert(radio->objectName(), radio);
    }
    // The group is keyed by its first button's name, the same key buttons() rebuilds from the
    // descriptor.
    m_groups.insert(QLatin1String(description.buttons.first().name), buttons);
    return box;
}

QButtonGroup *TfrmSetShortKey::buttons(int SettingsFormValues::*choice) const
{
    // Gives nullptr for a choice whose radio group has not been built.
    return m_groups.value(QLatin1String(SettingsForm::radioGroup(choice).buttons.first().name));
}

// Items are added in descriptor order, so a combo's current index is the index that fill and
// values store.
QComboBox *TfrmSetShortKey::combo(const char *name)
{
    for (const SettingsForm::Combo &entry : SettingsForm::combos()) {
        if (qstrcmp(entry.name, name) != 0)
            continue;
        auto *box = new QComboBox;
        box->setObjectName(QLatin1String(name));
        for (const char *item : entry.items)
            box->addItem(QString::fromUtf8(item));
        m_controls.insert(box->objectName(), box);
        return box;
    }
    qFatal("settings dialog: no combo box %s", name);
}

// The range comes from the descriptor. QSpinBox clamps setValue into that range, so fill can turn
// an out-of-range stored number into the nearest bound.
QSpinBox *TfrmSetShortKey::spin(const char *name)
{
    for (const SettingsForm::Spin &entry : SettingsForm::spins()) {
        if (qstrcmp(entry.name, name) != 0)
            continue;
        auto *box = new QSpinBox;
        box->setObjectName(QLatin1String(name));
        box->setRange(entry.minimum, entry.maximum);
        m_controls.insert(box->objectName(), box);
        return box;
    }
    qFatal("settings dialog: no spin box %s", name);
}

// The name is optional. Only named labels can be matched by a tip entry.
QLabel *TfrmSetShortKey::label(const QString &caption, const char *name)
{
    auto *text = new QLabel(caption);
    if (name)
        text->setObjectName(QLatin1String(name));
    return text;
}

// Holds two columns of groups, the notice, volume and lock-time fields under both columns, and a
// row of switches at the bottom. m_general is kept so the tip filter can tell its background apart
// from its controls.
QWidget *TfrmSetShortKey::buildGeneral()
{
    m_general = newPage();
    auto *page = new QGridLayout(m_general);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(3);

    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    QGroupBox *orders = group(QStringLiteral("普通委托/撤单处理"));
    QGridLayout *ordersGrid = tightGrid(orders);
    ordersGrid->addWidget(check("chckbxOrdcheckBefor"), 0, 0);
    ordersGrid->addWidget(check("chckbxCheckBefore"), 0, 1);
    ordersGrid->addWidget(check("chckbxcancel"), 1, 0);
    ordersGrid->addWidget(check("chckbxConfirmUpdateOrder"), 1, 1);
    left->addWidget(orders);
    QGroupBox *direction = radios(&V::quoteDirection, 1);
    // The cast holds because radios() gave the box a grid from tightGrid. The check box shares the
    // group's grid at row 2, column 0.
    static_cast<QGridLayout *>(direction->layout())->addWidget(check("chckbxctrl"), 2, 0);
    left->addWidget(direction);
    left->addWidget(radios(&V::quoteFocus, 4));
    left->addWidget(radios(&V::afterOrderFocus, 4));
    left->addWidget(radios(&V::clearPanel, 3));
    left->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(radios(&V::hedge, 3));
    right->addWidget(radios(&V::closeVolume, 2));
    right->addWidget(radios(&V::quoteOffset, 2));
    QGroupBox *fastOffset = radios(&V::fastKeyOffset, 2);
    // the batch boxes' caption as a line of the group: the column has no room for a frame
    auto *fastOffsetGrid = static_cast<QGridLayout *>(fastOffset->layout());
    // The label and the two check boxes take rows 1 to 3 and span both columns of the group's
    // grid.
    fastOffsetGrid->addWidget(label(QStringLiteral("快捷键批量下单时处理方式")), 1, 0, 1, 2);
    fastOffsetGrid->addWidget(check("chkNoOpen"), 2, 0, 1, 2);
    fastOffsetGrid->addWidget(check("chkClose"), 3, 0, 1, 2);
    right->addWidget(fastOffset);
    QGroupBox *fast = group(QStringLiteral("快速下单 / 撤单控制"));
    QGridLayout *fastGrid = tightGrid(fast);
    fastGrid->addWidget(check("chckbxConfirmBeforeOrder"), 0, 0);
    fastGrid->addWidget(check("chckbxCancelOrderFastkeys"), 0, 1);
    right->addWidget(fast);

    // under both columns: the notices on the left, the volumes and the lock time on the right
    auto *fields = new QGridLayout;
    fields->setContentsMargins(6, 4, 6, 0);
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(4);
    // Each notice is a caption, a label name and a combo name, laid out as rows 0 to 2 in columns
    // 0 and 1.
    const struct
    {
        const char *caption;
        const char *labelName;
        const char *comboName;
    } notices[] = {{"成交提示", "lblTradeMsg", "cbbtradeMsg"},
                   {"下单提示", "lblOrderMsg", "cbbOrderMsg"},
                   {"撤单提示", "lblCancelMsg", "cbbCancelMsg"}};
    int row = 0;
    for (const auto &notice : notices) {
        QComboBox *box = combo(notice.comboName);
        box->setAccessibleName(QString::fromUtf8(notice.caption));
        fields->addWidget(label(QString::fromUtf8(notice.caption), notice.labelName), row, 0);
        fields->addWidget(box, row++, 1);
    }
    QSpinBox *maxVolume = spin("SpinEditmaxvol");
    maxVolume->setAccessibleName(QStringLiteral("最 大 量"));
    fields->addWidget(label(QStringLiteral("最 大 量"), "lblMaxVol"), 0, 3);
    fields->addWidget(maxVolume, 0, 4);
    QSpinBox *defaultVolume = spin("OrderDefaultVolume");
    defaultVolume->setAccessibleName(QStringLiteral("默认数量"));
    fields->addWidget(label(QStringLiteral("默认数量"), "lblDefaultVolume"), 1, 3);
    fields->addWidget(defaultVolume, 1, 4);
    // Built directly, not through spin(), so the spins() loops in fill and values never touch it.
    // Its value moves as text through the spin box's inner line edit, which fill writes, values
    // reads and wireRules trims on every change.
    m_lockTime = new QSpinBox;
    m_lockTime->setObjectName(QStringLiteral("spndtLockTime"));
    m_lockTime->setAccessibleName(QStringLiteral("锁屏时间"));
    m_lockTime->setRange(0, 1000000);
    m_lockTimeEdit = m_lockTime->findChild<QLineEdit *>();
    m_controls.insert(m_lockTime->objectName(), m_lockTime);
    fields->addWidget(label(QStringLiteral("锁屏时间"), "lblLockTime"), 2, 3);
    fields->addWidget(m_lockTime, 2, 4);
    fields->addWidget(label(QStringLiteral("分")), 2, 5);
    // Column 2 stays empty as a gap of at least 16 pixels between the notice pairs and the volume
    // pairs. Columns 1 and 4 take the extra width.
    fields->setColumnMinimumWidth(2, 16);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);
    right->addStretch(1);

    page->addLayout(left, 0, 0);
    page->addLayout(right, 0, 1);
    page->addLayout(fields, 1, 0, 1, 2);
    auto *switches = new QGridLayout;
    switches->setSpacing(2);
    switches->addWidget(check("chkSpecify"), 0, 0);
    switches->addWidget(check("chkbxIschangeOrder"), 0, 1);
    switches->addWidget(check("chckbxCheckVersion"), 0, 2);
    switches->addWidget(check("chkFundFilter"), 1, 0);
    switches->addWidget(check("chckbxWrirtLogFile"), 1, 1);
    page->addLayout(switches, 2, 0, 1, 2);
    // Extra width is split 3:2 between the left and right columns.
    page->setColumnStretch(0, 3);
    page->setColumnStretch(1, 2);
    return m_general;
}

QWidget *TfrmSetShortKey::buildHotKeys()
{
    // Kept so pageChanged can recognise this page and show its hint.
    m_hotKeyPage = newPage();
    auto *page = new QGridLayout(m_hotKeyPage);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(6);
    QFont keyFont(QStringLiteral("Arial"));
    keyFont.setPixelSize(12);

    // Builds one group of key-capture boxes for key indices first through last inclusive, so each
    // range must be contiguous in SettingsForm's key numbering. Each key takes two grid columns, a
    // label and the capture box. For example, with 2 per row, the key 3 places after first goes to
    // row 1, label column 2 and box column 3.
    const auto keyGroup = [&](const QString &title, int first, int last, int columns) {
        QGroupBox *box = group(title);
        QGridLayout *grid = tightGrid(box);
        grid->setVerticalSpacing(4);
        for (int key = first; key <= last; ++key) {
            const SettingsForm::KeyBox &entry = SettingsForm::keyBoxes()[key];
            auto *capture = new THotAllKey;
            capture->setObjectName(QLatin1String(entry.name));
            capture->setAccessibleName(QString::fromUtf8(entry.label));
            capture->memo()->setAccessibleName(QString::fromUtf8(entry.label));
            capture->setFont(keyFont);
            capture->memo()->setFont(keyFont);
            capture->setAlignment(Qt::AlignCenter);
            capture->setIgnoreKeypad(true);
            capture->setFixedWidth(66);
            // m_keys is indexed by the SettingsForm key index. fill, values and keyCaptured loop
            // over every index below HotKeyCount, so the four ranges below must create every one
            // of them.
            m_keys[key] = capture;
            m_controls.insert(capture->objectName(), capture);
            const int index = key - first;
            const int row = index / columns;
            const int column = (index % columns) * 2;
            grid->addWidget(label(QString::fromUtf8(entry.label)), row, column);
            grid->addWidget(capture, row, column + 1);
            // Entering a box saves the key it showed before editing. keyCaptured restores that key
            // if the new one clashes. A single member holds it, so only the box entered last is
            // remembered.
            connect(capture, &THotAllKey::entered, this,
                    [this, capture] { m_rememberedKey = capture->hotkey(); });
            connect(capture, &THotAllKey::changed, this, [this, key] { keyCaptured(key); });
        }
        return box;
    };
    page->addWidget(
        keyGroup(QStringLiteral("快速下单"), SettingsForm::SPriceBuy, SettingsForm::NPriceSale, 2),
        0, 0);
    page->addWidget(keyGroup(QStringLiteral("快速撤单"), SettingsForm::CancelSelected,
                             SettingsForm::CancelLast, 2),
                    1, 0);
    page->addWidget(
        keyGroup(QStringLiteral("买卖/开平"), SettingsForm::Buy, SettingsForm::CloseToday, 2), 0,
        1);
    page->addWidget(keyGroup(QStringLiteral("显示列表"), SettingsForm::TabNotTrade,
                             SettingsForm::TabNotTradeProcess, 2),
                    1, 1);
    page->addWidget(check("chkLockOrderWhenFast"), 2, 0, 1, 2);
    // The empty stretch row keeps the groups at the top of the page.
    page->setRowStretch(3, 1);
    return m_hotKeyPage;
}

// Builds the loss group and then the profit group from the same pattern. Control names are made
// from the prefix, for example "SedtLossPoint3" and "chKProfit2". applyStopChains and wireRules
// rebuild these same names, so any renaming must be done in all three places.
QWidget *TfrmSetShortKey::buildLossProfit()
{
    QWidget *widget = newPage();
    auto *page = new QVBoxLayout(widget);
    page->addWidget(check("chkLossProfitActive"));
    for (const bool loss : {true, false}) {
        const char *prefix = loss ? "Loss" : "Profit";
        QGroupBox *box = group(loss ? QStringLiteral("止损") : QStringLiteral("止盈"));
        QGridLayout *grid = tightGrid(box);
        QComboBox *type = combo(loss ? "cmbLossType" : "cmbProfitType");
        QComboBox *flag = combo(loss ? "cmbLossFlag" : "cmbProfitFlag");
        type->setAccessibleName(QStringLiteral("价格类型"));
        flag->setAccessibleName(QStringLiteral("下单价格"));
        // Points 1 to 4 are, in order, the count, the adjustment, the cancel seconds and the
        // spread. The layout below places them by this index.
        QSpinBox *points[4];
        for (int i = 0; i < 4; ++i)
            points[i] = spin(
                (QByteArray("Sedt") + prefix + "Point" + QByteArray::number(i + 1)).constData());
        points[0]->setAccessibleName(QStringLiteral("连续笔数"));
        points[1]->setAccessibleName(QStringLiteral("调整价位"));
        points[2]->setAccessibleName(QStringLiteral("撤单秒数"));
        points[3]->setAccessibleName(QStringLiteral("价差价位"));
        grid->addWidget(type, 0, 0);
        grid->addWidget(label(QStringLiteral("连续")), 0, 1);
        grid->addWidget(points[0], 0, 2);
        grid->addWidget(label(loss ? QStringLiteral("笔达到或超过止损价时，触发止损")
                                   : QStringLiteral("笔达到或超过止盈价时，触发止盈")),
                        0, 3);
        grid->addWidget(label(loss ? QStringLiteral("止损时以") : QStringLiteral("止盈时以")), 1,
                        0);
        grid->addWidget(flag, 1, 1);
        grid->addWidget(label(QStringLiteral("调整")), 1, 2);
        grid->addWidget(points[1], 1, 3);
        grid->addWidget(label(QStringLiteral("个价位下单")), 1, 4);
        const QByteArray chk = QByteArray("chK") + prefix;
        grid->addWidget(check((chk + "1").constData()), 2, 0);
        grid->addWidget(points[2], 2, 1);
        grid->addWidget(label(QStringLiteral("秒内未成交的则撤单")), 2, 2);
        grid->addWidget(check((chk + "2").constData()), 2, 3);
        grid->addWidget(check((chk + "3").constData()), 3, 0, 1, 3);
        grid->addWidget(points[3], 3, 3);
        grid->addWidget(label(QStringLiteral("个价位")), 3, 4);
        page->addWidget(box);
    }
    page->addStretch(1);
    return widget;
}

// Stacks the refer, quote, position/backhand and clear groups in one column. m_advanced is kept
// for the tip filter.
QWidget *TfrmSetShortKey::buildAdvanced()
{
    m_advanced = newPage();
    auto *page = new QGridLayout(m_advanced);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(3);

    QGroupBox *refer = group(QStringLiteral("参照户参数设置"));
    QGridLayout *referGrid = tightGrid(refer);
    referGrid->addWidget(check("chbReferHighLight"), 0, 0);
    auto *colour = new QHBoxLayout;
    colour->addWidget(label(QStringLiteral("高亮显示颜色"), "lblReferColour"));
    // Sets m_colour, which the next lines add to the layout.
    buildColourBox();
    colour->addWidget(m_colour);
    colour->addStretch(1);
    referGrid->addLayout(colour, 0, 1);
    referGrid->addWidget(check("chbFillGroupByRefer"), 1, 0);
    referGrid->addWidget(check("chbFillAccountByRefer"), 1, 1);

    QGroupBox *quote = group(QString());
    QGridLayout *quoteGrid = tightGrid(quote);
    quoteGrid->addWidget(check("CkBxIsSupportMouseDbQuoteOrder"), 0, 0);
    quoteGrid->addWidget(check("chkbxConfirmBeforeMouseDbQuoteOrder"), 0, 1);
    QGroupBox *quoteDirection = radios(&V::quoteDoubleClickDirection, 1);
    // The check box goes to column 1 of the one-column direction grid, beside the first radio
    // button.
    static_cast<QGridLayout *>(quoteDirection->layout())->addWidget(check("chkbxCtrl"), 0, 1);
    quoteGrid->addWidget(quoteDirection, 1, 0, 1, 2);
    quoteGrid->setColumnStretch(1, 1);
    QGroupBox *quoteOffset = radios(&V::quoteDoubleClickOffset, 2);
    auto *marketBatch = new QHBoxLayout;
    marketBatch->addWidget(label(QStringLiteral("双击行情批量下单时处理方式")));
    marketBatch->addWidget(check("chkMarketNoOpen"));
    marketBatch->addWidget(check("chkMarketClose"));
    marketBatch->addStretch(1);
    // The batch line goes to row 1 of the offset group's grid, spanning both columns.
    static_cast<QGridLayout *>(quoteOffset->layout())->addLayout(marketBatch, 1, 0, 1, 2);
    quoteGrid->addWidget(quoteOffset, 2, 0, 1, 2);

    QGroupBox *position = group(QString());
    QGridLayout *positionGrid = tightGrid(position);
    positionGrid->addWidget(check("chkxIsSupportMouseDbPosOrder"), 0, 0);
    positionGrid->addWidget(check("chkbConfirmBeforeMouseDbPosOrder"), 0, 1);
    positionGrid->addWidget(radios(&V::positionOrderPrice, 2), 1, 0, 1, 2);

    QGroupBox *backhand = group(QString());
    QGridLayout *backhandGrid = tightGrid(backhand);
    backhandGrid->addWidget(check("chkBackHand"), 0, 0);
    backhandGrid->addWidget(check("chkConfirmBackHand"), 0, 1);
    backhandGrid->addWidget(radios(&V::backHandPrice, 2), 1, 0, 1, 2);

    QGroupBox *clear = group(QString());
    QGridLayout *clearGrid = tightGrid(clear);
    clearGrid->addWidget(check("chbCleanAll"), 0, 0);
    clearGrid->addWidget(radios(&V::clearWay, 1), 1, 0);
    clearGrid->addWidget(radios(&V::clearPrice, 1), 1, 1);

    auto *sides = new QHBoxLayout;
    sides->addWidget(position);
    sides->addWidget(backhand);
    page->addWidget(refer, 0, 0);
    page->addWidget(quote, 1, 0);
    page->addLayout(sides, 2, 0);
    page->addWidget(clear, 3, 0);
    page->setRowStretch(4, 1);
    return m_advanced;
}

// Holds order splitting, panel style, volume rounding and the cancel-filter and data-shown
// options.
QWidget *TfrmSetShortKey::buildOther()
{
    QWidget *widget = newPage();
    auto *page = new QVBoxLayout(widget);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(4);

    QGroupBox *split = group(QString());
    QGridLayout *splitGrid = tightGrid(split);
    splitGrid->addWidget(check("chkOrderSplit"), 0, 0, 1, 4);
    // The radio buttons go straight into splitGrid, one per row from row 1, so the return value is
    // nullptr and is not used.
    radios(&V::splitWay, 1, splitGrid, 1);
    // Free-text edits, not spin boxes. Their text is stored as is in splitVolume and splitTimes.
    m_stroke = new QLineEdit;
    m_stroke->setObjectName(QStringLiteral("edtStroke"));
    m_stroke->setAccessibleName(QStringLiteral("手逐笔下单"));
    m_frequency = new QLineEdit;
    m_frequency->setObjectName(QStringLiteral("edtFrequency"));
    m_frequency->setAccessibleName(QStringLiteral("次下单"));
    for (QLineEdit *edit : {m_stroke, m_frequency}) {
        edit->setFixedWidth(60);
        EditBehaviours::SetNumericFilter(edit, 1);
    }
    // The two edits sit in column 1 of rows 1 and 2, beside the first two split radio buttons.
    splitGrid->addWidget(m_stroke, 1, 1);
    splitGrid->addWidget(label(QStringLiteral("手逐笔下单"), "lblVolume"), 1, 2);
    splitGrid->addWidget(m_frequency, 2, 1);
    splitGrid->addWidget(label(QStringLiteral("次下单"), "lblFrequency"), 2, 2);
    splitGrid->setColumnStretch(3, 1);
    page->addWidget(split);
    page->addWidget(radios(&V::panelStyle, 3));
    page->addWidget(radios(&V::volumeRounding, 2));
    page->addWidget(check("chkpriceTick"));
    page->addWidget(check("chkmarketPrice"));

    QGroupBox *filter = group(QString());
    QGridLayout *filterGrid = tightGrid(filter);
    filterGrid->addWidget(check("chkCancelFilter"), 0, 0, 1, 2);
    filterGrid->addWidget(check("chkRate"), 1, 0);
    filterGrid->addWidget(check("chkCtrl"), 1, 1);
    filterGrid->addWidget(check("chkInstrument"), 2, 0);
    filterGrid->addWidget(radios(&V::dataShown, 2), 3, 0, 1, 2);
    QGroupBox *custom = group(QStringLiteral("自定义选项"));
    QGridLayout *customGrid = tightGrid(custom);
    customGrid->addWidget(check("chkShowOpen"), 0, 0);
    customGrid->addWidget(check("chkShowClose"), 0, 1);
    filterGrid->addWidget(custom, 4, 0, 1, 2);
    page->addWidget(filter);
    page->addStretch(1);
    return widget;
}

// The pre-trade limits: each a switch and its figure, checked per account for every order.
QWidget *TfrmSetShortKey::buildRisk()
{
    QWidget *widget = newPage();
    auto *page = new QVBoxLayout(widget);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(4);

    QGroupBox *limits = group(QStringLiteral("下单前风控检查 (每个账户单独计算)"));
    QGridLayout *grid = tightGrid(limits);
    // Each row is a switch name, a spin-box name, a caption and a unit text, laid out as one grid
    // row in columns 0 to 3.
    const struct
    {
        const char *check;
        const char *spin;
        const char *caption;
        const char *unit;
    } rows[] = {
        {"chkRiskMaxLots", "spnRiskMaxLots", "最大手数", "手, 超过则拒绝"},
        {"chkRiskOrderRate", "spnRiskOrderRate", "每秒最多笔数", "笔, 超过则拒绝"},
        {"chkRiskDuplicate", "spnRiskDuplicateMs", "重复判定毫秒数", "毫秒内相同委托需确认"},
        {"chkRiskPriceBand", "spnRiskPriceBand", "偏离价位数", "个价位以外需确认"},
    };
    int row = 0;
    for (const auto &entry : rows) {
        grid->addWidget(check(entry.check), row, 0);
        QSpinBox *figure = spin(entry.spin);
        figure->setAccessibleName(QString::fromUtf8(entry.caption));
        grid->addWidget(label(QString::fromUtf8(entry.caption)), row, 1);
        grid->addWidget(figure, row, 2);
        grid->addWidget(label(QString::fromUtf8(entry.unit)), row++, 3);
    }
    grid->setColumnStretch(3, 1);
    page->addWidget(limits);
    page->addWidget(label(
        QStringLiteral("自动发出的委托(条件单触发、追单)无法确认, 需确认的情况一律不发出。")));
    page->addStretch(1);
    return widget;
}

QWidget *TfrmSetShortKey::buildBottomBar()
{
    // The fixed height keeps the dialog from resizing when tip lines are shown or hidden.
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("pnlBottom"));
    bar->setFixedHeight(35);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 2);
    m_tipIcon = new QLabel;
    m_tipIcon->setObjectName(QStringLiteral("imgTips"));
    m_tipIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    m_tip1 = label(QString(), "lblTips1");
    m_tip2 = label(QString(), "lblTips2");
    for (QLabel *tip : {m_tip1, m_tip2}) {
        tip->setStyleSheet(QStringLiteral("color: #0000c0;"));
        // The tips start hidden and appear only through showTip or pageChanged.
        tip->hide();
    }
    m_tipIcon->hide();
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(m_tip1);
    lines->addWidget(m_tip2);
    row->addWidget(m_tipIcon);
    row->addLayout(lines, 1);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"));
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(QStringLiteral("确定"));
    // As the default button, Enter accepts the dialog. The caller then reads values().
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAccessibleName(QStringLiteral("取消"));
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

void TfrmSetShortKey::buildColourBox()
{
    // Each colour row carries its BGR value as item data. The "自定义..." row added last has none.
    m_colour = new QComboBox;
    m_colour->setObjectName(QStringLiteral("chbColorHighLight"));
    m_colour->setAccessibleName(QStringLiteral("高亮显示颜色"));
    m_colour->setIconSize(QSize(16, 12));
    for (const NamedColour &colour : kColours)
        m_colour->addItem(swatch(colour.bgr), QString::fromUtf8(colour.name), colour.bgr);
    m_colour->addItem(QStringLiteral("自定义..."));
    m_controls.insert(m_colour->objectName(), m_colour);
    // activated fires only on user choice, so fill's setCurrentIndex never opens the colour
    // dialog. Picking the last row opens the picker. Any other row becomes m_colourIndex, which
    // values() reads instead of the current index.
    connect(m_colour, &QComboBox::activated, this, [this](int index) {
        if (index == m_colour->count() - 1)
            chooseCustomColour();
        else
            m_colourIndex = index;
    });
}

void TfrmSetShortKey::chooseCustomColour()
{
    // The picker starts from the last real colour choice, not from the "自定义..." row that is now
    // current.
    const QColor start = QuoteStyleSet::FromBgr(m_colour->itemData(m_colourIndex).toInt());
    const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("颜色"));
    // An invalid colour means the picker was cancelled. The box goes back to the previous choice,
    // so it does not stay on the "自定义..." row.
    if (!chosen.isValid()) {
        m_colour->setCurrentIndex(m_colourIndex);
        return;
    }
    const int bgr = QuoteStyleSet::ToBgr(chosen);
    // Reuses the marked custom row if there is one. Otherwise a new row is inserted just before
    // "自定义...", which stays last.
    int custom = m_colour->findData(true, CustomColourRole);
    if (custom < 0) {
        custom = m_colour->count() - 1;
        m_colour->insertItem(custom, QString());
        m_colour->setItemData(custom, true, CustomColourRole);
    }
    m_colour->setItemIcon(custom, swatch(bgr));
    // QColor::name() gives "#rrggbb", so mid(1) drops the '#' before upper-casing. For example,
    // pure red shows as "自定义 #FF0000".
    m_colour->setItemText(custom, QStringLiteral("自定义 #%1").arg(chosen.name().mid(1).toUpper()));
    m_colour->setItemData(custom, bgr);
    m_colour->setCurrentIndex(custom);
    m_colourIndex = custom;
}

// --- Values -----------------------------------------------------------------------------

void TfrmSetShortKey::fill(const SettingsFormValues &v)
{
    // Each descriptor holds a pointer to a member of SettingsFormValues, so v.*entry.value reads
    // the field that belongs to that control.
    for (const SettingsForm::CheckBox &entry : SettingsForm::checkBoxes())
        static_cast<QCheckBox *>(m_controls.value(QLatin1String(entry.name)))
            ->setChecked(v.*entry.value);
    for (const SettingsForm::RadioGroup &entry : SettingsForm::radioGroups()) {
        QButtonGroup *group = buttons(entry.choice);
        // button() gives null for an id with no button. The group is then cleared, and values()
        // later reads checkedId() as -1.
        if (QAbstractButton *chosen = group->button(v.*entry.choice)) {
            chosen->setChecked(true);
        } else {
            // An exclusive group will not let its checked button be unchecked, so exclusivity is
            // switched off while clearing and restored afterwards.
            group->setExclusive(false);
            for (QAbstractButton *button : group->buttons())
                button->setChecked(false);
            group->setExclusive(true);
        }
    }
    for (const SettingsForm::Combo &entry : SettingsForm::combos())
        static_cast<QComboBox *>(m_controls.value(QLatin1String(entry.name)))
            ->setCurrentIndex(v.*entry.index);
    for (const SettingsForm::Spin &entry : SettingsForm::spins())
        static_cast<QSpinBox *>(m_controls.value(QLatin1String(entry.name)))
            ->setValue(v.*entry.value);
    m_lockTimeEdit->setText(v.lockTime);
    m_stroke->setText(v.splitVolume);
    m_frequency->setText(v.splitTimes);
    for (int box = 0; box < SettingsForm::HotKeyCount; ++box) {
        // the designed key first: a stored value the box cannot show leaves it there
        m_keys[box]->setHotkey(SettingsForm::keyBoxes()[box].designed);
        m_keys[box]->setHotkey(v.keys[box]);
    }
    // findData searches the BGR values in Qt::UserRole. A colour not in the list gets a marked
    // custom row inserted before the last "自定义..." row and is selected, as in chooseCustomColour.
    int colour = m_colour->findData(v.referColour);
    if (colour < 0 || colour == m_colour->count() - 1) {
        colour = m_colour->count() - 1;
        m_colour->insertItem(
            colour, swatch(v.referColour),
            QStringLiteral("自定义 #%1")
                .arg(QuoteStyleSet::FromBgr(v.referColour).name().mid(1).toUpper()),
            v.referColour);
        m_colour->setItemData(colour, true, CustomColourRole);
    }
    m_colour->setCurrentIndex(colour);
    m_colourIndex = colour;
}

SettingsFormValues TfrmSetShortKey::values() const
{
    // Starting from the loaded copy carries over any fields no control edits. A radio group with
    // nothing checked yields -1.
    SettingsFormValues v = m_loaded;
    for (const SettingsForm::CheckBox &entry : SettingsForm::checkBoxes())
        v.*entry.value =
            static_cast<QCheckBox *>(m_controls.value(QLatin1String(entry.name)))->isChecked();
    for (const SettingsForm::RadioGroup &entry : SettingsForm::radioGroups())
        v.*entry.choice = buttons(entry.choice)->checkedId();
    for (const SettingsForm::Combo &entry : SettingsForm::combos())
        v.*entry.index =
            static_cast<QComboBox *>(m_controls.value(QLatin1String(entry.name)))->currentIndex();
    for (const SettingsForm::Spin &entry : SettingsForm::spins())
        v.*entry.value =
            static_cast<QSpinBox *>(m_controls.value(QLatin1String(entry.name)))->value();
    v.lockTime = m_lockTimeEdit->text();
    v.splitVolume = m_stroke->text();
    v.splitTimes = m_frequency->text();
    for (int box = 0; box < SettingsForm::HotKeyCount; ++box)
        v.keys[box] = m_keys[box]->hotkey();
    // Reads the row of the last real colour choice, never the "自定义..." row.
    v.referColour = m_colour->itemData(m_colourIndex).toInt();
    return v;
}

// --- Rules ------------------------------------------------------------------------------

void TfrmSetShortKey::wireRules()
{
    // Looks up a registered control as a button, for its clicked and toggled signals.
    const auto box = [this](const char *name) {
        return static_cast<QAbstractButton *>(m_controls.value(QLatin1String(name)));
    };
    // 快捷键下单开平方向 and its batch boxes
    connect(buttons(&V::fastKeyOffset), &QButtonGroup::idClicked, this,
            &TfrmSetShortKey::applyFastBatchRule);
    // clicked fires only on user action. The box's own tick feeds batchBoxesEnabled, so clicking
    // it re-runs the rule.
    connect(box("chkNoOpen"), &QAbstractButton::clicked, this,
            &TfrmSetShortKey::applyFastBatchRule);
    // Each rule is applied once after wiring, so the enabled states match the values fill just
    // loaded.
    applyFastBatchRule();

    // 双击行情下单时开平方向: opened from the single-click offset choice, then its own
    connect(buttons(&V::quoteDoubleClickOffset), &QButtonGroup::idClicked, this,
            [this](int id) { applyMarketBatchRule(id == 1); });
    // The current enabled state of chkMarketNoOpen is passed as the autoOffset flag, so a click
    // keeps the last offset decision and only changes the box's own tick.
    connect(box("chkMarketNoOpen"), &QAbstractButton::clicked, this, [this] {
        applyMarketBatchRule(m_controls.value(QStringLiteral("chkMarketNoOpen"))->isEnabled());
    });
    // The initial decision comes from the loaded quoteOffset value. Later, the double-click offset
    // group's id 1 decides.
    applyMarketBatchRule(m_loaded.quoteOffset == 1);

    // 数据的显示方式 and its custom options
    connect(buttons(&V::dataShown), &QButtonGroup::idClicked, this, [this](int id) {
        auto *open = static_cast<QCheckBox *>(m_controls.value(QStringLiteral("chkShowOpen")));
        auto *close = static_cast<QCheckBox *>(m_controls.value(QStringLiteral("chkShowClose")));
        // Choosing id 1 with neither custom option ticked ticks the open option, so the custom
        // view starts with at least one option.
        if (id == 1 && !open->isChecked() && !close->isChecked())
            open->setChecked(true);
        applyDataShownRule();
    });
    for (const char *name : {"chkShowOpen", "chkShowClose"}) {
        auto *self = static_cast<QCheckBox *>(box(name));
        auto *other = static_cast<QCheckBox *>(
            box(qstrcmp(name, "chkShowOpen") == 0 ? "chkShowClose" : "chkShowOpen"));
        // The box takes whatever customOptionTicked returns from its new tick and the other box's
        // tick, so that function decides whether the click stands.
        connect(self, &QAbstractButton::clicked, this, [self, other](bool ticked) {
            self->setChecked(SettingsForm::customOptionTicked(ticked, other->isChecked()));
        });
    }
    applyDataShownRule();

    // the hidden page's stop chains
    for (const char *name :
         {"chKLoss1", "chKLoss2", "chKLoss3", "chKProfit1", "chKProfit2", "chKProfit3"})
        connect(box(name), &QAbstractButton::toggled, this, &TfrmSetShortKey::applyStopChains);
    // toggled, unlike clicked, also fires for programmatic setChecked calls, so a chain box
    // changed by code still updates the boxes below it.
    applyStopChains();

    // the lock time field is cut back on every change
    connect(m_lockTimeEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Setting the trimmed text fires textChanged again. The second call finds the text already
        // trimmed and returns, which ends the recursion. The cursor is moved to the end of the
        // trimmed text.
        const QString fixed = SettingsForm::lockTimeText(text);
        if (fixed == text)
            return;
        m_lockTimeEdit->setText(fixed);
        m_lockTimeEdit->setCursorPosition(int(fixed.size()));
    });
}

// Id 1 of the fast-key offset group, together with chkNoOpen's tick, decides through
// batchBoxesEnabled whether chkNoOpen and chkClose are enabled.
void TfrmSetShortKey::applyFastBatchRule()
{
    QWidget *noOpen = m_controls.value(QStringLiteral("chkNoOpen"));
    const auto [noOpenOn, closeOn] =
        SettingsForm::batchBoxesEnabled(buttons(&V::fastKeyOffset)->checkedId() == 1,
                                        static_cast<QCheckBox *>(noOpen)->isChecked());
    noOpen->setEnabled(noOpenOn);
    m_controls.value(QStringLiteral("chkClose"))->setEnabled(closeOn);
}

// Enables the market batch boxes from the given flag and chkMarketNoOpen's tick, through the same
// batchBoxesEnabled rule as the fast-key boxes.
void TfrmSetShortKey::applyMarketBatchRule(bool autoOffset)
{
    auto *noOpen = static_cast<QCheckBox *>(m_controls.value(QStringLiteral("chkMarketNoOpen")));
    const auto [noOpenOn, closeOn] =
        SettingsForm::batchBoxesEnabled(autoOffset, noOpen->isChecked());
    noOpen->setEnabled(noOpenOn);
    m_controls.value(QStringLiteral("chkMarketClose"))->setEnabled(closeOn);
}

void TfrmSetShortKey::applyDataShownRule()
{
    // Only id 0 disables the custom options. Any other id, including -1 when nothing is checked,
    // enables them.
    const bool custom = buttons(&V::dataShown)->checkedId() != 0;
    for (const char *name : {"chkShowOpen", "chkShowClose"})
        m_controls.value(QLatin1String(name))->setEnabled(custom);
}

void TfrmSetShortKey::applyStopChains()
{
    for (const char *prefix : {"Loss", "Profit"}) {
        // Builds a control name from its parts, for example ("Sedt", "Point", 3) with the "Loss"
        // prefix gives "SedtLossPoint3".
        const auto control = [this, prefix](const char *before, const char *after, int number) {
            return m_controls.value(QLatin1String(before) + QLatin1String(prefix) +
                                    QLatin1String(after) + QString::number(number));
        };
        const auto ticked = [&](int number) {
            return static_cast<QCheckBox *>(control("chK", "", number))->isChecked();
        };
        // on[0] enables the second box and the third spin, on[1] the third box, and on[2] the
        // fourth spin.
        const std::array<bool, 3> on =
            SettingsForm::stopChainEnabled(ticked(1), ticked(2), ticked(3));
        control("chK", "", 2)->setEnabled(on[0]);
        control("Sedt", "Point", 3)->setEnabled(on[0]);
        control("chK", "", 3)->setEnabled(on[1]);
        control("Sedt", "Point", 4)->setEnabled(on[2]);
    }
}

// Copies every box's current key and asks duplicateOf whether another box already holds the key
// just captured. If one does, the box gets back the key saved when it was entered.
void TfrmSetShortKey::keyCaptured(int box)
{
    std::array<int, SettingsForm::HotKeyCount> keys{};
    for (int i = 0; i < SettingsForm::HotKeyCount; ++i)
        keys[i] = m_keys[i]->hotkey();
    if (SettingsForm::duplicateOf(keys, box, keys[box]) >= 0)
        m_keys[box]->setHotkey(m_rememberedKey);
}

// --- Tips -------------------------------------------------------------------------------

bool TfrmSetShortKey::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a registered control shows its tip by object name. MouseMove on either tracked page
    // hides the tip only when childAt finds no child under the cursor, that is, over bare
    // background. The event is always passed on, so the filter never consumes it.
    if (event->type() == QEvent::Enter && watched != m_general && watched != m_advanced) {
        showTip(watched->objectName());
    } else if (event->type() == QEvent::MouseMove &&
               (watched == m_general || watched == m_advanced)) {
        auto *page = static_cast<QWidget *>(watched);
        const auto *move = static_cast<QMouseEvent *>(event);
        if (!page->childAt(move->position().toPoint()))
            hideTip();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSetShortKey::showTip(const QString &control)
{
    // An unknown name leaves whatever tip is shown unchanged.
    const SettingsTips::Tip *tip = SettingsTips::find(control);
    if (!tip)
        return;
    m_tipIcon->show();
    m_tip1->setText(QString::fromUtf8(tip->first));
    m_tip1->show();
    m_tip2->setText(QString::fromUtf8(tip->second));
    // The second line is shown only when its text is not empty.
    m_tip2->setVisible(tip->second[0] != '\0');
}

void TfrmSetShortKey::hideTip()
{
    m_tipIcon->hide();
    m_tip1->hide();
    m_tip2->hide();
}

void TfrmSetShortKey::pageChanged(int index)
{
    // The page widget is compared, not the index, so the check survives a change in tab order.
    // Only the hot-key page shows the icon, while every page shows its hint on the first line.
    const bool hotKeys = m_pages->widget(index) == m_hotKeyPage;
    m_tipIcon->setVisible(hotKeys);
    m_tip1->setText(SettingsTips::pageHint(hotKeys));
    m_tip1->show();
    m_tip2->hide();
}

} // namespace velmora
