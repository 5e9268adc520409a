/*
 * Edits a copy of one list style. Each control writes into m_style, through field() or pickFont,
 * and every change ends in showStyle, which rebuilds the captions, swatches, grid check box and
 * preview from m_style alone. Colours are stored as BGR integers and turned into QColor only for
 * the question and the swatches. A preset replaces the whole copy, and the caller reads the result
 * through style().
 */
#include "forms/TFrmSetTable.h"

#include "forms/ListStyleEditorPlan.h"
#include "forms/ListStyleLook.h"
#include "forms/RecordGridDelegate.h"
#include "forms/StyleQuestions.h"
#include "market/QuoteStyleSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace velmora {

namespace {

constexpr int DemoColumns = 5;
constexpr int DemoRows = 15;

QPushButton *makeStyleButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

// A 14-pixel square filled with one colour, used as a colour button's icon.
QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

// m_preview is declared before m_delegate, so it already exists when it is passed to the delegate.
TFrmSetTable::TFrmSetTable(ListStyles::Table table, const ListStyles::Style &start, QWidget *parent)
    : QDialog(parent), m_style(start), m_presets(new QComboBox(this)),
      m_preview(new QTableView(this)), m_demo(new QStandardItemModel(DemoRows, DemoColumns, this)),
      m_delegate(new RecordGridDelegate(m_preview, Qt::DisplayRole)),
      m_showGrid(new QCheckBox(QStringLiteral("显示网格"), this))
{
    setObjectName(QStringLiteral("FrmSetTable"));
    setWindowTitle(ListStyleEditorPlan::title(table));
    // Installs Qt's dialogs as the default questions; setQuestions can replace them later.
    setQuestions({}, {});

    m_presets->setObjectName(QStringLiteral("cbbStyle"));
    m_presets->setAccessibleName(QStringLiteral("预设风格方案"));
    m_presets->addItems(ListStyleEditorPlan::presetNames());
    // No preset shows as chosen, and activated fires only on a user's pick, so opening the dialog
    // keeps the start style.
    m_presets->setCurrentIndex(-1);
    connect(m_presets, &QComboBox::activated, this, &TFrmSetTable::choosePreset);

    for (int column = 0; column < DemoColumns; ++column) {
        m_demo->setHorizontalHeaderItem(
            column, new QStandardItem(QStringLiteral("列表演示%1").arg(column + 1)));
        for (int row = 0; row < DemoRows; ++row) {
            // Each cell shows 1000 per column plus its row: column 2, row 3 reads 3003.
            auto *item = new QStandardItem(QString::number(1000 + 1000 * column + row));
            item->setEditable(false);
            m_demo->setItem(row, column, item);
        }
    }
    m_preview->setObjectName(QStringLiteral("cxGridDemo"));
    m_preview->setModel(m_demo);
    m_preview->setItemDelegate(m_delegate);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->setSelectionMode(QAbstractItemView::SingleSelection);
    m_preview->verticalHeader()->hide();
    m_preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The whole viewport is redrawn when the current row moves, not only the cells Qt updates on
    // its own.
    connect(m_preview->selectionModel(), &QItemSelectionModel::currentRowChanged, m_preview,
            [this] { m_preview->viewport()->update(); });

    m_headerFont = makeStyleButton(QString(), "btnTitleFont", this);
    m_contentFont = makeStyleButton(QString(), "btnContentFont", this);
    connect(m_headerFont, &QPushButton::clicked, this, [this] { pickFont(true); });
    connect(m_contentFont, &QPushButton::clicked, this, [this] { pickFont(false); });

    auto *header = new QGroupBox(QStringLiteral("标题设定"), this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(m_headerFont, 1);
    headerRow->addWidget(
        colourButton(QStringLiteral("字体颜色"), "btnTitleFontColor", Colour::HeaderText));
    headerRow->addWidget(
        colourButton(QStringLiteral("背景颜色"), "btnTitleBackColor", Colour::HeaderBack));

    auto *content = new QGroupBox(QStringLiteral("内容设定"), this);
    auto *contentRow = new QHBoxLayout(content);
    contentRow->addWidget(m_contentFont, 1);
    contentRow->addWidget(
        colourButton(QStringLiteral("字体颜色"), "btnContentFontColor", Colour::ContentText));
    contentRow->addWidget(
        colourButton(QStringLiteral("背景颜色"), "btnContentBackColor", Colour::ContentBack));

    auto *other = new QGroupBox(QStringLiteral("其它设定"), this);
    auto *otherRow = new QHBoxLayout(other);
    otherRow->addWidget(
        colourButton(QStringLiteral("奇行颜色"), "btnOddColor", Colour::DoubleLine));
    otherRow->addWidget(
        colourButton(QStringLiteral("偶行颜色"), "btnEvenColor", Colour::SingleLine));
    // Kept so that showStyle can disable it while grid lines are hidden.
    m_gridColour = colourButton(QStringLiteral("网格颜色"), "btnGridColor", Colour::Grid);
    otherRow->addWidget(m_gridColour);
    m_showGrid->setObjectName(QStringLiteral("chkShowGrid"));
    m_showGrid->setAccessibleName(m_showGrid->text());
    otherRow->addWidget(m_showGrid);
    connect(m_showGrid, &QCheckBox::toggled, this, [this](bool on) {
        m_style.isShowLine = on;
        showStyle();
    });

    QPushButton *ok = makeStyleButton(QStringLiteral("确定(&O)"), "btnOK", this);
    QPushButton *cancel = makeStyleButton(QStringLiteral("取消(&C)"), "btnCancel", this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(new QLabel(QStringLiteral("预设风格方案"), this));
    presetRow->addWidget(m_presets, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(presetRow);
    layout->addWidget(m_preview, 1);
    layout->addWidget(header);
    layout->addWidget(content);
    layout->addWidget(other);
    layout->addLayout(buttons);
    resize(560, 600);
    // Runs last, once every button it updates exists.
    showStyle();
}

void TFrmSetTable::setQuestions(ColourQuestion colour, FontQuestion font)
{
    m_askColour = StyleQuestions::colourOrDialog(std::move(colour));
    m_askFont = StyleQuestions::fontOrDialog(std::move(font));
}

QPushButton *TFrmSetTable::colourButton(const QString &caption, const char *name, Colour which)
{
    QPushButton *button = makeStyleButton(caption, name, this);
    // Recorded with its colour slot so that showStyle can repaint every swatch in one loop.
    m_colourButtons.append({button, which});
    connect(button, &QPushButton::clicked, this, [this, which] { pickColour(which); });
    return button;
}

// Maps each colour slot to its integer in m_style. Grid, handled after the switch, maps to
// frameColor. The returned reference lets callers both read and write the field.
int &TFrmSetTable::field(Colour which)
{
    switch (which) {
    case Colour::HeaderText:
        return m_style.headerFrontColor;
    case Colour::HeaderBack:
        return m_style.headerBackColor;
    case Colour::ContentText:
        return m_style.frontColor;
    case Colour::ContentBack:
        return m_style.backColor;
    case Colour::SingleLine:
        return m_style.singleLineColor;
    case Colour::DoubleLine:
        return m_style.doubleLineColor;
    case Colour::Grid:
        break;
    }
    return m_style.frameColor;
}

void TFrmSetTable::pickColour(Colour which)
{
    int &value = field(which);
    // The stored BGR value becomes the dialog's starting colour; nullopt leaves both the field and
    // the preview untouched.
    if (const std::optional<QColor> chosen = m_askColour(this, QuoteStyleSet::FromBgr(value))) {
        value = QuoteStyleSet::ToBgr(*chosen);
        showStyle();
    }
}

void TFrmSetTable::pickFont(bool header)
{
    // The references pick the header or the content trio, so one path edits either.
    int &code = header ? m_style.headerFontstyle : m_style.fontstyle;
    QString &name = header ? m_style.headerFontName : m_style.fontName;
    int &size = header ? m_style.headerFontSize : m_style.fontSize;
    // The current font is rebuilt from the stored code, name and size, over the dialog's own font.
    const QFont current = ListStyleLook::fontOf(code, name, size, font());
    if (const std::optional<QFont> chosen = m_askFont(this, current)) {
        code = ListStyleLook::fontStyleCode(*chosen);
        name = chosen->family();
        // A font sized in pixels reports point size -1, and the stored size is kept then.
        if (chosen->pointSize() > 0)
            size = chosen->pointSize();
        showStyle();
    }
}

void TFrmSetTable::choosePreset(int index)
{
    // The whole style is replaced by the preset at that index.
    m_style = ListStyleEditorPlan::preset(index);
    showStyle();
}

void TFrmSetTable::showStyle()
{
    m_headerFont->setText(StyleQuestions::fontCaption(ListStyleLook::fontOf(
        m_style.headerFontstyle, m_style.headerFontName, m_style.headerFontSize, font())));
    m_headerFont->setAccessibleName(m_headerFont->text());
    m_contentFont->setText(StyleQuestions::fontCaption(
        ListStyleLook::fontOf(m_style.fontstyle, m_style.fontName, m_style.fontSize, font())));
    m_contentFont->setAccessibleName(m_contentFont->text());
    for (const auto &[button, which] : m_colourButtons)
        button->setIcon(swatch(QuoteStyleSet::FromBgr(field(which))));
    {
        // Blocked so that setting the box does not fire toggled, which would write isShowLine back
        // and call showStyle again.
        const QSignalBlocker quiet(m_showGrid);
        m_showGrid->setChecked(m_style.isShowLine);
    }
    m_gridColour->setEnabled(m_style.isShowLine);
    // The preview table and the delegate's rules get the same look, built from m_style over the
    // dialog's font.
    ListStyleLook::of(m_style, font()).applyTo(*m_preview, &m_delegate->rules());
}

} // namespace velmora
