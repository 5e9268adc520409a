// The list styles: fonts by style code, the look on a table, the editor's presets and rules.
#include "config/IniFile.h"
#include "config/ListStyles.h"
#include "forms/GridColourRules.h"
#include "forms/ListStyleEditorPlan.h"
#include "forms/ListStyleLook.h"
#include "forms/TFrmSetTable.h"
#include "market/QuoteStyleSet.h"
#include "market/grid/GridCatalog.h"
#include "support/FontCaptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

QColor bgr(int value)
{
    return QuoteStyleSet::FromBgr(value);
}

TEST(ListStyleLookTest, FontStyleCodesGiveTheirStyleAndUnknownCodesKeepTheBase)
{
    // The base is bold and italic, so codes 0 and 4 show that unknown codes keep the base's style.
    // Code 5 clears both, code 1 is bold only, code 2 italic only and code 3 both.
    QFont base(QStringLiteral("Sans"));
    base.setBold(true);
    base.setItalic(true);
    const struct
    {
        int code;
        bool bold;
        bool italic;
    } cases[] = {{1, true, false},  {2, false, true}, {3, true, true},
                 {5, false, false}, {0, true, true},  {4, true, true}};
    for (const auto &c : cases) {
        const QFont font = ListStyleLook::fontOf(c.code, QStringLiteral("Serif"), 11, base);
        EXPECT_EQ(font.bold(), c.bold) << c.code;
        EXPECT_EQ(font.italic(), c.italic) << c.code;
        EXPECT_EQ(font.pointSize(), 11);
        if (c.code != 0 && c.code != 4) {
            // Only known codes are checked for a round trip. Codes 0 and 4 come back as whatever
            // the base implied.
            EXPECT_EQ(ListStyleLook::fontStyleCode(font), c.code);
        }
    }
    // A damaged size leaves the base's size.
    EXPECT_EQ(ListStyleLook::fontOf(5, QStringLiteral("Serif"), -3, base).pointSize(),
              base.pointSize());
}

TEST(ListStyleLookTest, BoldItalicContentComesBackAfterTheFileRoundTrip)
{
    // The writer lives in its own scope and is saved explicitly before a second IniFile reads the
    // same path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AllListStyle.ini"));
    ListStyles saved;
    QFont chosen(QStringLiteral("Serif"), 12);
    chosen.setBold(true);
    chosen.setItalic(true);
    saved.style(ListStyles::Order).fontstyle = ListStyleLook::fontStyleCode(chosen);
    saved.style(ListStyles::Order).fontName = QStringLiteral("Serif");
    {
        IniFile ini(path);
        saved.save(ini);
        ASSERT_TRUE(ini.save());
    }
    IniFile file(path);
    ASSERT_TRUE(file.load());
    ListStyles loaded;
    loaded.load(file);
    const ListStyleLook look = ListStyleLook::of(loaded.style(ListStyles::Order), QFont());
    EXPECT_TRUE(look.contentFont.bold());
    EXPECT_TRUE(look.contentFont.italic());
    // The whole set compares equal after loading, not only the order style's font.
    EXPECT_EQ(loaded, saved);
}

TEST(ListStyleLookTest, SystemColoursFollowThePalette)
{
    const QPalette palette = QGuiApplication::palette();
    // ButtonFace and HighlightText are not literal colours: FromBgr resolves them to the active
    // palette's button and highlighted-text colours.
    EXPECT_EQ(bgr(ListStyles::ButtonFace), palette.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(bgr(ListStyles::HighlightText),
              palette.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(bgr(0x0000FF), QColor(Qt::red));
}

// Pixels of the grid line colour in a rendered table.
int gridPixels(const ListStyles::Style &style)
{
    // Renders a 4 by 3 table at 300 by 200, applies the look and its row rules, then counts the
    // pixels that exactly equal the look's grid-line colour.
    QStandardItemModel model(4, 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    GridColourRules rules;
    const ListStyleLook look = ListStyleLook::of(style, view.font());
    look.applyTo(view, &rules);
    // grab() paints the viewport without showing the view on screen.
    const QImage image = view.viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == look.gridLine;
    return count;
}

TEST(ListStyleLookTest, GridLinesShowOnlyWhenSwitchedOnWhateverTheirColour)
{
    ListStyles::Style style;
    // Red appears in no other part of the rendered table, so any red pixel must be a grid line.
    style.frameColor = 0x0000FF; // red, found nowhere else in the table
    style.isShowLine = false;
    EXPECT_EQ(gridPixels(style), 0);
    style.isShowLine = true;
    EXPECT_GT(gridPixels(style), 100);
}

TEST(ListStyleLookTest, TheLookReachesTheViewAndTheRowRules)
{
    ListStyles::Style style;
    style.backColor = 0x102030;
    style.frontColor = 0x0000FF;
    style.singleLineColor = 0xECFFEC;
    style.doubleLineColor = 0xFFFFFF;
    style.headerBackColor = 0x008000;
    style.headerFrontColor = 0xFFFFFF;
    style.fontstyle = 3;
    style.fontSize = 14;
    QTableView view;
    GridColourRules rules;
    ListStyleLook::of(style, view.font()).applyTo(view, &rules);
    // applyTo sets the view's palette and font, the header's palette, and the line colours of the
    // rules it was given.
    EXPECT_EQ(view.palette().color(QPalette::Base), bgr(0x102030));
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(view.font().bold() && view.font().italic());
    EXPECT_EQ(view.font().pointSize(), 14);
    EXPECT_EQ(view.horizontalHeader()->palette().color(QPalette::Button), bgr(0x008000));
    EXPECT_EQ(view.horizontalHeader()->palette().color(QPalette::ButtonText), QColor(Qt::white));
    // The 2nd row (odd position) takes SingleLineColor, the 1st and 3rd DoubleLineColor.
    EXPECT_EQ(rules.colours({0, false, {}, {}}).background, bgr(0xFFFFFF));
    // Row indexes start at 0, so row 1 is the second row.
    EXPECT_EQ(rules.colours({1, false, {}, {}}).background, bgr(0xECFFEC));
    EXPECT_EQ(rules.colours({2, false, {}, {}}).background, bgr(0xFFFFFF));
}

TEST(ListStyleEditorPlanTest, TitlesPresetsAndStoringForAllTables)
{
    EXPECT_EQ(ListStyleEditorPlan::title(ListStyles::Order), QStringLiteral("委托表风格设置"));
    EXPECT_EQ(ListStyleEditorPlan::title(ListStyles::All), QStringLiteral("所有查询列表风格设置"));
    // The order-process and money tables share one title.
    EXPECT_EQ(ListStyleEditorPlan::title(ListStyles::OrderProcess),
              ListStyleEditorPlan::title(ListStyles::Money));
    EXPECT_EQ(ListStyleEditorPlan::tableOf(GridId::GuaDan), ListStyles::NotTrade);
    EXPECT_EQ(ListStyleEditorPlan::tableOf(GridId::HeYue), ListStyles::Instrument);

    const struct
    {
        int index;
        int single;
        int double_;
    } presets[] = {{0, 0xF2F2F2, ListStyles::HighlightText},
                   {1, 0xFFFFFF, 0xFFFFFF},
                   {2, 0xECFFEC, 0xFFFFFF},
                   {3, 0xE8E8FF, 0xFFFFFF},
                   {4, 0xFFDAB5, 0xFFFFFF}};
    for (const auto &p : presets) {
        // All five presets share the grid switch, frame colour, font code 5 and header font. Only
        // the two line colours differ, and preset 0 uses the HighlightText palette value.
        const ListStyles::Style style = ListStyleEditorPlan::preset(p.index);
        EXPECT_EQ(style.singleLineColor, p.single) << p.index;
        EXPECT_EQ(style.doubleLineColor, p.double_) << p.index;
        EXPECT_TRUE(style.isShowLine);
        EXPECT_EQ(style.frameColor, 0x8000);
        EXPECT_EQ(style.fontstyle, 5);
        EXPECT_EQ(style.headerFontName, QStringLiteral("新宋体"));
        EXPECT_EQ(style.headerFontSize, 9);
    }

    ListStyles styles;
    const ListStyles::Style orders = ListStyleEditorPlan::preset(2);
    // Storing for one table changes only that table, so the money style stays default until All is
    // stored.
    ListStyleEditorPlan::store(styles, ListStyles::Order, orders);
    EXPECT_EQ(styles.style(ListStyles::Order), orders);
    EXPECT_EQ(styles.style(ListStyles::Money), ListStyles::Style{});
    const ListStyles::Style all = ListStyleEditorPlan::preset(4);
    ListStyleEditorPlan::store(styles, ListStyles::All, all);
    for (const ListStyles::Style &each : styles.styles)
        EXPECT_EQ(each, all);
}

TEST(ListStyleEditorTest, GridColourFollowsTheGridBoxAndPresetsAndColoursFillTheStyle)
{
    ListStyles::Style start;
    start.isShowLine = false;
    start.headerBackColor = ListStyles::ButtonFace;
    // The editor takes its title from the table id and starts from the given style.
    TFrmSetTable editor(ListStyles::TradeDetail, start);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("成交明细列表风格设置"));
    editor.show();
    // The window must be exposed before simulated clicks reach its widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto *grid = editor.findChild<QCheckBox *>(QStringLiteral("chkShowGrid"));
    auto *gridColour = editor.findChild<QPushButton *>(QStringLiteral("btnGridColor"));
    ASSERT_TRUE(grid && gridColour);
    // The grid-colour button is enabled only while the grid box is checked, and clicking the box
    // also sets isShowLine.
    EXPECT_FALSE(gridColour->isEnabled());
    QTest::mouseClick(grid, Qt::LeftButton);
    EXPECT_TRUE(gridColour->isEnabled());
    EXPECT_TRUE(editor.style().isShowLine);

    // "偶行颜色" is the 2nd, 4th, ... row: SingleLineColor. Colours left alone stay as stored.
    editor.setQuestions([](QWidget *, const QColor &) { return std::optional<QColor>(Qt::blue); },
                        {});
    // The colour answer is stored in BGR order, so Qt::blue becomes 0xFF0000.
    QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("btnEvenColor")),
                      Qt::LeftButton);
    EXPECT_EQ(editor.style().singleLineColor, 0xFF0000);
    EXPECT_EQ(editor.style().headerBackColor, ListStyles::ButtonFace);

    // A font picked in the dialog: bold and italic become code 3, the caption follows.
    editor.setQuestions({}, [](QWidget *, const QFont &) {
        QFont font(QStringLiteral("Serif"), 13);
        font.setBold(true);
        font.setItalic(true);
        return std::optional<QFont>(font);
    });
    auto *contentFont = editor.findChild<QPushButton *>(QStringLiteral("btnContentFont"));
    QTest::mouseClick(contentFont, Qt::LeftButton);
    // A bold, italic 13-point font from the font answer is stored as code 3 and size 13.
    EXPECT_EQ(editor.style().fontstyle, 3);
    EXPECT_EQ(editor.style().fontSize, 13);
    EXPECT_TRUE(test::namesAnInstalledFace(contentFont->text(), 13));

    // The preset box, by keyboard: the third preset ("默认二").
    auto *presets = editor.findChild<QComboBox *>(QStringLiteral("cbbStyle"));
    // Three Down presses select the third preset, which replaces the whole style with preset(2),
    // including the header font shown on the title button.
    presets->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(presets, Qt::Key_Down);
    EXPECT_EQ(presets->currentText(), QStringLiteral("默认二"));
    EXPECT_EQ(editor.style(), ListStyleEditorPlan::preset(2));
    EXPECT_TRUE(test::namesAnInstalledFace(
        editor.findChild<QPushButton *>(QStringLiteral("btnTitleFont"))->text(), 9));

    // The preview draws what the controls hold.
    auto *preview = editor.findChild<QTableView *>(QStringLiteral("cxGridDemo"));
    // The preview follows the preset's grid switch and holds 15 sample rows.
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->showGrid());
    EXPECT_EQ(preview->model()->rowCount(), 15);
    EXPECT_EQ(preview->model()->data(preview->model()->index(2, 4)).toString(),
              QStringLiteral("5002"));
}

} // namespace
