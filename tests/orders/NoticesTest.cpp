/*
 * Tests the notices shown after order events and the prompts shown before orders.
 * NoticeList::NoticeText builds the text of a notice. TFrmAckMsg collects the notices of one
 * showing and pages through them, and its don't-ask box writes the kind of the last notice back
 * into a shared MessageTypes. OrderAsk asks through a ScriptedPrompter that replays scripted
 * answers, and it turns the matching Settings flag off when the box is ticked. The dialogs
 * themselves are driven by setting their box and clicking their buttons.
 */
#include "config/Settings.h"
#include "orders/NoticeList.h"
#include "orders/OrderAsk.h"
#include "orders/ui/NoticeSound.h"
#include "orders/ui/TFmCancelMsg.h"
#include "orders/ui/TFrmAckMsg.h"
#include "orders/ui/TFrmMsgDlg.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace velmora;

namespace {

TEST(NoticeTextTest, NamesTheOrderAndEndsWithTheKindsRemark)
{
    // The expected texts show the argument order: kind, account, order number, instrument, volume,
    // price, offset code, direction code. Here offset 3 gives 平今 and direction 1 gives 卖出. The
    // price is printed with two decimals, and the order number keeps its leading spaces.
    EXPECT_EQ(NoticeList::NoticeText(6, "A1", "  123", "rb2410", 3, 3500.5, 3, 1),
              QStringLiteral("账户[A1] 报单编号[  123] 合约[rb2410] 买卖[卖出] 开平[平今]  数量[3] "
                             "价格[3500.50]\n\r\r\n备注: 成交成功提示"));
    // No offset, no volume.
    EXPECT_EQ(NoticeList::NoticeText(8, "A1", "9", "m2501", 0, 2800, -1, 0),
              QStringLiteral("账户[A1] 报单编号[9] 合约[m2501] 买卖[买入] 价格[2800.00]\n\r\r\n"
                             "备注: 撤单成功提示"));
    // Offset code 4 prints as 平仓.
    EXPECT_TRUE(NoticeList::NoticeText(7, "A", "1", "x", 1, 1, 4, 0).contains("开平[平仓]"));
}

class NoticeWindowTest : public ::testing::Test
{
protected:
    // Only the kind and the order number vary. Account, instrument, volume 1, price 3500 and both
    // codes (0) stay fixed.
    void notice(int kind, const char *number)
    {
        window.ShowNotice(kind, QStringLiteral("A1"), QString::fromLatin1(number),
                          QStringLiteral("rb2410"), 1, 3500, 0, 0);
    }

    // tips is declared before window because members are built in declaration order and window
    // receives tips at construction. The tests read, through tips, the changes the window makes.
    MessageTypes tips;
    TFrmAckMsg window{tips};
};

TEST_F(NoticeWindowTest, PagesThroughTheNoticesAndStartsOverAfterClosing)
{
    // An empty window counts 0/0 and shows a placeholder line.
    EXPECT_EQ(window.counterText(), QStringLiteral("0/0"));
    EXPECT_EQ(window.shownText(), QStringLiteral("无信息显示"));

    // Each notice shows the window and jumps to the newest notice, so after three notices the
    // counter reads 3/3.
    notice(7, "1");
    notice(7, "2");
    notice(7, "3");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("系统信息"));
    EXPECT_EQ(window.counterText(), QStringLiteral("3/3"));
    EXPECT_TRUE(window.shownText().contains(QStringLiteral("报单编号[3]")));

    window.previousButton()->click();
    window.previousButton()->click();
    EXPECT_EQ(window.counterText(), QStringLiteral("1/3"));
    EXPECT_TRUE(window.shownText().contains(QStringLiteral("报单编号[1]")));
    // Previous stops at the first notice, and next stops at the last one.
    window.previousButton()->click();
    EXPECT_EQ(window.counterText(), QStringLiteral("1/3"));

    window.nextButton()->click();
    window.nextButton()->click();
    window.nextButton()->click();
    EXPECT_EQ(window.counterText(), QStringLiteral("3/3"));

    // Closing empties the list, so the next notice starts over at 1/1.
    window.close();
    notice(6, "4");
    EXPECT_EQ(window.counterText(), QStringLiteral("1/1"));
}

TEST_F(NoticeWindowTest, DontAskAgainSwitchesOffTheLastKindOnly)
{
    tips.tipsTypeOrder = MessageTypes::TipsWindow;
    tips.tipsTypeTrade = MessageTypes::TipsWindow;
    // The last notice is of kind 6, so only its setting (tipsTypeTrade) is switched off; kind 7
    // keeps its window setting.
    notice(7, "1");
    notice(6, "2");
    window.dontAskBox()->setChecked(true);
    window.okButton()->click();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(tips.tipsTypeTrade, MessageTypes::TipsNone);
    EXPECT_EQ(tips.tipsTypeOrder, MessageTypes::TipsWindow);

    // Shown again: the box starts unticked.
    notice(7, "3");
    EXPECT_FALSE(window.dontAskBox()->isChecked());
}

TEST_F(NoticeWindowTest, TellsWhenItSwitchedAKindOff)
{
    // Counts tipsChanged signals. The signal fires only when ticking the box actually turns a kind
    // off.
    int changes = 0;
    QObject::connect(&window, &TFrmAckMsg::tipsChanged, [&] { ++changes; });
    // Kind 8 is governed by tipsTypeCancel. A sound setting still counts as on, so ticking the box
    // turns it off.
    tips.tipsTypeCancel = MessageTypes::TipsSound;
    notice(8, "1");
    window.okButton()->click(); // not ticked
    EXPECT_EQ(changes, 0);

    notice(8, "2");
    window.dontAskBox()->setChecked(true);
    window.okButton()->click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tips.tipsTypeCancel, MessageTypes::TipsNone);

    notice(8, "3"); // already off: nothing changes
    window.dontAskBox()->setChecked(true);
    window.okButton()->click();
    EXPECT_EQ(changes, 1);
}

TEST(NoticeSoundTest, MissingFileIsSilentAndTheFolderIsMade)
{
    QTemporaryDir dir;
    const QString sounds = dir.filePath(QStringLiteral("Sounds"));
    NoticeSound sound(sounds);
    // Constructing NoticeSound creates the sounds folder. When no wave file is present, Play
    // returns false for both kinds tried.
    EXPECT_TRUE(QDir(sounds).exists());
    EXPECT_FALSE(sound.Play(8));
    EXPECT_FALSE(sound.Play(5));
    EXPECT_EQ(NoticeSound::SoundFile(8), QStringLiteral("cancel.wav"));
}

// --- Confirmation dialogs ---

TEST(OrderAskTest, DontAskAgainSwitchesOffTheSettingOfTheMode)
{
    // Each mode is paired with a reader of the setting it controls, so one loop checks all six
    // modes.
    struct Case
    {
        int mode;
        std::function<bool(const Settings &)> setting;
    };
    const Case cases[] = {
        {OrderAsk::PanelOrder, [](const Settings &s) { return s.base.confirmBeforeOrder; }},
        {OrderAsk::CancelFromMenu,
         [](const Settings &s) { return s.base.confirmBeforeCancelOrder; }},
        {OrderAsk::FastOrder, [](const Settings &s) { return s.base.fastConfirmBeforeOrder; }},
        {OrderAsk::FastCancel,
         [](const Settings &s) { return s.base.fastConfirmBeforeCancelOrder; }},
        {OrderAsk::QuoteDoubleClick,
         [](const Settings &s) {
             return s.hotKeys.mouseDbQuoteOrder.confirmBeforeMouseDbQuoteOrder != 0;
         }},
        {OrderAsk::PositionDoubleClick,
         [](const Settings &s) {
             return s.hotKeys.mouseDbPosOrder.confirmBeforeMouseDbPosOrder != 0;
         }},
    };
    for (const Case &c : cases) {
        Settings settings;
        // These four are switched on so that every mode starts with its confirmation on. The other
        // two are already on in a default Settings, as the first check expects.
        settings.base.fastConfirmBeforeOrder = true;
        settings.base.fastConfirmBeforeCancelOrder = true;
        settings.hotKeys.mouseDbQuoteOrder.confirmBeforeMouseDbQuoteOrder = 1;
        settings.hotKeys.mouseDbPosOrder.confirmBeforeMouseDbPosOrder = 1;
        ScriptedPrompter prompter;

        // answer takes the OK choice first and the box second.
        prompter.answer(false, true); // 取消 never touches the setting
        EXPECT_FALSE(OrderAsk::AskOrderList(&prompter, settings, "t", "c", c.mode));
        EXPECT_TRUE(c.setting(settings)) << c.mode;
        // OK without the box returns true and keeps the setting on. OK with the box ticked turns
        // the setting off.
        prompter.answer(true, false);
        EXPECT_TRUE(OrderAsk::AskOrderList(&prompter, settings, "t", "c", c.mode));
        EXPECT_TRUE(c.setting(settings)) << c.mode;
        prompter.answer(true, true);
        EXPECT_TRUE(OrderAsk::AskOrderList(&prompter, settings, "t", "c", c.mode));
        EXPECT_FALSE(c.setting(settings)) << c.mode;
    }
}

TEST(OrderAskTest, CancelDialogSetsItsSettingToTheOppositeOfTheBox)
{
    Settings settings;
    ScriptedPrompter prompter;
    prompter.answer(true, true);
    // With OK and the box ticked, confirmUpdateOrder goes off, and the prompt is recorded as the
    // cancel dialog kind.
    EXPECT_TRUE(OrderAsk::AskCancel(&prompter, settings, "撤单?", OrderAsk::ModifyOrder));
    EXPECT_FALSE(settings.base.confirmUpdateOrder);
    EXPECT_EQ(prompter.shown().at(0).kind, ScriptedPrompter::Kind::CancelDialog);
    // Without a prompter nothing is asked and false comes back.
    EXPECT_FALSE(OrderAsk::AskCancel(nullptr, settings, "撤单?", OrderAsk::ModifyOrder));
}

TEST(ConfirmationDialogTest, OkReportsTheBoxAndRenamesTheCaption)
{
    TFrmMsgDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统信息"));
    dialog.setText(QStringLiteral("line 1\r\nline 2\r\n"));
    EXPECT_TRUE(dialog.memo()->isReadOnly());
    // Mode 4 renames the caption only once OK is pressed. A dialog refused through cancel keeps
    // its first caption even with the box ticked.
    dialog.setMode(4);
    dialog.open();
    dialog.dontAskBox()->setChecked(true);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.dontAskAgain());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("下单确认"));

    TFrmMsgDlg refused;
    refused.open();
    refused.dontAskBox()->setChecked(true);
    refused.cancelButton()->click();
    EXPECT_EQ(refused.result(), QDialog::Rejected);
    EXPECT_EQ(refused.windowTitle(), QStringLiteral("系统信息"));

    TFmCancelMsg cancel;
    EXPECT_EQ(cancel.windowTitle(), QStringLiteral("系统提示"));
    cancel.open();
    cancel.okButton()->click();
    EXPECT_EQ(cancel.result(), QDialog::Accepted);
    // OK with the box unticked reports false.
    EXPECT_FALSE(cancel.dontAskAgain());
}

} // namespace
