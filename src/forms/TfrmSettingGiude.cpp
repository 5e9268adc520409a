/*
 * Builds the quick setup wizard: a blue banner with the step's title, a page stack and a button
 * bar, with one page per step except step 2, which has a professional and a classical layout page.
 * Every control only forwards its choice to m_guide and then calls showStep, which rereads the
 * step, families, layouts and panel style from m_guide and brings the page, title, frame colours,
 * radio checks and previews in line with them. The four check boxes are the exception: their state
 * stays in the boxes until guide() copies it into a copy of m_guide. All pages must exist before
 * the first showStep, which dereferences every radio, frame and preview.
 */
#include "forms/TfrmSettingGiude.h"

#include "forms/LayoutTemplates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The preview label's fixed size; setScaledContents stretches whatever template picture
// LayoutTemplates returns to fit it.
constexpr int PreviewWidth = 403;
constexpr int PreviewHeight = 284;

// Row of m_layouts, m_panelStyles and m_previews for a family: Classical is 1, Professional and
// any other value 0.
int familyIndex(SettingGuide::Family family)
{
    return family == SettingGuide::Family::Classical ? 1 : 0;
}

// Every wizard text line gets the same object name, lblGuideText; unlike the other controls they
// are not told apart by name.
QLabel *textLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblGuideText"));
    return label;
}

} // namespace

TfrmSettingGiude::TfrmSettingGiude(const QString &welcomePicture, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSettingGiude"));
    setWindowTitle(QStringLiteral("快速设置向导"));
    // The picture on the welcome page is stretched to 605 wide so it spans this fixed width.
    setFixedSize(605, 412);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("pnlBanner"));
    m_banner->setFixedHeight(64);
    // Without auto fill the Window colour set next would not be painted behind the title.
    m_banner->setAutoFillBackground(true);
    QPalette bannerColours = m_banner->palette();
    bannerColours.setColor(QPalette::Window, QColor(0x1F, 0x4E, 0x8C));
    m_banner->setPalette(bannerColours);
    m_title = new QLabel(m_banner);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: white"));
    auto *bannerLayout = new QHBoxLayout(m_banner);
    bannerLayout->setContentsMargins(16, 0, 0, 0);
    bannerLayout->addWidget(m_title);
    layout->addWidget(m_banner);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcGuide"));
    auto *welcome = new QLabel(m_pages);
    welcome->setObjectName(QStringLiteral("imgWelcome"));
    welcome->setAlignment(Qt::AlignCenter);
    // A missing file takes the text branch; a file that exists but does not load gives a null
    // pixmap and so an empty label.
    if (QFile::exists(welcomePicture)) {
        welcome->setPixmap(QPixmap(welcomePicture)
                               .scaled(605, 348, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        // no dealer's picture: say what the steps are for
        welcome->setTextFormat(Qt::RichText);
        welcome->setWordWrap(true);
        welcome->setContentsMargins(40, 0, 40, 0);
        welcome->setText(QStringLiteral(
            "<h2>欢迎使用快速设置向导</h2>"
            "<p>接下来的几步为您选择:</p>"
            "<p>1. 软件风格和界面布局(专业风格、传统风格各三种), 以及下单板的样式;</p>"
            "<p>2. 撤单前确认和持仓双击下单;</p>"
            "<p>3. 快速改单和鼠标双击撤单。</p>"
            "<p>点击【下一步】开始; 点击【完成】采用专业风格一和当前选项; "
            "点击【取消】保持现有设置。以后可在菜单【系统设置】中再次打开本向导。</p>"));
    }
    welcome->setAccessibleName(QStringLiteral("欢迎使用快速设置向导"));
    m_welcome = welcome;
    // The welcome page is added first, so the stack starts on it; the other pages are shown by
    // pointer in showStep, so their insertion order does not matter.
    m_pages->addWidget(m_welcome);
    m_stylePage = buildStylePage();
    m_proPage = buildLayoutPage(SettingGuide::Family::Professional, "tsStylePro",
                                QStringLiteral("专业风格"));
    m_classicalPage = buildLayoutPage(SettingGuide::Family::Classical, "tsStyleClassical",
                                      QStringLiteral("传统风格"));
    // The boxes are created without a parent; buildOptionPage reparents each onto its page.
    m_confirmCancel = new QCheckBox(QStringLiteral("撤单前确认"));
    m_confirmCancel->setObjectName(QStringLiteral("chkConfirmBeforeCancel"));
    m_positionOrder = new QCheckBox(QStringLiteral("持仓双击下单"));
    m_positionOrder->setObjectName(QStringLiteral("chkPositionDoubleClickOrder"));
    // Each inner list holds the text lines shown under the box at the same position in the box
    // list.
    m_doublePage = buildOptionPage(
        "tsDoubleOrder", {m_confirmCancel, m_positionOrder},
        {{QStringLiteral("为防止用户的误操作,在撤单前进行【撤单确认】."),
          QStringLiteral("你也可以在菜单【系统设置】→【参数设置】→【常规】中启用或禁用它,以及")},
         {QStringLiteral("双击持仓汇总时,可以实现快速下单"),
          QStringLiteral(
              "你也可以在菜单【系统设置】→【参数设置】→【高级配置】中启用或禁用它,以及")}});
    m_quickModify = new QCheckBox(QStringLiteral("快速改单功能"));
    m_quickModify->setObjectName(QStringLiteral("chkQuickModify"));
    m_doubleCancel = new QCheckBox(QStringLiteral("鼠标双击撤单"));
    m_doubleCancel->setObjectName(QStringLiteral("chkDoubleClickCancel"));
    const QString menuHint =
        QStringLiteral("你也可以在菜单【系统设置】→【参数设置】→【常规】中启用或禁用它");
    m_cancelPage = buildOptionPage(
        "tsCancelModify", {m_quickModify, m_doubleCancel},
        {{QStringLiteral("点击挂单或委托列表中挂单的\"委托价格\"和\"剩余数量\"时,可以实现改单"),
          menuHint},
         {QStringLiteral("双击挂单或委托列表中的挂单时,可以快速的实现撤单"), menuHint}});
    for (QWidget *page : {m_stylePage, m_proPage, m_classicalPage, m_doublePage, m_cancelPage})
        m_pages->addWidget(page);
    layout->addWidget(m_pages, 1);

    // The boxes start from m_guide's values; later clicks are not written back to m_guide, only
    // read by guide().
    m_confirmCancel->setChecked(m_guide.confirmBeforeCancel);
    m_positionOrder->setChecked(m_guide.positionDoubleClickOrder);
    m_quickModify->setChecked(m_guide.quickModify);
    m_doubleCancel->setChecked(m_guide.doubleClickCancel);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->addStretch(1);
    // The accessible name is the caption before the mnemonic, e.g. "取消(&C)" gives "取消"; a caption
    // without "(&" gives indexOf -1, and left(-1) keeps it whole. Auto default is off so Enter
    // does not press whichever bar button has focus.
    const auto button = [bar, barLayout](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption.left(caption.indexOf(QStringLiteral("(&"))));
        b->setAutoDefault(false);
        barLayout->addWidget(b);
        return b;
    };
    QPushButton *cancel = button("btnCancel", QStringLiteral("取消(&C)"));
    m_back = button("btnPrior", QStringLiteral("上一步(&P)"));
    m_next = button("btnNext", QStringLiteral("下一步(&N)"));
    QPushButton *finish = button("btnFinish", QStringLiteral("完成(&F)"));
    layout->addWidget(bar);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    // Back and next leave the bounds of the step to SettingGuide and only redraw afterwards.
    connect(m_back, &QPushButton::clicked, this, [this] {
        m_guide.back();
        showStep();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_guide.next();
        showStep();
    });
    // Sets the page, title, banner, buttons and checks from m_guide's initial state.
    showStep();
}

// Step 1: one frame per family with its radio button and description lines. The frames and lines
// carry the family as a "family" property and send their mouse presses through eventFilter, so a
// click anywhere in a frame chooses that family; the radio itself reports through its clicked
// signal.
QWidget *TfrmSettingGiude::buildStylePage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsStyle"));
    auto *layout = new QVBoxLayout(page);
    // Radios exclude each other automatically only among siblings of one parent, so this group is
    // what keeps a single family checked across the two frames.
    auto *families = new QButtonGroup(page);
    const auto choice = [this, page, layout,
                         families](const char *frameName, const char *radioName,
                                   const QString &caption, const QStringList &lines,
                                   SettingGuide::Family family, QRadioButton *&radio) {
        auto *frame = new QFrame(page);
        frame->setObjectName(QString::fromLatin1(frameName));
        frame->setFrameShape(QFrame::Box);
        // Auto fill lets the Window colour set in showStep paint the frame's background.
        frame->setAutoFillBackground(true);
        frame->setProperty("family", int(family));
        frame->installEventFilter(this);
        auto *frameLayout = new QVBoxLayout(frame);
        radio = new QRadioButton(caption, frame);
        radio->setObjectName(QString::fromLatin1(radioName));
        radio->setAccessibleName(caption);
        families->addButton(radio); // the two sit in frames of their own
        connect(radio, &QRadioButton::clicked, this, [this, family] { chooseFamily(family); });
        frameLayout->addWidget(radio);
        for (const QString &line : lines) {
            QLabel *label = textLine(line, frame);
            label->setProperty("family", int(family));
            label->installEventFilter(this);
            frameLayout->addWidget(label);
        }
        layout->addWidget(frame);
        return frame;
    };
    // Fills m_proChoice through the reference parameter; showStep checks it when Professional is
    // the chosen family.
    m_proFrame = choice("pnlStylePro", "rbStylePro", QStringLiteral("专业风格"),
                        {QStringLiteral("完整的界面信息,多样化的风格设置,资金/成交/"),
                         QStringLiteral("委托/持仓等信息一览无余,使之成为您的真正的"),
                         QStringLiteral("交易工具")},
                        SettingGuide::Family::Professional, m_proChoice);
    m_classicalFrame = choice("pnlStyleClassical", "rbStyleClassical", QStringLiteral("传统风格"),
                              {QStringLiteral("界面的设计风格与现有的国内流行的期货交易软件"),
                               QStringLiteral("基本相似,符合您的传统习惯")},
                              SettingGuide::Family::Classical, m_classicalChoice);
    layout->addStretch(1);
    return page;
}

// Step 2 for one family: three layout radios numbered 1 to 3, three panel style radios numbered 0
// to 2, and a preview, all stored in row familyIndex(family) for showStep. With name "tsStylePro"
// the second layout radio is named "tsStyleProLayout2" and the first panel style radio
// "tsStyleProPanelStyle0".
QWidget *TfrmSettingGiude::buildLayoutPage(SettingGuide::Family family, const char *name,
                                           const QString &prefix)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(page);
    auto *radios = new QVBoxLayout;
    const int index = familyIndex(family);
    const QString numbers[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    auto *layouts = new QButtonGroup(page);
    for (int i = 0; i < 3; ++i) {
        const QString caption = prefix + numbers[i];
        auto *radio = new QRadioButton(caption, page);
        radio->setObjectName(
            QStringLiteral("%1Layout%2").arg(QString::fromLatin1(name)).arg(i + 1));
        radio->setAccessibleName(caption);
        layouts->addButton(radio);
        // Layout numbers start at 1; showStep subtracts 1 to find the radio and treats 0 as none
        // chosen.
        connect(radio, &QRadioButton::clicked, this,
                [this, family, i] { chooseLayout(family, i + 1); });
        m_layouts[index][i] = radio;
        radios->addWidget(radio);
    }
    radios->addSpacing(12);
    // the order panel: the layout proposes one, the operator may take another
    auto *panelBox = new QGroupBox(QStringLiteral("下单板"), page);
    panelBox->setObjectName(QStringLiteral("%1PanelStyle").arg(QString::fromLatin1(name)));
    auto *panelLayout = new QVBoxLayout(panelBox);
    auto *panels = new QButtonGroup(panelBox);
    const QString panelCaptions[] = {QStringLiteral("横向下单板"), QStringLiteral("快速下单板"),
                                     QStringLiteral("快速下单板(竖)")};
    for (int style = 0; style < 3; ++style) {
        auto *radio = new QRadioButton(panelCaptions[style], panelBox);
        radio->setObjectName(
            QStringLiteral("%1PanelStyle%2").arg(QString::fromLatin1(name)).arg(style));
        radio->setAccessibleName(panelCaptions[style]);
        panels->addButton(radio);
        // The panel style is a single value in m_guide shared by both families, so showStep checks
        // the same style on both layout pages.
        connect(radio, &QRadioButton::clicked, this, [this, style] {
            m_guide.choosePanelStyle(style);
            showStep();
        });
        m_panelStyles[index][style] = radio;
        panelLayout->addWidget(radio);
    }
    radios->addWidget(panelBox);
    radios->addStretch(1);
    layout->addLayout(radios);
    auto *preview = new QLabel(page);
    preview->setObjectName(QStringLiteral("%1Preview").arg(QString::fromLatin1(name)));
    preview->setFixedSize(PreviewWidth, PreviewHeight);
    preview->setFrameShape(QFrame::Box);
    preview->setScaledContents(true);
    m_previews[index] = preview;
    layout->addWidget(preview);
    return page;
}

// Steps 3 and 4: each box followed by its indented text lines and a gap. texts needs at least as
// many entries as boxes, since texts[i] is read for every box.
QWidget *TfrmSettingGiude::buildOptionPage(const char *name, const QList<QCheckBox *> &boxes,
                                           const QList<QStringList> &texts)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        boxes[i]->setParent(page);
        boxes[i]->setAccessibleName(boxes[i]->text());
        layout->addWidget(boxes[i]);
        for (const QString &line : texts[i]) {
            QLabel *label = textLine(line, page);
            label->setIndent(20);
            layout->addWidget(label);
        }
        layout->addSpacing(12);
    }
    layout->addStretch(1);
    return page;
}

// Only the style page's frames and labels carry the "family" property, so any other object falls
// through to the base filter. Returning true consumes the press, so the label or frame never
// handles it itself.
bool TfrmSettingGiude::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->property("family").isValid()) {
        // The property holds the family as an int, set from int(family) when the page was built.
        chooseFamily(SettingGuide::Family(watched->property("family").toInt()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every choice goes to m_guide first; showStep then redraws from it.
void TfrmSettingGiude::chooseFamily(SettingGuide::Family family)
{
    m_guide.chooseFamily(family);
    showStep();
}

void TfrmSettingGiude::chooseLayout(SettingGuide::Family family, int number)
{
    m_guide.chooseLayout(family, number);
    showStep();
}

// Redraws everything from m_guide alone, so it gives the same result however often it is called.
void TfrmSettingGiude::showStep()
{
    const int step = m_guide.step();
    const SettingGuide::Family family = m_guide.finalFamily();
    // Step 0, the welcome page, has no banner and no back button; the last step has no next
    // button.
    m_banner->setVisible(step > 0);
    m_back->setVisible(step > 0);
    m_next->setVisible(step < SettingGuide::LastStep);
    // Indexed by step 0 to 4; step 2's title depends on the family, so its slot stays empty.
    static const QString titles[] = {QString(), QStringLiteral("选择软件风格"), QString(),
                                     QStringLiteral("双击下单功能选择"),
                                     QStringLiteral("快速撤单及改单功能")};
    m_title->setText(step == 2 ? (family == SettingGuide::Family::Classical
                                      ? QStringLiteral("传统风格界面布局选择")
                                      : QStringLiteral("专业风格界面布局选择"))
                               : titles[step]);
    // Step 0 and any step outside 1 to 4 show the welcome page.
    QWidget *page = m_welcome;
    switch (step) {
    case 1:
        page = m_stylePage;
        break;
    case 2:
        // The page follows finalFamily(), while the frame highlight below follows family().
        page = family == SettingGuide::Family::Classical ? m_classicalPage : m_proPage;
        break;
    case 3:
        page = m_doublePage;
        break;
    case 4:
        page = m_cancelPage;
        break;
    default:
        break;
    }
    m_pages->setCurrentWidget(page);

    // the chosen frame silver with red texts, the other button-face with black texts
    const SettingGuide::Family chosen = m_guide.family();
    for (QFrame *frame : {m_proFrame, m_classicalFrame}) {
        const bool on = SettingGuide::Family(frame->property("family").toInt()) == chosen;
        QPalette colours = frame->palette();
        colours.setColor(QPalette::Window,
                         on ? QColor(0xC0, 0xC0, 0xC0) : palette().color(QPalette::Button));
        const QColor text = on ? QColor(Qt::red) : QColor(Qt::black);
        colours.setColor(QPalette::WindowText, text);
        colours.setColor(QPalette::ButtonText, text);
        frame->setPalette(colours);
    }
    // exclusive groups: checking one unchecks the rest; nothing chosen yet leaves all unchecked
    if (chosen == SettingGuide::Family::Professional)
        m_proChoice->setChecked(true);
    else if (chosen == SettingGuide::Family::Classical)
        m_classicalChoice->setChecked(true);
    // Both families are brought in line, not only the page shown, so moving between families finds
    // the other page already set.
    for (SettingGuide::Family f :
         {SettingGuide::Family::Professional, SettingGuide::Family::Classical}) {
        const int index = familyIndex(f);
        const int number = m_guide.layout(f);
        // A layout of 0 means none chosen: no radio is checked and the preview keeps its previous
        // picture, empty at first.
        if (number > 0)
            m_layouts[index][number - 1]->setChecked(true);
        // panelStyle() indexes the three style radios directly, so it is expected in 0 to 2.
        m_panelStyles[index][m_guide.panelStyle()]->setChecked(true);
        if (number > 0) {
            const QString word = f == SettingGuide::Family::Classical ? QStringLiteral("CLASSICAL")
                                                                      : QStringLiteral("PRO");
            // The template name is the family word and the number, e.g. Classical layout 3 gives
            // "CLASSICAL3".
            m_previews[index]->setPixmap(LayoutTemplates::preview(word + QString::number(number)));
        }
    }
}

// Returns a copy of m_guide with the four boxes' current states read in; m_guide itself is left
// unchanged.
SettingGuide TfrmSettingGiude::guide() const
{
    SettingGuide result = m_guide;
    result.confirmBeforeCancel = m_confirmCancel->isChecked();
    result.positionDoubleClickOrder = m_positionOrder->isChecked();
    result.quickModify = m_quickModify->isChecked();
    result.doubleClickCancel = m_doubleCancel->isChecked();
    return result;
}

} // namespace velmora
