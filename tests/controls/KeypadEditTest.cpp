// The edit box with its pop-up keypad, driven by real clicks on the box and the keypad.
#include "controls/TEditVkey.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

namespace {

// Maps a key's index to the centre of its cell in a three-column grid with 38x24 cells inside a
// 1-pixel border. For example, index 4 (column 1, row 1) gives (56, 35). Four rows give the 116x98
// keypad size.
QPoint keyCentre(int index)
{
    return {(index % 3) * 38 + 1 + 17, (index / 3) * 24 + 1 + 10};
}

class KeypadEditTest : public ::testing::Test
{
protected:
    KeypadEditTest()
    {
        // A fixed position keeps mapToGlobal points, and so the keypad placement, predictable.
        edit.move(100, 100);
        edit.show();
    }

    // A press on the box and the poll that follows with the pointer over it.
    void openKeypad()
    {
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
        // The keypad opens only when a poll finds the pointer over the box, so the click alone is
        // not enough.
        edit.pollAt(edit.mapToGlobal(QPoint(5, 5)));
    }

    void clickLabel(const QString &label)
    {
        const auto &keys = edit.keys();
        const auto it = std::find_if(keys.begin(), keys.end(), [&](const TEditVkey::TElement &k) {
            return k.label == label;
        });
        // The key's position in keys() is its grid index, which keyCentre turns into a point on
        // the keypad.
        ASSERT_NE(it, keys.end()) << label.toStdString();
        QTest::mouseClick(edit.keypad(), Qt::LeftButton, {}, keyCentre(int(it - keys.begin())));
    }

    TEditVkey edit;
};

TEST_F(KeypadEditTest, TheDefaultKeypadReshufflesItsDigitsAndKeepsTheLastRow)
{
    EXPECT_EQ(edit.keypadSize(), QSize(116, 98));
    QList<TEditVkey::TElement> before = edit.keys();
    bool moved = false;
    // A shuffle can repeat the old order by chance, so up to three openings are allowed for the
    // order to change.
    for (int press = 0; press < 3 && !moved; ++press) {
        openKeypad();
        moved = edit.keys() != before;
        before = edit.keys();
    }
    EXPECT_TRUE(moved);
    // The first ten keys must hold each digit once, in any order; slots 10 and 11 stay fixed.
    QStringList digits;
    for (int i = 0; i < 10; ++i)
        digits << edit.keys()[i].label;
    digits.sort();
    EXPECT_EQ(digits.join(QString()), QStringLiteral("0123456789"));
    EXPECT_EQ(edit.keys()[10].label, QStringLiteral("<--"));
    EXPECT_EQ(edit.keys()[11].label, QStringLiteral("清空"));

    ASSERT_TRUE(edit.keypad()->isVisible());
    // The keypad opens under the box and overlaps its bottom edge by 3 pixels.
    EXPECT_EQ(edit.keypad()->geometry().topLeft(), edit.mapToGlobal(QPoint(0, edit.height() - 3)));
    // The pointer leaves both windows: the keypad goes.
    edit.pollAt(QPoint(5, 5));
    EXPECT_FALSE(edit.keypad()->isVisible());
}

TEST_F(KeypadEditTest, KeysEditTheTextByTheirLabel)
{
    edit.setEchoMode(QLineEdit::Normal);
    openKeypad();
    clickLabel(QStringLiteral("1"));
    clickLabel(QStringLiteral("2"));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    clickLabel(QStringLiteral("<--"));
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    clickLabel(QStringLiteral("清空"));
    EXPECT_TRUE(edit.text().isEmpty());
    // y 200 is below every key row, so the click edits nothing.
    QTest::mouseClick(edit.keypad(), Qt::LeftButton, {}, QPoint(60, 200)); // beyond the keys
    EXPECT_TRUE(edit.text().isEmpty());

    // In modPass, "-" toggles a leading minus, and "." is added only when the text has no dot yet.
    edit.SetmyButton(QStringLiteral("-,.,7"));
    edit.setVirtualkeyMode(TEditVkey::modPass);
    const struct
    {
        const char *before;
        const char *key;
        const char *after;
    } cases[] = {
        {"", "-", "-"},      {"-12", "-", "12"}, {"12", "-", "-12"},
        {"1.5", ".", "1.5"}, {"15", ".", "15."},
    };
    for (const auto &c : cases) {
        edit.setText(QString::fromUtf8(c.before));
        clickLabel(QString::fromUtf8(c.key));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after)) << c.before << " " << c.key;
    }
}

TEST_F(KeypadEditTest, OwnKeysMakeOneRowAndAClickSetsTheText)
{
    // Three comma-separated labels make one row, 24 pixels plus borders high. Setting own keys
    // also switches to modDefNumber with no reshuffle and a Normal echo.
    edit.SetmyButton(QStringLiteral("5,10,20"));
    EXPECT_EQ(edit.virtualkeyMode(), TEditVkey::modDefNumber);
    EXPECT_FALSE(edit.btnResort());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit.keypadSize(), QSize(116, 26));
    edit.setCloseAfterClick(true);
    openKeypad();
    edit.setText(QStringLiteral("3"));
    // A key with closeAfterClick set replaces the whole text ("3" becomes "10") and hides the
    // keypad.
    clickLabel(QStringLiteral("10"));
    EXPECT_EQ(edit.text(), QStringLiteral("10"));
    EXPECT_FALSE(edit.keypad()->isVisible());
}

} // namespace
