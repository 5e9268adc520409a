// The settings dialog "参数设置": its mapping between the settings and the controls, the codes
// and fallbacks, and its rules driven with real clicks and key presses.
#include "config/Settings.h"
#include "controls/THotAllKey.h"
#include "forms/SettingsForm.h"
#include "forms/TfrmSetShortKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

using V = SettingsFormValues;

// Every setting the dialog shows, away from its default and on a valid code.
Settings changedSettings()
{
    // The round trip compares against these values. A field left at its default would pass even if
    // load or save dropped it, so every field shown in the dialog is moved.
    Settings s;
    BaseConfig &b = s.base;
    b.confirmBeforeOrder = false;
    b.confirmBeforeCancelOrder = false;
    b.mouseDoubleClickCancelOrder = true;
    b.confirmUpdateOrder = false;
    b.hedgeFlag = QStringLiteral("3");
    b.mouseQuoteActionDirection = true;
    b.allowCtrlChangeDirection = true;
    b.pOffsetVolumeFlag = 1;
    b.doubleClickMarketFocs = 5;
    b.mouseQuoteActionOffsetSelect = 1;
    b.afterOrderFocs = 6;
    b.fastKeyOrder = 1;
    b.fastNoOpen = true;
    b.fastClose = true;
    b.clearOrderPanelSelector = 3;
    b.fastConfirmBeforeOrder = true;
    b.fastConfirmBeforeCancelOrder = true;
    b.boolSpecify = true;
    b.fundFilter = true;
    s.messageTypes.tipsTypeTrade = 1;
    s.messageTypes.tipsTypeOrder = 2;
    s.messageTypes.tipsTypeCancel = 1;
    b.volumeLimit = 77;
    b.orderDefaultVolume = 4;
    b.lockScreenTime = 15;
    b.changeOrder = true;
    b.checkVersion = false;
    b.writeLog = true;
    b.lockOrderWhenFast = false;
    s.hotKeys.orderKeys = {'1', '2', '3', '4', 113, 114};
    s.hotKeys.cancelKeys = {'A', 'D', 'S', 'F'};
    s.hotKeys.directionKeys = {'B', 'N', 'K', 'P', 'J'};
    s.hotKeys.tabKeys = {117, 115, 114, 113, 119, 118, 116, 120};
    b.isColorHighLightReferOnTable = true;
    b.colorRefer = 0x00FFFF;
    b.isWriteGroup = true;
    b.isAllowGetUserByCtrl = true;
    s.hotKeys.mouseDbQuoteOrder = {1, 1, 1, 1, 1};
    b.marketNoOpen = true;
    b.marketClose = true;
    s.hotKeys.mouseDbPosOrder = {1, 1, 1};
    b.isBackHand = true;
    b.isConfirmBackHand = true;
    b.isBackHandPrice = 1;
    b.isClearAll = true;
    b.isCancelFirst = 1;
    b.isClearPrice = 1;
    // This is a positional aggregate, so the values follow the member order of oper's type.
    s.oper = {true, 1, 5, 3, 1, true, true};
    b.isCancelFilter = true;
    b.isFilter = true;
    b.isCtrl = true;
    b.isInstrument = true;
    b.isShowAll = false;
    b.isCustom = true;
    b.isShowOpen = false;
    b.isShowClose = true;
    s.orderPanelSeq.defStyle = 2;
    LossProfitConfig &l = s.lossProfit;
    l.lossType = 1;
    l.lossFlag = 3;
    l.lossPoint = {2, 3, 4, 5};
    l.profitType = 1;
    l.profitFlag = 2;
    l.profitPoint = {6, 7, 8, 9};
    l.lossChk = {true, true, false};
    l.profitChk = {true, false, true};
    l.active = true;
    return s;
}

// The data goes through load and then save into a default target. The part-wise checks after the
// whole comparison name the group that differs when the whole one fails.
TEST(SettingsFormTest, EverySettingOfEveryPageComesBackUnchanged)
{
    const Settings changed = changedSettings();
    Settings target;
    SettingsForm::save(SettingsForm::load(changed), target);
    EXPECT_TRUE(target == changed);
    EXPECT_EQ(target.base, changed.base);
    EXPECT_EQ(target.hotKeys, changed.hotKeys);
    EXPECT_EQ(target.oper, changed.oper);
    EXPECT_EQ(target.lossProfit, changed.lossProfit);
    EXPECT_EQ(target.messageTypes, changed.messageTypes);
    EXPECT_EQ(target.orderPanelSeq.defStyle, 2);

    // the defaults too, and what the dialog does not show stays as it was
    Settings fresh;
    // Neither field appears in the form. Saving into a copy of the same settings and comparing
    // shows that save writes only the fields the form owns.
    fresh.base.volumeText = QStringLiteral("1,5");
    fresh.base.windowsTop = true;
    Settings copy = fresh;
    SettingsForm::save(SettingsForm::load(fresh), copy);
    EXPECT_TRUE(copy == fresh);
}

// choiceOf turns a stored code into a button index, with -1 meaning no button. codeOf turns the
// shown index back into a code, given the original. Groups differ on codes they do not know. Some
// open a fallback button: quote focus 9 shows index 6, which saves as 5. Some show nothing and
// keep the code: clear panel 7 stays 7. Some show nothing and save a default: single-click offset
// 2 saves as 1.
TEST(SettingsFormTest, StoredCodesOpenWithTheirButtonOrTheFallbackAndSaveByTheGroupsRule)
{
    const struct
    {
        const char *what;
        // This is a pointer to a member of the form values, and it picks the radio group whose
        // rules apply.
        int V::*group;
        int stored;
        int shown;
        int saved;
    } cases[] = {
        {"focus 9 shows 不处理, saved 5", &V::quoteFocus, 9, 6, 5},
        {"focus 6 is 账号", &V::quoteFocus, 6, 0, 6},
        {"after-order focus -1 shows 不处理", &V::afterOrderFocus, -1, 6, 5},
        {"close volume 7 shows 可平仓数量", &V::closeVolume, 7, 0, 1},
        {"double-click direction 5 shows 同向", &V::quoteDoubleClickDirection, 5, 1, 0},
        {"double-click offset 3 shows 自动开平", &V::quoteDoubleClickOffset, 3, 1, 0},
        {"hedge 2 is 套利", &V::hedge, 2, 1, 2},
        {"clear panel 7: none, kept", &V::clearPanel, 7, -1, 7},
        {"fast key offset 4: none, kept", &V::fastKeyOffset, 4, -1, 4},
        {"single-click offset 2: none, saved 1", &V::quoteOffset, 2, -1, 1},
        {"position order price 9: none, saved 0", &V::positionOrderPrice, 9, -1, 0},
        {"backhand price 9: none, saved 1", &V::backHandPrice, 9, -1, 1},
        {"clear way 9: none, saved 1", &V::clearWay, 9, -1, 1},
        {"rounding 9: none, saved 1", &V::volumeRounding, 9, -1, 1},
        {"split way 4: none, kept", &V::splitWay, 4, -1, 4},
        {"panel style 1 is 快速下单板", &V::panelStyle, 1, 1, 1},
        {"panel style 5 shows 横向下单板", &V::panelStyle, 5, 0, 0},
    };
    for (const auto &c : cases) {
        const SettingsForm::RadioGroup &group = SettingsForm::radioGroup(c.group);
        const int shown = SettingsForm::choiceOf(group, c.stored);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(SettingsForm::codeOf(group, shown, c.stored), c.saved) << c.what;
    }

    // through the whole mapping: a stored 9 opens with 不处理 and is saved as 5
    Settings odd;
    odd.base.doubleClickMarketFocs = 9;
    odd.base.hedgeFlag = QStringLiteral("9");
    odd.messageTypes.tipsTypeOrder = 7;
    const SettingsFormValues values = SettingsForm::load(odd);
    EXPECT_EQ(values.tipsOrder, -1);
    SettingsForm::save(values, odd);
    EXPECT_EQ(odd.base.doubleClickMarketFocs, 5);
    EXPECT_EQ(odd.base.hedgeFlag, QStringLiteral("1"));
    EXPECT_EQ(odd.messageTypes.tipsTypeOrder, 7); // no item chosen: kept
}

// Codes with Ctrl added cannot be shown in a key box, so load substitutes the designed keys. The
// direction keys become 1, 2, 1, 2, 3 for buy, sell, open, close and close today. The unlisted
// cancel-all code becomes S. A tab key of 0 stays 0, which is an empty box. Saving then writes the
// substitutes over the stored Ctrl codes.
TEST(SettingsFormTest, KeysTheBoxesCannotShowBecomeTheDesignedKeys)
{
    Settings settings;
    constexpr int Ctrl = 0x4000;
    settings.hotKeys.directionKeys = {Ctrl + 'A', Ctrl + 'B', Ctrl + 'D', Ctrl + 'C', Ctrl + 'E'};
    settings.hotKeys.cancelKeys.allKeyCode = 0x0FFF; // not a listed key
    settings.hotKeys.tabKeys.order = 0;
    const SettingsFormValues values = SettingsForm::load(settings);
    EXPECT_EQ(values.keys[SettingsForm::Buy], '1');
    EXPECT_EQ(values.keys[SettingsForm::Sale], '2');
    EXPECT_EQ(values.keys[SettingsForm::Open], '1');
    EXPECT_EQ(values.keys[SettingsForm::Close], '2');
    EXPECT_EQ(values.keys[SettingsForm::CloseToday], '3');
    EXPECT_EQ(values.keys[SettingsForm::CancelAll], 'S');
    EXPECT_EQ(values.keys[SettingsForm::TabOrder], 0);
    SettingsForm::save(values, settings);
    EXPECT_EQ(settings.hotKeys.directionKeys,
              (HotKeyConfig::DirectionKeys{'1', '2', '1', '2', '3'}));

    // a duplicate is one of the same group only
    std::array<int, SettingsForm::HotKeyCount> keys = values.keys;
    keys[SettingsForm::CancelSelected] = 'A';
    EXPECT_EQ(SettingsForm::duplicateOf(keys, SettingsForm::CancelAll, 'A'),
              SettingsForm::CancelSelected);
    EXPECT_EQ(SettingsForm::duplicateOf(keys, SettingsForm::Buy, 'A'), -1);
    EXPECT_EQ(SettingsForm::duplicateOf(keys, SettingsForm::Sale, '1'), SettingsForm::Buy);
    keys[SettingsForm::TabTrade] = 0;
    EXPECT_EQ(SettingsForm::duplicateOf(keys, SettingsForm::TabOrder, 0), -1);
}

TEST(SettingsFormTest, LockTimeAndSplitFields)
{
    const struct
    {
        const char *typed;
        const char *kept;
    } lockTimes[] = {{"123456", "1234"}, {"10000", "1000"}, {"9999", "9999"},
                     {"12a", ""},        {"", ""},          {"0", "0"}};
    // Lock time keeps at most its first four characters when all are digits: 123456 becomes 1234
    // and 10000 becomes 1000. Any non-digit empties it, as with 12a.
    for (const auto &c : lockTimes)
        EXPECT_EQ(SettingsForm::lockTimeText(QLatin1String(c.typed)), QLatin1String(c.kept))
            << c.typed;

    const struct
    {
        const char *typed;
        int saved;
    } splits[] = {{"12", 12}, {"", 1}, {"0", 1}, {"-3", 1}, {"x", 1}, {"1", 1}};
    // Split volume and split times save any empty, zero, negative or non-numeric text as 1; only a
    // positive number is kept as typed.
    for (const auto &c : splits) {
        Settings settings;
        SettingsFormValues values = SettingsForm::load(settings);
        values.splitVolume = QLatin1String(c.typed);
        values.splitTimes = QLatin1String(c.typed);
        SettingsForm::save(values, settings);
        EXPECT_EQ(settings.oper.intVolume, c.saved) << c.typed;
        EXPECT_EQ(settings.oper.intTimes, c.saved) << c.typed;
    }

    // an emptied lock time keeps the time the settings had
    Settings settings;
    SettingsFormValues values = SettingsForm::load(settings);
    values.lockTime.clear();
    SettingsForm::save(values, settings);
    // A default Settings holds 30, so 30 here is the kept value, not a fallback of save.
    EXPECT_EQ(settings.base.lockScreenTime, 30);
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    void open(const Settings &settings)
    {
        // Each call replaces the dialog. The ASSERT returns only from this helper, so a failed
        // wait does not stop the calling test.
        dialog = std::make_unique<TfrmSetShortKey>(SettingsForm::load(settings));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    template<typename T>
    T *control(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        // A missing control is reported with its name as a non-fatal failure, and null is returned
        // to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The tab is clicked at its centre instead of setting the index, so the dialog's tab-change
    // handling runs as it would for a user. If no caption matches, the ASSERT fails.
    void page(const QString &caption)
    {
        QTabBar *tabs = dialog->pages()->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        ASSERT_EQ(dialog->pages()->tabText(dialog->pages()->currentIndex()), caption);
    }
    // On the box or the round button: a check box or radio button takes clicks on its
    // indicator and caption only.
    void click(const char *name)
    {
        QAbstractButton *button = control<QAbstractButton>(name);
        // At x = 8 and half the height, the press lands on the indicator, which this control
        // accepts.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    void pressIn(SettingsForm::HotKey box, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        // The memo is clicked first to give it focus before the key press, as a user would.
        QPlainTextEdit *memo = dialog->keyBox(box)->memo();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClick(memo, key, mods);
    }
    QString keyText(SettingsForm::HotKey box) const { return dialog->keyBox(box)->text(); }

    std::unique_ptr<TfrmSetShortKey> dialog;
};

TEST_F(SettingsDialogTest, EveryPageShowsItsSettingsInTheNamedControls)
{
    const Settings changed = changedSettings();
    open(changed);
    // Tab 2 is expected to exist and be visible with the stop caption while the changed settings
    // are open.
    EXPECT_EQ(dialog->pages()->currentIndex(), 0);
    EXPECT_TRUE(dialog->pages()->isTabVisible(2));
    EXPECT_EQ(dialog->pages()->tabText(2), QStringLiteral("止损止盈"));
    // The values read back right after opening must equal what load produced, so nothing is lost
    // between the form values and the controls.
    EXPECT_EQ(dialog->values(), SettingsForm::load(changed));

    const struct
    {
        const char *control;
        const char *shows;
    } shown[] = {
        // 常规
        {"chckbxOrdcheckBefor", "0"},
        {"chckbxcancel", "1"},
        {"RdoBtnbaozhi", "1"},
        {"RdoBtntongxiang", "1"},
        {"RdoBtnaspingchuang", "1"},
        {"RdoBtnNotFcs", "1"},
        {"RdoAlwayspingkai", "1"},
        {"rbOrderFocusInvestor", "1"},
        {"RdoFastAlwayskaichuang", "1"},
        {"RdoBtnCnt", "1"},
        {"chckbxCancelOrderFastkeys", "1"},
        {"cbbOrderMsg", "声音提示"},
        {"cbbtradeMsg", "窗体提示"},
        {"SpinEditmaxvol", "77"},
        {"OrderDefaultVolume", "4"},
        {"spndtLockTime", "15"},
        {"chckbxCheckVersion", "0"},
        {"chckbxWrirtLogFile", "1"},
        // 快捷键
        {"HKNPriceBuy", "F2"},
        {"HKCancelAll", "S"},
        {"HKpKeyCode", "P"},
        {"htlkyPostion", "F6"},
        {"htlkyNotTradeProcess", "F9"},
        {"chkLockOrderWhenFast", "0"},
        // 高级配置
        {"chbColorHighLight", "黄色"},
        {"RdoDBfanxiang", "1"},
        {"RdoDBAlwayspingkai", "1"},
        {"chkbConfirmBeforeMouseDbPosOrder", "1"},
        {"RdoNewPrc", "1"},
        {"RdoLimitBackHand", "1"},
        {"RdoCurrentCloseOrder", "1"},
        {"RdoChangePriece", "1"},
        {"chbCleanAll", "1"},
        // 其他设置
        {"rbFrequency", "1"},
        {"edtStroke", "5"},
        {"edtFrequency", "3"},
        {"rbRound", "1"},
        {"rbCustom", "1"},
        {"chkShowOpen", "0"},
        {"chkShowClose", "1"},
        {"rbPanelFastVertical", "1"},
        // 止损止盈
        {"chkLossProfitActive", "1"},
        {"cmbLossFlag", "止损价"},
        {"SedtProfitPoint4", "9"},
        {"chKProfit3", "1"},
    };
    // Each control is read by type: check and radio buttons as 1 or 0, combos by current text,
    // spins and line edits by their text, and key boxes by key name. Any other type yields empty
    // text. Worked rows: maxvol 77 comes from volumeLimit, and edtStroke 5 and edtFrequency 3 come
    // from the third and fourth oper values. SedtProfitPoint4 9 is the last profit point, and
    // chKProfit3 is the third profit tick.
    for (const auto &c : shown) {
        QWidget *widget = dialog->findChild<QWidget *>(QLatin1String(c.control));
        ASSERT_NE(widget, nullptr) << c.control;
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto *box = qobject_cast<QComboBox *>(widget))
            text = box->currentText();
        else if (auto *number = qobject_cast<QSpinBox *>(widget))
            text = number->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            text = edit->text();
        else if (auto *key = qobject_cast<THotAllKey *>(widget))
            text = key->text();
        EXPECT_EQ(text, QString::fromUtf8(c.shows)) << c.control;
    }
}

// Starting keys are A, D, S, F for cancel and 1, 2, 1, 2, 3 for direction. A in CancelAll is
// refused because another cancel box holds it, so the box still shows S, while G is taken. A in
// Buy is accepted because the direction group has no A. A in Sale is then refused because Buy
// holds it, so Sale keeps 2.
TEST_F(SettingsDialogTest, ACapturedKeyAlreadyInItsGroupIsRefusedButMayRepeatAcrossGroups)
{
    Settings settings;
    settings.hotKeys.cancelKeys = {'A', 'D', 'S', 'F'};
    settings.hotKeys.directionKeys = {'1', '2', '1', '2', '3'};
    open(settings);
    page(QStringLiteral("快捷键"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblTips1"))->text(),
              QStringLiteral("快捷键设定中, 按 Ctrl+D 键清空"));

    pressIn(SettingsForm::CancelAll, Qt::Key_A);
    EXPECT_EQ(keyText(SettingsForm::CancelAll), QStringLiteral("S"));
    pressIn(SettingsForm::CancelAll, Qt::Key_G);
    EXPECT_EQ(keyText(SettingsForm::CancelAll), QStringLiteral("G"));
    pressIn(SettingsForm::Buy, Qt::Key_A);
    EXPECT_EQ(keyText(SettingsForm::Buy), QStringLiteral("A"));
    pressIn(SettingsForm::Sale, Qt::Key_A);
    EXPECT_EQ(keyText(SettingsForm::Sale), QStringLiteral("2"));
    // Ctrl+D clears without a check, and an empty box is no duplicate of another
    pressIn(SettingsForm::Open, Qt::Key_D, Qt::ControlModifier);
    // The second clear is not refused even though Open is already empty.
    pressIn(SettingsForm::Close, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(keyText(SettingsForm::Open), QString());
    EXPECT_EQ(keyText(SettingsForm::Close), QString());
    // a keypad digit is its main digit
    pressIn(SettingsForm::SPriceBuy, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(keyText(SettingsForm::SPriceBuy), QStringLiteral("7"));

    // The values read back reflect each accepted key, each refused key and each clear made above.
    const SettingsFormValues values = dialog->values();
    EXPECT_EQ(values.keys[SettingsForm::CancelAll], 'G');
    EXPECT_EQ(values.keys[SettingsForm::Buy], 'A');
    EXPECT_EQ(values.keys[SettingsForm::Sale], '2');
    EXPECT_EQ(values.keys[SettingsForm::Open], 0);
    EXPECT_EQ(values.keys[SettingsForm::SPriceBuy], '7');
}

TEST_F(SettingsDialogTest, TypingIntoTheLockTimeKeepsFourDigits)
{
    open(Settings{});
    auto *edit = control<QSpinBox>("spndtLockTime")->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting all first makes the typed digits replace the spin's current text instead of being
    // added to it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("123456"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    EXPECT_EQ(edit->cursorPosition(), 4);
    // The values read back from the dialog take the edited text as it is shown, already cut to
    // four digits.
    EXPECT_EQ(dialog->values().lockTime, QStringLiteral("1234"));
}

// The fast-key offset starts on automatic, which enables its batch boxes. The single click starts
// on always open, which keeps the double-click batch boxes disabled. Each later click re-checks
// which boxes are enabled.
TEST_F(SettingsDialogTest, OffsetChoicesGreyTheBatchBoxesAndTheCustomOptionsKeepOneTicked)
{
    Settings settings;
    settings.base.fastKeyOrder = 0; // 自动开平
    settings.base.fastNoOpen = true;
    settings.base.fastClose = true;
    settings.base.mouseQuoteActionOffsetSelect = 1; // single click: 总是开仓
    settings.base.isShowAll = true;
    open(settings);
    EXPECT_TRUE(control<QCheckBox>("chkNoOpen")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>("chkClose")->isEnabled());
    // the double-click batch boxes open after the single-click offset choice
    EXPECT_FALSE(control<QCheckBox>("chkMarketNoOpen")->isEnabled());

    click("RdoFastAlwayskaichuang");
    EXPECT_FALSE(control<QCheckBox>("chkNoOpen")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("chkClose")->isEnabled());
    EXPECT_TRUE(dialog->values().fastNoOpen && dialog->values().fastClose); // ticks kept
    click("RdoFastAutoPK");
    click("chkNoOpen"); // unticked: 有平今 greys out
    EXPECT_FALSE(control<QCheckBox>("chkClose")->isEnabled());

    page(QStringLiteral("高级配置"));
    click("RdoDBAutoPingkai");
    EXPECT_TRUE(control<QCheckBox>("chkMarketNoOpen")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("chkMarketClose")->isEnabled());
    click("chkMarketNoOpen");
    // Mirrors the fast-key pair: the second double-click box opens only once the first is ticked.
    EXPECT_TRUE(control<QCheckBox>("chkMarketClose")->isEnabled());

    page(QStringLiteral("其他设置"));
    EXPECT_FALSE(control<QCheckBox>("chkShowOpen")->isEnabled());
    click("rbCustom");
    EXPECT_TRUE(control<QCheckBox>("chkShowOpen")->isChecked()); // neither was ticked
    click("chkShowOpen");                                        // the last one stays
    EXPECT_TRUE(control<QCheckBox>("chkShowOpen")->isChecked());
    // Once Close is ticked, Open is no longer the last one, so the next click unticks it.
    click("chkShowClose");
    click("chkShowOpen");
    EXPECT_FALSE(control<QCheckBox>("chkShowOpen")->isChecked());
    // Returning to show-all greys the boxes but leaves their ticks, which is why isShowClose is
    // still saved true.
    click("rbShowAll");
    EXPECT_FALSE(control<QCheckBox>("chkShowClose")->isEnabled());

    Settings saved = settings;
    SettingsForm::save(dialog->values(), saved);
    EXPECT_TRUE(saved.base.isShowAll);
    EXPECT_FALSE(saved.base.isCustom);
    EXPECT_TRUE(saved.base.isShowClose);
    // The double-click offset of 0 comes from the automatic button clicked on the advanced page.
    EXPECT_EQ(saved.hotKeys.mouseDbQuoteOrder.mouseDbQuoteOrderOffset, 0);
}

// setChecked fires the toggle signals without a click, which drives the chains on a page that is
// not shown. chKLoss1 enables chKLoss2 and SedtLossPoint3, and with 2 and 3 ticked, SedtLossPoint4
// opens. Unticking chKLoss1 disables the later steps even though their ticks stay. The profit
// chain is separate and stays disabled.
TEST_F(SettingsDialogTest, TheHiddenStopChainsEnableStepByStep)
{
    open(Settings{});
    EXPECT_FALSE(control<QCheckBox>("chKLoss2")->isEnabled());
    EXPECT_FALSE(control<QSpinBox>("SedtLossPoint3")->isEnabled());
    control<QCheckBox>("chKLoss1")->setChecked(true); // the page is never shown
    EXPECT_TRUE(control<QCheckBox>("chKLoss2")->isEnabled());
    EXPECT_TRUE(control<QSpinBox>("SedtLossPoint3")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("chKLoss3")->isEnabled());
    control<QCheckBox>("chKLoss2")->setChecked(true);
    control<QCheckBox>("chKLoss3")->setChecked(true);
    EXPECT_TRUE(control<QSpinBox>("SedtLossPoint4")->isEnabled());
    control<QCheckBox>("chKLoss1")->setChecked(false);
    EXPECT_FALSE(control<QCheckBox>("chKLoss3")->isEnabled());
    EXPECT_FALSE(control<QSpinBox>("SedtLossPoint4")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("chKProfit2")->isEnabled());
}

} // namespace
