/*
 * Builds the quote-grid style dialog around a QuoteStyleEditorPlan, which holds every value the
 * dialog edits. Each user action takes the same path: a colour or font question, a preset choice
 * or a check box changes the plan, then showPlan() redraws every swatch, font caption, demo label
 * and the preview from the plan alone, so the widgets keep no state of their own. The preview is a
 * QTableView over a fixed demo model, painted by a Tcxgridex that gets the plan's style set. The
 * plan keeps colours as BGR values, and QuoteStyleSet::FromBgr and ToBgr convert them only at the
 * widgets.
 */
#include "forms/TfrmGridSetting.h"

#include "market/QuoteStyleSet.h"
#include "market/ui/Tcxgridex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

namespace velmora {

namespace {

// The preview's focused row, so the frame shows from the start.
constexpr int PreviewFocusRow = 2;

// setAutoDefault(false) keeps a focused button from becoming the dialog's default, so Enter does
// not open a colour or font question.
QPushButton *makeGridStyleButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

// Outlined, so a white or a face-coloured swatch still shows on the button.
QIcon outlinedSwatch(const QColor &colour)
{
    // A 14×14 pixmap filled with the colour. The rect is shrunk by one pixel right and bottom so
    // the one-pixel outline falls inside the pixmap.
    QPixmap pixmap(14, 14);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(QColor(Qt::darkGray));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

TfrmGridSetting::TfrmGridSetting(const MarketStyle &settings, QWidget *parent)
    : QDialog(parent), m_plan(settings)
{
    setObjectName(QStringLiteral("frmGridSetting"));
    setWindowTitle(QStringLiteral("行情列表风格设置"));
    // Installs the question functions before any button can be clicked; the empty functions are
    // handed to StyleQuestions::colourOrDialog and fontOrDialog, which choose what to use in their
    // place.
    setQuestions({}, {});

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcSetting"));
    m_pages->addTab(buildChangePage(), QStringLiteral("变动颜色"));
    m_pages->addTab(buildFontPage(), QStringLiteral("字体和颜色"));

    QPushButton *ok = makeGridStyleButton(QStringLiteral("确定(&O)"), "btnOK", this);
    QPushButton *cancel = makeGridStyleButton(QStringLiteral("取消(&C)"), "btnCancel", this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(620, 500);
    // Runs only after both pages exist, because showPlan() dereferences the check boxes, the
    // colour boxes, all three part groups and the preview grid.
    showPlan();
}

void TfrmGridSetting::setQuestions(ColourQuestion colour, FontQuestion font)
{
    m_askColour = StyleQuestions::colourOrDialog(std::move(colour));
    m_askFont = StyleQuestions::fontOrDialog(std::move(font));
}

QWidget *TfrmGridSetting::buildChangePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsChangeColor"));

    using Plan = QuoteStyleEditorPlan;
    // A fixed DemoRows × DemoColumns model with one number per cell from Plan::demoValue,
    // read-only and right-aligned.
    m_demo = new QStandardItemModel(Plan::DemoRows, Plan::DemoColumns, this);
    for (int column = 0; column < Plan::DemoColumns; ++column) {
        m_demo->setHorizontalHeaderItem(
            column, new QStandardItem(QStringLiteral("列演示%1").arg(column + 1)));
        for (int row = 0; row < Plan::DemoRows; ++row) {
            auto *item = new QStandardItem(QString::number(Plan::demoValue(column, row)));
            item->setEditable(false);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_demo->setItem(row, column, item);
        }
    }
    m_previewView = new QTableView(page);
    m_previewView->setObjectName(QStringLiteral("cxGridPreview"));
    m_previewView->setModel(m_demo);
    m_previewView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_previewView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_previewView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewView->setShowGrid(false);
    m_previewView->setWordWrap(false);
    m_previewView->verticalHeader()->hide();
    m_previewView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_previewView->horizontalHeader()->setHighlightSections(false);
    // Tcxgridex paints the view: demoStyle says which style a cell gets and the style set supplies
    // the colours. activate() is called only after both are set.
    m_grid = new Tcxgridex(m_previewView);
    m_grid->setSelectedFrameBorderWidth(2);
    m_grid->setOnGetCurrentStyle(&QuoteStyleEditorPlan::demoStyle);
    m_grid->setChangeStyleRepository(m_plan.styleSet());
    m_grid->activate();
    m_previewView->setCurrentIndex(m_demo->index(PreviewFocusRow, 0));

    auto *boxes = new QVBoxLayout;
    boxes->addWidget(colourBox(QStringLiteral("上涨色"), "btnColorUp", Colour::Rise, page));
    boxes->addWidget(colourBox(QStringLiteral("下跌色"), "btnColorDown", Colour::Fall, page));
    boxes->addWidget(colourBox(QStringLiteral("变动色"), "btnColorChange", Colour::Change, page));
    boxes->addWidget(colourBox(QStringLiteral("选中框"), "btnFrameColor", Colour::Frame, page));
    m_textHighlight = new QCheckBox(QStringLiteral("变动文字高亮"), page);
    m_textHighlight->setObjectName(QStringLiteral("chkTextHighlight"));
    m_textHighlight->setAccessibleName(m_textHighlight->text());
    m_backHighlight = new QCheckBox(QStringLiteral("变动底色高亮"), page);
    m_backHighlight->setObjectName(QStringLiteral("chkBackHighlight"));
    m_backHighlight->setAccessibleName(m_backHighlight->text());
    // clicked, unlike toggled, fires only on user clicks, so setChecked in showPlan() cannot loop
    // back. showPlan() then sets the box to whatever the plan holds, which need not match the
    // click.
    connect(m_textHighlight, &QCheckBox::clicked, this, [this](bool checked) {
        m_plan.clickTextHighlight(checked);
        showPlan();
    });
    connect(m_backHighlight, &QCheckBox::clicked, this, [this](bool checked) {
        m_plan.clickBackgroundHighlight(checked);
        showPlan();
    });
    boxes->addSpacing(8);
    boxes->addWidget(m_textHighlight);
    boxes->addWidget(m_backHighlight);
    boxes->addStretch(1);

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_previewView, 1);
    layout->addLayout(boxes);
    return page;
}

QWidget *TfrmGridSetting::buildFontPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsFontColor"));

    m_presets = new QComboBox(page);
    m_presets->setObjectName(QStringLiteral("cbbStyle"));
    m_presets->setAccessibleName(QStringLiteral("预设风格方案"));
    m_presets->addItems(QuoteStyleEditorPlan::presetNames());
    // No scheme is shown as chosen at first. activated fires on a user choice even when the same
    // item is picked again, so a preset can be applied again after edits.
    m_presets->setCurrentIndex(-1);
    connect(m_presets, &QComboBox::activated, this, &TfrmGridSetting::choosePreset);
    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(new QLabel(QStringLiteral("预设风格方案"), page));
    presetRow->addWidget(m_presets, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(presetRow);
    layout->addWidget(buildPartGroup(Part::Market, QStringLiteral("行情内容"), "gbMarket"));
    layout->addWidget(buildPartGroup(Part::Title, QStringLiteral("行情标题"), "gbTitle"));
    layout->addWidget(
        buildPartGroup(Part::Instrument, QStringLiteral("行情合约列"), "gbInstrument"));
    layout->addStretch(1);
    return page;
}

QWidget *TfrmGridSetting::buildPartGroup(Part part, const QString &caption, const char *name)
{
    auto *group = new QGroupBox(caption, this);
    group->setObjectName(QLatin1String(name));
    // For "gbTitle" the prefix is "Title", which gives "btnTitleFont", "btnTitleTextColor",
    // "btnTitleBackColor", "btnTitleAsMarket" and "pnlTitleDemo".
    const QByteArray prefix = QByteArray(name).mid(2); // "Market", "Title", "Instrument"
    PartControls &parts = controls(part);

    // Empty caption here; showPlan() writes the current font's caption onto it.
    parts.font =
        makeGridStyleButton(QString(), QByteArray("btn" + prefix + "Font").constData(), group);
    connect(parts.font, &QPushButton::clicked, this, [this, part] { pickFont(part); });
    QPushButton *text = makeGridStyleButton(
        QStringLiteral("字体颜色"), QByteArray("btn" + prefix + "TextColor").constData(), group);
    connect(text, &QPushButton::clicked, this, [this, part] { pickPartColour(part, false); });
    QPushButton *back = makeGridStyleButton(
        QStringLiteral("背景颜色"), QByteArray("btn" + prefix + "BackColor").constData(), group);
    connect(back, &QPushButton::clicked, this, [this, part] { pickPartColour(part, true); });
    // The flag tells showPlan() whether the button's swatch shows the back colour or the text
    // colour.
    parts.colours = {{text, false}, {back, true}};

    parts.demo = new QLabel(group);
    parts.demo->setObjectName(QLatin1String("pnl" + prefix + "Demo"));
    parts.demo->setAutoFillBackground(true);
    parts.demo->setAlignment(Qt::AlignCenter);
    parts.demo->setFrameShape(QFrame::StyledPanel);
    parts.demo->setMinimumSize(180, 36);

    auto *layout = new QGridLayout(group);
    layout->addWidget(parts.font, 0, 0);
    layout->addWidget(text, 0, 1);
    layout->addWidget(back, 0, 2);
    // Content is the source of 与行情内容一致, so only the title and instrument groups get this button;
    // it copies the content look through the plan and redraws.
    if (part != Part::Market) {
        QPushButton *same =
            makeGridStyleButton(QStringLiteral("与行情内容一致"),
                                QByteArray("btn" + prefix + "AsMarket").constData(), group);
        connect(same, &QPushButton::clicked, this, [this, part] {
            m_plan.copyContentTo(part);
            showPlan();
        });
        layout->addWidget(same, 1, 0);
    }
    // The demo label spans both rows in column 3, the only column that stretches.
    layout->addWidget(parts.demo, 0, 3, 2, 1);
    layout->setColumnStretch(3, 1);
    return group;
}

QPushButton *TfrmGridSetting::colourBox(const QString &caption, const char *name, Colour which,
                                        QWidget *parent)
{
    QPushButton *button = makeGridStyleButton(caption, name, parent);
    button->setIconSize(QSize(28, 14));
    // Recorded so showPlan() can repaint its swatch from the plan.
    m_colourBoxes.append({button, which});
    connect(button, &QPushButton::clicked, this, [this, which] { pickColour(which); });
    return button;
}

TfrmGridSetting::PartControls &TfrmGridSetting::controls(Part part)
{
    // Market falls through to the final return, which also catches any value outside the three
    // cases.
    switch (part) {
    case Part::Title:
        return m_title;
    case Part::Instrument:
        return m_instrument;
    case Part::Market:
        break;
    }
    return m_market;
}

void TfrmGridSetting::pickColour(Colour which)
{
    // The plan's BGR value becomes a QColor for the question, and the answer is turned back into
    // BGR. nullopt means the colour was kept, so neither the plan nor the widgets change.
    const QColor current = QuoteStyleSet::FromBgr(m_plan.colour(which));
    if (const std::optional<QColor> chosen = m_askColour(this, current)) {
        m_plan.setColour(which, QuoteStyleSet::ToBgr(*chosen));
        showPlan();
    }
}

void TfrmGridSetting::pickPartColour(Part part, bool background)
{
    // One question serves both buttons; `background` picks which of the look's two colours is
    // offered first and which setter takes the answer.
    const QuoteStyleEditorPlan::Look &look = m_plan.look(part);
    const QColor current = QuoteStyleSet::FromBgr(background ? look.backColor : look.textColor);
    const std::optional<QColor> chosen = m_askColour(this, current);
    if (!chosen)
        return;
    if (background)
        m_plan.setBackColor(part, QuoteStyleSet::ToBgr(*chosen));
    else
        m_plan.setTextColor(part, QuoteStyleSet::ToBgr(*chosen));
    showPlan();
}

void TfrmGridSetting::pickFont(Part part)
{
    // Starts from the part's current font; nullopt keeps it and skips the redraw.
    if (const std::optional<QFont> chosen = m_askFont(this, m_plan.look(part).font)) {
        m_plan.setFont(part, *chosen);
        showPlan();
    }
}

void TfrmGridSetting::choosePreset(int index)
{
    // applyPreset reports whether it changed the plan, and only then is everything redrawn.
    if (m_plan.applyPreset(index))
        showPlan();
}

void TfrmGridSetting::showPlan()
{
    for (const auto &[button, which] : m_colourBoxes)
        button->setIcon(outlinedSwatch(QuoteStyleSet::FromBgr(m_plan.colour(which))));
    {
        // Signals are blocked only inside this block, so setting the boxes from the plan never
        // reaches the plan handlers. The blockers release at the closing brace.
        const QSignalBlocker quietText(m_textHighlight);
        const QSignalBlocker quietBack(m_backHighlight);
        m_textHighlight->setChecked(m_plan.textHighlight());
        m_backHighlight->setChecked(m_plan.backgroundHighlight());
    }

    for (Part part : {Part::Market, Part::Title, Part::Instrument}) {
        const QuoteStyleEditorPlan::Look &look = m_plan.look(part);
        PartControls &parts = controls(part);
        parts.font->setText(QuoteStyleEditorPlan::fontCaption(look.font));
        // The accessible name follows the caption, so it always names the current font.
        parts.font->setAccessibleName(parts.font->text());
        for (const auto &[button, background] : parts.colours)
            button->setIcon(outlinedSwatch(
                QuoteStyleSet::FromBgr(background ? look.backColor : look.textColor)));
        parts.demo->setText(QuoteStyleEditorPlan::demoCaption(part, look.font));
        parts.demo->setFont(look.font);
        // Copies the label's palette and overrides only the window and text colours; with
        // autoFillBackground set, the Window role is what fills the label.
        QPalette colours = parts.demo->palette();
        colours.setColor(QPalette::Window, QuoteStyleSet::FromBgr(look.backColor));
        colours.setColor(QPalette::WindowText, QuoteStyleSet::FromBgr(look.textColor));
        parts.demo->setPalette(colours);
    }

    // The preview: its cells through the grid's style set, its header in the title style, the
    // frame in the colour of "选中框".
    const QuoteStyleSet styles = m_plan.styleSet();
    // The grid gets a fresh copy of the style set on every redraw, and the frame colour is set
    // separately.
    m_grid->setChangeStyleRepository(styles);
    m_grid->setSelectedFrameColor(QuoteStyleSet::FromBgr(m_plan.colour(Colour::Frame)));
    const QuoteStyleSet::Style &header = styles.style(QuoteStyleSet::csHeader);
    for (int column = 0; column < m_demo->columnCount(); ++column) {
        QStandardItem *item = m_demo->horizontalHeaderItem(column);
        item->setBackground(header.background);
        item->setForeground(header.text);
        // Without a header font each item keeps whatever font it had before, including one set by
        // an earlier redraw.
        if (header.font)
            item->setFont(*header.font);
    }
    QHeaderView *headerView = m_previewView->horizontalHeader();
    QPalette headerColours = headerView->palette();
    // The header view's palette gets the title colours as well as the items, covering section
    // painting that reads the palette rather than the item roles.
    headerColours.setColor(QPalette::Button, header.background);
    headerColours.setColor(QPalette::Window, header.background);
    headerColours.setColor(QPalette::ButtonText, header.text);
    headerView->setPalette(headerColours);
    QPalette back = m_previewView->palette();
    // Base fills the view behind and below the rows with the background style's colour.
    back.setColor(QPalette::Base, styles.style(QuoteStyleSet::csBackGround).background);
    m_previewView->setPalette(back);
    const QuoteStyleSet::Style &content = styles.style(QuoteStyleSet::csContent);
    const QFont rowFont = content.font ? *content.font : m_previewView->font();
    // Row height is the content font's line height plus 6 px, e.g. 14 gives 20 px rows. With no
    // content font, the view's own font is measured.
    m_previewView->verticalHeader()->setDefaultSectionSize(QFontMetrics(rowFont).height() + 6);
}

} // namespace velmora
