// The quote grid style editor "行情列表风格设置": its rules (QuoteStyleEditorPlan) and its window
// driven with mouse clicks.
#include "forms/QuoteStyleEditorPlan.h"
#include "forms/TfrmGridSetting.h"
#include "market/QuoteStyleSet.h"
#include "market/ui/Tcxgridex.h"
#include "support/FontCaptions.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace velmora;

namespace {

using Plan = QuoteStyleEditorPlan;

// Each preset overwrites the starting style, including chgBackGround=true and the odd change
// colour. Colours are BGR integers, so 0x0000FF is red and 0x00FFFF is yellow. Presets 0 and 1
// differ only in the rise colour, the text colour and the two backgrounds.
TEST(QuoteStyleEditorPlanTest, PresetsSetEveryBox)
{
    struct Case
    {
        int preset;
        int rise;
        int text;
        int background;
        int titleBackground;
    };
    for (const Case &c : {Case{0, 0x00FF00, 0xFFFFFF, 0, 0x8000},
                          Case{1, 0x008000, 0, Plan::ActiveBorder, Plan::ActiveBorder}}) {
        SCOPED_TRACE(c.preset);
        MarketStyle start;
        start.chgBackGround = true;
        start.colorChange = 0x123456;
        Plan plan(start);
        // applyPreset returns true for both known presets.
        ASSERT_TRUE(plan.applyPreset(c.preset));
        EXPECT_EQ(plan.colour(Plan::Colour::Rise), c.rise);
        EXPECT_EQ(plan.colour(Plan::Colour::Fall), 0x0000FF);
        EXPECT_EQ(plan.colour(Plan::Colour::Change), 0xFFFFFF);
        EXPECT_EQ(plan.colour(Plan::Colour::Frame), 0x00FFFF);
        EXPECT_TRUE(plan.textHighlight());
        EXPECT_FALSE(plan.backgroundHighlight());
        // Market and Instrument get the same Arial 12 bold look. The title is checked separately
        // below because it uses 新宋体 14 bold.
        for (Plan::Part part : {Plan::Part::Market, Plan::Part::Instrument}) {
            const Plan::Look &look = plan.look(part);
            EXPECT_EQ(look.font.family(), "Arial");
            EXPECT_EQ(look.font.pointSize(), 12);
            EXPECT_TRUE(look.font.bold());
            EXPECT_EQ(look.textColor, c.text);
            EXPECT_EQ(look.backColor, c.background);
        }
        const Plan::Look &title = plan.look(Plan::Part::Title);
        EXPECT_EQ(title.font.family(), QStringLiteral("新宋体"));
        EXPECT_EQ(title.font.pointSize(), 14);
        EXPECT_TRUE(title.font.bold());
        EXPECT_EQ(title.textColor, c.text);
        EXPECT_EQ(title.backColor, c.titleBackground);
    }
    // Presets outside 0..1 are refused, and the result still equals the default style, so a
    // refused preset changes nothing.
    Plan plan{MarketStyle{}};
    EXPECT_FALSE(plan.applyPreset(2));
    EXPECT_FALSE(plan.applyPreset(-1));
    EXPECT_EQ(plan.result(), MarketStyle{});
}

// The two highlight boxes keep exactly one of them checked. Checking one unchecks the other, and
// unchecking the checked one is undone. `checked` is the state the click would have left the
// clicked box in.
TEST(QuoteStyleEditorPlanTest, ExactlyOneHighlightBoxIsChecked)
{
    // (box clicked: true text / false background, state it was left in) -> background mode after
    struct Click
    {
        bool textBox;
        bool checked;
        bool backgroundAfter;
    };
    const std::vector<Click> clicks = {
        {false, true, true},  // checking 底色 unchecks 文字
        {false, false, true}, // unchecking the checked 底色 leaves it checked
        {true, false, true},  // unchecking the unchecked 文字 (no real click can): no change
        {true, true, false},  // checking 文字 unchecks 底色
        {true, false, false}, // unchecking the checked 文字 leaves it checked
    };
    Plan plan{MarketStyle{}};
    // A plan built from the default style starts in text highlight mode.
    ASSERT_TRUE(plan.textHighlight());
    for (const Click &click : clicks) {
        if (click.textBox)
            plan.clickTextHighlight(click.checked);
        else
            plan.clickBackgroundHighlight(click.checked);
        EXPECT_EQ(plan.backgroundHighlight(), click.backgroundAfter);
        // After every click the two states differ, which is the invariant the pair keeps.
        EXPECT_NE(plan.textHighlight(), plan.backgroundHighlight());
    }
}

TEST(QuoteStyleEditorPlanTest, ConfirmedSettingsInBothChangeModes)
{
    for (bool background : {false, true}) {
        SCOPED_TRACE(background);
        Plan plan{MarketStyle{}};
        plan.setColour(Plan::Colour::Rise, 0x0000AA);
        plan.setColour(Plan::Colour::Fall, 0xAA0000);
        plan.setColour(Plan::Colour::Change, 0x00AAAA);
        plan.setColour(Plan::Colour::Frame, 0x00FFFF);
        // These two clicks reach either mode from the default text mode. For true, checking 底色
        // switches the mode, and unchecking the already unchecked 文字 changes nothing. For false,
        // the first click changes nothing and checking 文字 keeps text mode.
        plan.clickBackgroundHighlight(background);
        plan.clickTextHighlight(!background);
        QFont italic(QStringLiteral("Courier"));
        italic.setPointSize(11);
        italic.setItalic(true);
        plan.setFont(Plan::Part::Market, italic);
        plan.setTextColor(Plan::Part::Market, 0x112233);
        plan.setBackColor(Plan::Part::Market, 0x445566);
        // copyContentTo copies the whole Market look to Instrument. The title is not touched.
        plan.copyContentTo(Plan::Part::Instrument);

        const MarketStyle result = plan.result();
        EXPECT_EQ(result.colorUp, 0x0000AA);
        EXPECT_EQ(result.colorDown, 0xAA0000);
        EXPECT_EQ(result.colorChange, 0x00AAAA);
        EXPECT_EQ(result.chgBackGround, background);
        EXPECT_EQ(result.selectFrameColor, 0x00FFFF);
        // The expected look is Courier 11 with back colour 0x445566 and text colour 0x112233, not
        // bold, and italic.
        const MarketStyle::FontStyle expected{
            QStringLiteral("Courier"), 11, 0x445566, 0x112233, false, true};
        EXPECT_EQ(result.market, expected);
        EXPECT_EQ(result.instrument, expected);
        EXPECT_EQ(result.title, MarketStyle{}.title); // left alone

        // styleSet turns the BGR integers into QColors, so rise 0x0000AA becomes QColor(0xAA,0,0).
        // Up and Down use the content background. The change style swaps roles with the mode: in
        // background mode the change colour is the background and the content text colour is the
        // text, and in text mode the reverse.
        const QuoteStyleSet styles = plan.styleSet();
        const QColor content = QuoteStyleSet::FromBgr(0x445566);
        const QColor contentText = QuoteStyleSet::FromBgr(0x112233);
        EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueUp).background, content);
        EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueUp).text, QColor(0xAA, 0, 0));
        EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueDown).text, QColor(0, 0, 0xAA));
        const QuoteStyleSet::Style &change = styles.style(QuoteStyleSet::csHeYueChange);
        const QColor changeColour(0xAA, 0xAA, 0);
        EXPECT_EQ(change.background, background ? changeColour : content);
        EXPECT_EQ(change.text, background ? contentText : changeColour);
        // The change style also carries the market font, which is italic here.
        ASSERT_TRUE(change.font.has_value());
        EXPECT_TRUE(change.font->italic());
    }
}

class QuoteStyleWindowTest : public ::testing::Test
{
protected:
    // The dialog is shown and waited on until exposed, so clicks at widget positions land on drawn
    // widgets.
    QuoteStyleWindowTest() : dialog(MarketStyle{})
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Finds a dialog child by object name. If it is missing, a non-fatal failure naming it is
    // recorded and null is returned.
    template<class T = QPushButton>
    T *child(const char *name) const
    {
        T *found = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Clicks 6 pixels from the box's left edge at half its height.
    static void clickBox(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    TfrmGridSetting dialog;
};

TEST_F(QuoteStyleWindowTest, UncheckingTheOnlyCheckedHighlightBoxLeavesItChecked)
{
    auto *text = child<QCheckBox>("chkTextHighlight");
    auto *back = child<QCheckBox>("chkBackHighlight");
    ASSERT_TRUE(text && back);
    EXPECT_TRUE(text->isChecked());
    EXPECT_FALSE(back->isChecked());

    clickBox(back); // checks 底色, unchecks 文字
    EXPECT_TRUE(back->isChecked());
    EXPECT_FALSE(text->isChecked());
    clickBox(back); // 文字 unchecked: 底色 stays
    EXPECT_TRUE(back->isChecked());
    EXPECT_FALSE(text->isChecked());
    EXPECT_TRUE(dialog.plan().result().chgBackGround);

    // Checking 文字 unchecks 底色. The second click on the checked 文字 is undone, so the plan goes back
    // to text mode.
    clickBox(text);
    EXPECT_TRUE(text->isChecked());
    EXPECT_FALSE(back->isChecked());
    clickBox(text);
    EXPECT_TRUE(text->isChecked());
    EXPECT_FALSE(dialog.plan().result().chgBackGround);
}

TEST_F(QuoteStyleWindowTest, ColourBoxesAndFontButtonsAskAndShowTheAnswer)
{
    QColor offered;
    // These replace the colour and font questions. The colour answer records the colour it was
    // offered and answers RGB 12 34 56, and the font answer is Courier 15.
    dialog.setQuestions(
        [&offered](QWidget *, const QColor &current) -> std::optional<QColor> {
            offered = current;
            return QColor(0x12, 0x34, 0x56);
        },
        [](QWidget *, const QFont &) -> std::optional<QFont> {
            QFont font(QStringLiteral("Courier"));
            font.setPointSize(15);
            return font;
        });
    // The frame button offers the current frame colour converted from BGR. The RGB answer 12 34 56
    // is stored reversed as BGR 0x563412, and the preview frame shows it as a QColor.
    QTest::mouseClick(child("btnFrameColor"), Qt::LeftButton);
    EXPECT_EQ(offered, QuoteStyleSet::FromBgr(MarketStyle{}.selectFrameColor));
    EXPECT_EQ(dialog.plan().result().selectFrameColor, 0x563412);
    EXPECT_EQ(dialog.preview()->SelectedFrameColor(), QColor(0x12, 0x34, 0x56));

    // The font and colour buttons for the parts are on the second tab, so it is made current
    // before clicking.
    child<QTabWidget>("pgcSetting")->setCurrentIndex(1);
    QPushButton *font = child("btnMarketFont");
    QTest::mouseClick(font, Qt::LeftButton);
    // The caption is checked through namesAnInstalledFace rather than against "Courier", and the
    // demo below names the face QFontInfo reports for its font.
    EXPECT_TRUE(test::namesAnInstalledFace(font->text(), 15));
    EXPECT_EQ(font->accessibleName(), font->text());
    // the demo names the face it is drawn in
    QLabel *demo = child<QLabel>("pnlMarketDemo");
    EXPECT_EQ(demo->text(), QStringLiteral("内容 %1 15").arg(QFontInfo(demo->font()).family()));
    // The back colour button uses the same colour answer, so the market back colour becomes
    // 0x563412.
    QTest::mouseClick(child("btnMarketBackColor"), Qt::LeftButton);
    EXPECT_EQ(dialog.plan().look(Plan::Part::Market).backColor, 0x563412);

    // Copying Market to Title also updates the title font button caption. Instrument still differs
    // because the market back colour was changed above.
    QTest::mouseClick(child("btnTitleAsMarket"), Qt::LeftButton);
    EXPECT_EQ(dialog.plan().look(Plan::Part::Title), dialog.plan().look(Plan::Part::Market));
    EXPECT_EQ(child("btnTitleFont")->text(), font->text());
    EXPECT_NE(dialog.plan().look(Plan::Part::Instrument), dialog.plan().look(Plan::Part::Market));
}

TEST_F(QuoteStyleWindowTest, PreviewShowsTheDemoGridInTheChosenStyles)
{
    auto *view = child<QTableView>("cxGridPreview");
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel *demo = view->model();
    // The demo grid is 13 rows by 4 columns, and its first and last cells read 1000 and 4012.
    ASSERT_EQ(demo->rowCount(), 13);
    ASSERT_EQ(demo->columnCount(), 4);
    EXPECT_EQ(demo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("列演示1"));
    EXPECT_EQ(demo->headerData(3, Qt::Horizontal).toString(), QStringLiteral("列演示4"));
    EXPECT_EQ(demo->index(0, 0).data().toString(), "1000");
    EXPECT_EQ(demo->index(12, 3).data().toString(), "4012");
    EXPECT_EQ(dialog.preview()->SelectedFrameBorderWidth(), 2);

    // the pattern shows all four styles; after a preset the cells follow it
    QSet<int> shown;
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 4; ++column)
            shown.insert(dialog.preview()->styleIndexOf(demo->index(row, column)));
    }
    EXPECT_EQ(shown, QSet<int>({QuoteStyleSet::csContent, QuoteStyleSet::csHeYueUp,
                                QuoteStyleSet::csHeYueDown, QuoteStyleSet::csHeYueChange}));
    // Searches row 5 for a cell drawn in the rise style, and returns an invalid index if there is
    // none.
    const auto riseCell = [&] {
        for (int column = 0; column < 4; ++column) {
            if (dialog.preview()->styleIndexOf(demo->index(5, column)) == QuoteStyleSet::csHeYueUp)
                return demo->index(5, column);
        }
        return QModelIndex();
    };
    const QModelIndex rise = riseCell();
    ASSERT_TRUE(rise.isValid());
    // Grabs the viewport and reads one pixel 3,4 inside the cell's top left corner, so the cell
    // background is read rather than its edge.
    const auto background = [&] {
        return view->viewport()->grab().toImage().pixelColor(view->visualRect(rise).topLeft() +
                                                             QPoint(3, 4));
    };
    EXPECT_EQ(background(), QColor(Qt::black)); // the design content background

    // The presets box is on the second tab. Two Down keys move from the current entry to 默认风格方案二
    // (preset 1), and switching back to tab 0 shows the preview before the next pixel is read.
    child<QTabWidget>("pgcSetting")->setCurrentIndex(1);
    auto *presets = child<QComboBox>("cbbStyle");
    presets->setFocus();
    QTest::keyClick(presets, Qt::Key_Down);
    QTest::keyClick(presets, Qt::Key_Down); // 默认风格方案二
    EXPECT_EQ(presets->currentText(), QStringLiteral("默认风格方案二"));
    EXPECT_EQ(dialog.plan().colour(Plan::Colour::Rise), 0x008000);
    child<QTabWidget>("pgcSetting")->setCurrentIndex(0);
    // Preset 1 sets the content background to ActiveBorder and the frame to BGR 0x00FFFF, which is
    // yellow.
    EXPECT_EQ(background(), QuoteStyleSet::FromBgr(Plan::ActiveBorder));
    EXPECT_EQ(dialog.preview()->SelectedFrameColor(), QColor(Qt::yellow));
}

} // namespace
