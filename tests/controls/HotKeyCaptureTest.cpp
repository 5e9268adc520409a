// The hot-key capture box driven by real key events, and the key table behind it.
#include "controls/THotAllKey.h"
#include "controls/VirtualKeyTable.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(VirtualKeyTableTest, HoldsTheListedCodesAndFindsTheFirstOfADuplicate)
{
    // Each of the 256 codes adds one when the table holds it, so a duplicate code counts once; the
    // expected Count - 1 means exactly one row repeats a code, and Name(44) returns the first
    // row's name for it.
    int listed = 0;
    for (int code = 0; code < 256; ++code)
        listed += VirtualKeyTable::Contains(code);
    EXPECT_EQ(listed, VirtualKeyTable::Count - 1); // 44 is listed twice
    EXPECT_EQ(VirtualKeyTable::Name(44), QStringLiteral("Snapshot"));
    EXPECT_EQ(VirtualKeyTable::Name(117), QStringLiteral("F6"));
    EXPECT_EQ(VirtualKeyTable::Name(97), QStringLiteral("Numpad1"));
    EXPECT_FALSE(VirtualKeyTable::Contains(42));
    // The 0x4000 bit on 'A' is rendered as a Ctrl+ prefix in front of the key name.
    EXPECT_EQ(VirtualKeyTable::ShortcutText(0x4000 | 'A'), QStringLiteral("Ctrl+A"));

    // With the keypad flag Qt::Key_1 maps to 97, Numpad1; without it to the plain '1'. Key_Exclam
    // also folds back to '1', and a key with no table row gives 0.
    EXPECT_EQ(VirtualKeyTable::FromQtKey(Qt::Key_1, true), 97);
    EXPECT_EQ(VirtualKeyTable::FromQtKey(Qt::Key_1, false), '1');
    EXPECT_EQ(VirtualKeyTable::FromQtKey(Qt::Key_Exclam, false), '1'); // Shift+1
    EXPECT_EQ(VirtualKeyTable::FromQtKey(Qt::Key_F6, false), 117);
    EXPECT_EQ(VirtualKeyTable::FromQtKey(Qt::Key_VolumeUp, false), 0);
}

class HotKeyCaptureTest : public ::testing::Test
{
protected:
    // The spy is built in the initialiser list and needs the box already built, so box must stay
    // declared above changed.
    HotKeyCaptureTest() : changed(&box, &THotAllKey::changed)
    {
        // Shown, activated and focused so that key events reach the memo.
        box.show();
        box.activateWindow();
        box.setFocus();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the inner memo, which holds the focus, and not to the box itself.
        QTest::keyClick(box.memo(), key, modifiers);
    }

    THotAllKey box;
    QSignalSpy changed;
};

TEST_F(HotKeyCaptureTest, CtrlDClearsAndCtrlSCapturesThePlainKey)
{
    // Only the plain key is kept, so Ctrl+S stores 'S' with no modifier bits.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(box.hotkey(), 'S');
    EXPECT_EQ(box.text(), QStringLiteral("S"));

    // The Ctrl key's own press is a key too, so it is captured on the way.
    const int before = changed.count();
    // Ctrl+D empties the box rather than being captured as 'D'.
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(box.hotkey(), 0);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_EQ(changed.count(), before + 1);

    // Once cleared, a plain D is captured again and emits one more change.
    press(Qt::Key_D);
    EXPECT_EQ(box.text(), QStringLiteral("D"));
    EXPECT_EQ(changed.count(), before + 2);
}

TEST_F(HotKeyCaptureTest, KeysNeverReachTheMemoAndUnlistedKeysChangeNothing)
{
    // Without an active window and a focused memo the key clicks would not be delivered to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    ASSERT_TRUE(box.memo()->hasFocus());
    press(Qt::Key_F6);
    // VolumeUp has no table row, so it leaves F6 in place and emits nothing; the final count of 3
    // is F6, Tab and Return.
    press(Qt::Key_VolumeUp);
    EXPECT_EQ(box.text(), QStringLiteral("F6"));
    press(Qt::Key_Tab); // taken, not a focus move
    EXPECT_EQ(box.text(), QStringLiteral("Tab"));
    EXPECT_TRUE(box.memo()->hasFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(box.text(), QStringLiteral("Return"));
    // Return is captured as a key, so the memo never gets a newline and stays a single block.
    EXPECT_EQ(box.memo()->document()->blockCount(), 1);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(HotKeyCaptureTest, KeypadDigitsFollowIgnoreKeypad)
{
    press(Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(box.text(), QStringLiteral("Numpad1"));
    // With ignoreKeypad set, the same keypad click gives the plain digit '1' instead of Numpad1.
    box.setIgnoreKeypad(true);
    press(Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(box.hotkey(), '1');
    EXPECT_EQ(box.text(), QStringLiteral("1"));
}

TEST_F(HotKeyCaptureTest, SettingTheValueShowsListedKeysOnly)
{
    box.setHotkey(117);
    EXPECT_EQ(box.text(), QStringLiteral("F6"));
    // A value with modifier bits is refused and 117 stays, while 0 clears the box; none of these
    // programmatic sets emits changed.
    box.setHotkey(0x4000 | 'A'); // modifier bits: left as it was
    EXPECT_EQ(box.hotkey(), 117);
    box.setHotkey(0);
    EXPECT_EQ(box.hotkey(), 0);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
