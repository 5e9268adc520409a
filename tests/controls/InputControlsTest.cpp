// The stepper and the edit behaviours driven by real mouse and key events.
#include "controls/EditBehaviours.h"
#include "controls/PriceOverwrite.h"
#include "controls/TFloatUpDown.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class StepperTest : public ::testing::Test
{
protected:
    // The spy must come after stepper in the member list, since it connects to the stepper during
    // construction.
    StepperTest() : clicked(&stepper, &TFloatUpDown::clicked)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&edit);
        layout->addWidget(&stepper);
        // A fixed height of 22 splits the stepper into halves at y 11, which upper() and lower()
        // rely on.
        stepper.setFixedHeight(22);
        // Steps read and write the associated edit; range 1 to 100 with a step of 0.5.
        stepper.setAssociate(&edit);
        stepper.setMin(1);
        stepper.setMax(100);
        stepper.setIncrement(0.5);
        window.show();
    }

    // y 3 lies in the upper half and y 19 in the lower half of the 22-pixel stepper; direction 1
    // is up and 0 is down.
    QPoint upper() const { return {8, 3}; }
    QPoint lower() const { return {8, 19}; }

    QWidget window;
    QLineEdit edit{&window};
    TFloatUpDown stepper{&window};
    QSignalSpy clicked;
};

TEST_F(StepperTest, StepsClampAsTheOperatorExpects)
{
    struct Case
    {
        const char *text;
        int direction;
        const char *result;
    };
    // Traced: "-5" up gives 1, because a value below Min jumps to Min; "99.8" up gives 100.3,
    // clamped to 100; "500" down gives 499.5, since a downward step is not clamped to Max; "abc"
    // and "" read as 0 and land on Min.
    const Case cases[] = {
        {"-5", 1, "1"}, // below Min: up gives Min, not Min + Increment
        {"3", 1, "3.5"},     {"99.8", 1, "100"}, {"500", 0, "499.5"}, // no upper clamp down
        {"1.2", 0, "1"},     {"abc", 0, "1"},    {"", 1, "1"},        // unreadable counts as 0
        {"2.25", 0, "1.75"},
    };
    for (const Case &c : cases) {
        edit.setText(QString::fromLatin1(c.text));
        stepper.Step(c.direction);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.result)) << c.text << " " << c.direction;
    }
    // Each Step emits clicked once. Without an associate, Step emits nothing.
    EXPECT_EQ(clicked.count(), int(std::size(cases)));
    stepper.setAssociate(nullptr);
    stepper.Step(1);
    EXPECT_EQ(clicked.count(), int(std::size(cases)));
}

TEST_F(StepperTest, AHoldRepeatsAfterSeventyTicksUntilThePointerLeavesItsHalf)
{
    edit.setText(QStringLiteral("10"));
    // The press steps at once, from 10 to 10.5.
    QTest::mousePress(&stepper, Qt::LeftButton, {}, upper());
    EXPECT_EQ(edit.text(), QStringLiteral("10.5"));
    // RepeatAfterTicks ticks pass with no step. Each tick after that steps once, so two more give
    // 11 and 11.5, and clicked reaches 3.
    for (int tick = 0; tick < TFloatUpDown::RepeatAfterTicks; ++tick)
        stepper.holdTick();
    EXPECT_EQ(edit.text(), QStringLiteral("10.5"));
    stepper.holdTick();
    stepper.holdTick();
    EXPECT_EQ(edit.text(), QStringLiteral("11.5"));

    // Leaving the pressed half drops the pressed state, so the later tick and the release do not
    // step down.
    QTest::mouseMove(&stepper, lower());
    EXPECT_FALSE(stepper.pressed());
    stepper.holdTick();
    QTest::mouseRelease(&stepper, Qt::LeftButton, {}, lower());
    EXPECT_EQ(edit.text(), QStringLiteral("11.5")); // no downward step
    EXPECT_EQ(clicked.count(), 3);

    // A short press in the lower half: one step down.
    QTest::mousePress(&stepper, Qt::LeftButton, {}, lower());
    for (int tick = 0; tick < 10; ++tick)
        stepper.holdTick();
    QTest::mouseRelease(&stepper, Qt::LeftButton, {}, lower());
    stepper.holdTick();
    EXPECT_EQ(edit.text(), QStringLiteral("11"));
    EXPECT_EQ(clicked.takeLast().at(0).toInt(), 0);
}

TEST(EditBehavioursTest, TheNumericFilterSwallowsWhatItsKindRefuses)
{
    QLineEdit edit;
    // Types "1a-.2 ", then Backspace, then 9. Kind 1 keeps "1-2", which Backspace cuts to "1-",
    // giving "1-9". Kind 2 also keeps the dot, giving "1-.9". Kind 0 lets everything through, and
    // Backspace removes the space, giving "1a-.29".
    const auto typed = [&](int kind) {
        EditBehaviours::SetNumericFilter(&edit, kind);
        edit.clear();
        QTest::keyClicks(&edit, QStringLiteral("1a-.2 "));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, QStringLiteral("9"));
        return edit.text();
    };
    EXPECT_EQ(typed(1), QStringLiteral("1-9"));
    EXPECT_EQ(typed(2), QStringLiteral("1-.9"));
    EXPECT_EQ(typed(0), QStringLiteral("1a-.29"));
    EXPECT_EQ(typed(1), QStringLiteral("1-9")); // a second call replaces, never stacks
}

TEST(EditBehavioursTest, AClickWithoutSelectionRunsTheEnterHandlerAgain)
{
    QLineEdit edit(QStringLiteral("12"));
    int entered = 0;
    // The handler selects all text, which shows that it ran on a click that left nothing selected.
    EditBehaviours::SetEnterOnClick(&edit, [&] {
        ++entered;
        edit.selectAll();
    });
    edit.show();
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("12"));
    EditBehaviours::SetRightAligned(&edit);
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
}

TEST(EditBehavioursTest, DigitsTypedAfterAClickReplaceTheClickedSectionOfATime)
{
    QTimeEdit box;
    box.setDisplayFormat(QStringLiteral("HH:mm:ss"));
    EditBehaviours::SetSelectSectionOnClick(&box);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QLineEdit *edit = box.findChild<QLineEdit *>();
    // A click at 0.1 of the width lands on the hours and one at 0.45 on the minutes. "9" replaces
    // only the hour, giving 09:20:30; "05" replaces only the minute, giving 10:05:30. The whole
    // time is taken with or without separators.
    const struct
    {
        double at; // where the click lands, as a share of the width
        const char *typed;
        QTime result;
    } cases[] = {
        {0.1, "14:35:20", QTime(14, 35, 20)}, // whole, with its separators
        {0.1, "143520", QTime(14, 35, 20)},
        {0.1, "9", QTime(9, 20, 30)},
        {0.45, "05", QTime(10, 5, 30)},
    };
    for (const auto &c : cases) {
        box.setTime(QTime(10, 20, 30));
        QTest::mouseClick(edit, Qt::LeftButton, {},
                          QPoint(int(edit->width() * c.at), edit->height() / 2));
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        QTest::keyClick(&box, Qt::Key_Tab); // leaving the box takes a pending section
        EXPECT_EQ(box.time(), c.result) << c.typed << " -> " << box.text().toStdString();
    }
}

TEST(PriceOverwriteTest, TypedDigitsReplaceThePriceFromTheRightThenTypeNormally)
{
    QLineEdit edit;
    PriceOverwrite overwrite;
    int typed = 0;
    int entered = 0;
    // Attaching sets the text to "0" and right-aligns it. The first callback runs per typed digit,
    // the second on the enter handling.
    overwrite.AttachPriceEdit(
        &edit, [&] { ++typed; }, [&] { ++entered; });
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
    edit.show();

    edit.setText(QStringLiteral("3500"));
    // The selection covers the two zeros of "3500"; starting the overwrite underlines the font to
    // mark the mode.
    edit.setSelection(2, 2);
    overwrite.BeginOverwrite(&edit);
    EXPECT_TRUE(edit.font().underline());
    QStringList seen;
    for (const char *digit : {"1", "2", "3", "4", "5"}) {
        QTest::keyClicks(&edit, QString::fromLatin1(digit));
        seen << edit.text();
    }
    // The digits fill the price from the right: after n digits the last n characters are the
    // digits typed (3501, 3512, 3123, 1234). Once the width is full the mode ends and the fifth
    // digit is typed normally, giving 12345.
    EXPECT_EQ(seen, (QStringList{"3501", "3512", "3123", "1234", "12345"}));
    EXPECT_FALSE(overwrite.active());
    EXPECT_FALSE(edit.font().underline());
    EXPECT_EQ(typed, 5);

    // Letters are swallowed; a read-only field takes no key at all.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    edit.setReadOnly(true);
    QTest::keyClicks(&edit, QStringLiteral("7"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("12345"));

    // A click that leaves nothing selected runs the enter handling again.
    edit.setReadOnly(false);
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(entered, 1);
}

TEST(PriceOverwriteTest, BackspaceOrADotEndsTheOverwrite)
{
    QLineEdit edit;
    PriceOverwrite overwrite;
    overwrite.AttachPriceEdit(&edit, {}, {});
    // Each key is tried on a fresh "72.5" with the cursor at the end, with no selection.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Period}) {
        edit.setText(QStringLiteral("72.5"));
        edit.end(false);
        overwrite.BeginOverwrite(&edit);
        QTest::keyClick(&edit, key);
        EXPECT_FALSE(overwrite.active()) << key;
    }
    // After the mode ends, the period is still typed in as usual, so the text ends as "72.5.".
    EXPECT_EQ(edit.text(), QStringLiteral("72.5."));
}

} // namespace
