/*
 * Exercises the order panel with its real layers wired together: the field layer uiCtrlOrderPanel,
 * the order engine actOrder, the quote board teleHangQing and the business layer
 * actBussOrderPanel, all sitting on a TOrderPanel widget and backed by OrderTestRig fakes. Each
 * test drives the panel either through business handlers (quote, position and instrument-list
 * clicks, field entry, key handling) or by clicking widgets. It then checks field values, widget
 * state, calls recorded by the fake, prompter messages and the orders the rig reports as sent.
 * Over-price ticks are looked up per instrument, direction and range in rig.overPrice.
 */
#include "../orders/OrderTestRig.h"

#include "PanelHostDouble.h"
#include "controls/TFloatUpDown.h"
#include "market/QuoteBoardModel.h"
#include "market/teleHangQing.h"
#include "panels/TOrderPanel.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "support/QuoteSources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

using Sent = std::vector<std::pair<QString, int>>;

// Builds a minimal depth record for one instrument: last price is the bid/ask midpoint,
// pre-settlement equals the bid and the limits sit at ±5% of the bid, e.g. bid 3499 and ask 3501
// give last 3500, upper 3673.95 and lower 3324.05.
CThostFtdcDepthMarketDataField quote(const char *code, double bid, double ask)
{
    // Value-initialised, so every field not set below stays zero.
    CThostFtdcDepthMarketDataField record{};
    GbkText::write(record.InstrumentID, QString::fromLatin1(code));
    record.LastPrice = (bid + ask) / 2;
    record.BidPrice1 = bid;
    record.AskPrice1 = ask;
    record.BidVolume1 = 3;
    record.AskVolume1 = 4;
    record.PreSettlementPrice = bid;
    record.UpperLimitPrice = bid * 1.05;
    record.LowerLimitPrice = bid * 0.95;
    return record;
}

// Members are built in declaration order, not initializer order, so rig comes first and can lend
// its parts to everything after it; host is declared before buss, so the reference panelContext
// takes to it is already live.
class OrderPanelTest : public ::testing::Test
{
protected:
    OrderPanelTest()
        : fields(rig.settings), engine(engineContext(), rig.road),
          board(rig.instruments, quoteSources.subscriptions, quoteSources.market),
          buss(panelContext(), fields)
    {
        // Group G holds accounts A and B with 1 and 2, the same pairs a batch send produces later
        // ({A,1},{B,2}).
        rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 2}});
        // Without this, every order-button click would stop at the confirmation dialog; only the
        // don't-ask-again test turns it back on.
        rig.settings.base.confirmBeforeOrder = false;
        // Both links are made before any test body runs, so quote clicks and incoming ticks reach
        // the panel fields.
        buss.attachMainPanel(&panel);
        board.setPanelLink(&buss);
    }

    // Points the engine's panel at fields, so the engine reads what the panel layer holds.
    OrderEngineContext engineContext()
    {
        OrderEngineContext c = rig.context();
        c.panel = &fields;
        return c;
    }

    // Positional aggregate: the order must match OrderPanelContext's member order.
    OrderPanelContext panelContext()
    {
        return {engine,     rig.control, rig.settings, rig.instruments,
                rig.groups, board,       rig.prompter, host};
    }

    // Focus and key-navigation checks need an active window; the ASSERT ends the test if
    // activation never happens.
    void showPanel()
    {
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }

    // The key is the instrument, the direction character and the range number joined, so these
    // ticks only ever apply to rb2410.
    void setOverPrice(char direction, int range, int ticks)
    {
        rig.overPrice[QStringLiteral("rb2410") + QLatin1Char(direction) + QString::number(range)] =
            ticks;
    }

    OrderTestRig rig;
    test::QuoteSources quoteSources;
    uiCtrlOrderPanel fields;
    actOrder engine;
    teleHangQing board;
    PanelHostDouble host{rig.accounts};
    actBussOrderPanel buss;
    TOrderPanel panel;
    // Aliases host.ctrl so a test can flip the host's Ctrl state directly.
    bool &ctrl = host.ctrl;
};

// Offsets "1" and "3" show the close-all box; opening hides it and clears the tick, and a later
// closing offset shows it again still unticked.
TEST_F(OrderPanelTest, ClosingOffsetsShowTheCloseAllBoxAndOpeningHidesAndUnticksIt)
{
    fields.SetPanelOffset(QStringLiteral("1"));
    EXPECT_FALSE(panel.chbEnCloseAll()->isHidden());
    fields.SetPanelCloseAll(true);
    EXPECT_TRUE(fields.PanelCloseAll());

    // The operator picks 开仓.
    panel.cmbEnKaiPing()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is raised by hand to mimic the user's
    // pick.
    emit panel.cmbEnKaiPing()->activated(0);
    EXPECT_TRUE(panel.chbEnCloseAll()->isHidden());
    EXPECT_FALSE(panel.chbEnCloseAll()->isChecked());
    EXPECT_FALSE(fields.PanelCloseAll());

    fields.SetPanelOffset(QStringLiteral("3"));
    EXPECT_FALSE(panel.chbEnCloseAll()->isHidden());
    EXPECT_FALSE(fields.PanelCloseAll());
}

// With the fake price fixed at 3700, limit columns take the price as is, while bid/ask columns add
// the side's over-price ticks.
TEST_F(OrderPanelTest, QuoteClickPricesBySideAndLimitColumnsTakeNoOverPrice)
{
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3700);
    setOverPrice('0', actOrder::RangeQuoteFill, 2);
    setOverPrice('1', actOrder::RangeQuoteFill, 3);
    fields.SetPanelAccount(QStringLiteral("A"));

    buss.OnQuoteClick(QStringLiteral("rb2410"), QuoteBoardModel::colInfoLimitUp, false);
    EXPECT_EQ(fields.PanelPriceText(), QStringLiteral("3700"));
    EXPECT_EQ(fields.PanelDirection(), QStringLiteral("0"));
    EXPECT_EQ(rig.fake.calls(QStringLiteral("getPriceFromMarketData")).at(0).text(),
              QStringLiteral("getPriceFromMarketData(rb2410, U)"));

    // 3700 plus the two ticks set for direction '0' gives 3702; the board also remembers this
    // instrument and side for later ticks.
    buss.OnQuoteClick(QStringLiteral("rb2410"), QuoteBoardModel::colInfoSellPrice, false);
    EXPECT_EQ(fields.PanelPriceText(), QStringLiteral("3702"));
    EXPECT_EQ(board.linkedInstrument(), QStringLiteral("rb2410"));
    EXPECT_EQ(board.linkedSide(), QStringLiteral("1"));

    // The direction turns to "1", so the three ticks for '1' are subtracted: 3700 − 3 = 3697.
    buss.OnQuoteClick(QStringLiteral("rb2410"), QuoteBoardModel::colInfoBuyPrice, false);
    EXPECT_EQ(fields.PanelDirection(), QStringLiteral("1"));
    EXPECT_EQ(fields.PanelPriceText(), QStringLiteral("3697"));

    // Ctrl swaps the direction when the setting allows it.
    rig.settings.base.allowCtrlChangeDirection = true;
    buss.OnQuoteClick(QStringLiteral("rb2410"), QuoteBoardModel::colInfoBuyPrice, true);
    EXPECT_EQ(fields.PanelDirection(), QStringLiteral("0"));

    // The account's offset and default volume come with the fill.
    EXPECT_EQ(fields.PanelAccountText(), QStringLiteral("A"));
    EXPECT_EQ(fields.PanelOffset(), QStringLiteral("0"));
    EXPECT_EQ(fields.PanelVolume(), 1);
}

// When the fake returns no price, the field is emptied rather than keeping the stale 4100, and the
// board is left waiting for one price.
TEST_F(OrderPanelTest, WithoutAQuoteThePriceIsLeftToTheNextTick)
{
    setOverPrice('0', actOrder::RangeQuoteFill, 2);
    fields.SetPanelAccount(QStringLiteral("A"));
    fields.SetPanelPriceText(QStringLiteral("4100"));

    buss.OnInstrumentListClick(QStringLiteral("rb2410"));

    EXPECT_EQ(fields.PanelPriceText(), QString());
    EXPECT_TRUE(board.oneTimePricePending());
    // The next tick fills the ask 3501 plus the two buy ticks, 3503, and the wait ends after one
    // use.
    board.ApplyMarketData(quote("rb2410", 3499, 3501));
    EXPECT_EQ(fields.PanelPriceText(), QStringLiteral("3503"));
    EXPECT_FALSE(board.oneTimePricePending());
}

// A group name typed without batch mode still takes its offset from the first account, A, but
// sending is refused because G is not an account.
TEST_F(OrderPanelTest, GroupNameWithoutBatchFillsFromTheReferAccountButIsRefused)
{
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3500);
    fields.SetPanelAccount(QStringLiteral("G"));

    buss.OnQuoteClick(QStringLiteral("rb2410"), QuoteBoardModel::colInfoSellPrice, false);
    EXPECT_EQ(fields.PanelAccountText(), QStringLiteral("G"));
    EXPECT_EQ(rig.fake.calls(QStringLiteral("GetOffsetFlagByFilter")).at(0).arguments.at(0),
              QStringLiteral("A"));

    panel.btnEnOrder()->click();
    EXPECT_EQ(rig.prompter.texts(), QStringList{QStringLiteral("当前输入的账户不存在,请返回确认")});
    EXPECT_TRUE(rig.sent().empty());

    // Batch mode relabels the account field and sends one order per group account with its own
    // volume.
    fields.SetPanelBatch(true);
    EXPECT_EQ(panel.lblEnUserID()->text(), QStringLiteral("批次号"));
    EXPECT_EQ(fields.PanelAccountText(), QStringLiteral("G"));
    panel.btnEnOrder()->click();
    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}, {"B", 2}}));
}

// The box is unticked first so click() always turns fast mode on; with it on, the price-mode
// button is inert whatever the lock setting, and only the lock disables the instrument edit.
TEST_F(OrderPanelTest, FastBoxFreezesThePriceModeWhetherOrNotFieldsAreLocked)
{
    for (bool lock : {false, true}) {
        rig.settings.base.lockOrderWhenFast = lock;
        panel.chbEnFast()->setChecked(false);
        panel.chbEnFast()->click();
        EXPECT_EQ(panel.txtEnHeYueCode()->isEnabled(), !lock);
        panel.pnlEnPce()->click();
        EXPECT_EQ(fields.PanelPriceMode(), 0) << lock;
        EXPECT_EQ(panel.pnlEnPce()->text(), QStringLiteral("指定价"));
        panel.chbEnFast()->click();
        EXPECT_TRUE(panel.txtEnHeYueCode()->isEnabled());
    }
    // Without the fast box the caption cycles, with 市价 only when allowed.
    panel.pnlEnPce()->click();
    EXPECT_EQ(panel.pnlEnPce()->text(), QStringLiteral("跟盘价"));
    panel.pnlEnPce()->click();
    EXPECT_EQ(fields.PanelPriceMode(), 0);
    rig.settings.oper.marketPriceShow = true;
    panel.pnlEnPce()->click();
    panel.pnlEnPce()->click();
    EXPECT_EQ(panel.pnlEnPce()->text(), QStringLiteral("市价"));
}

TEST_F(OrderPanelTest, DontAskAgainLetsTheNextPanelOrderGoWithoutTheDialog)
{
    rig.settings.base.confirmBeforeOrder = true;
    fields.SetPanelAccount(QStringLiteral("A"));
    fields.SetPanelInstrument(QStringLiteral("rb2410"));
    fields.SetPanelDirection(QStringLiteral("1"));
    fields.SetPanelOffset(QStringLiteral("0"));
    fields.SetPanelPriceText(QStringLiteral("3500"));
    fields.SetPanelVolume(2);
    // The scripted answers accept the dialog and tick don't-ask-again, so the second click sends
    // with no dialog and the setting is cleared.
    rig.prompter.answer(true, true);

    panel.btnEnOrder()->click();
    panel.btnEnOrder()->click();

    EXPECT_EQ(rig.prompter.shown(ScriptedPrompter::Kind::OrderList).size(), 1);
    EXPECT_FALSE(rig.settings.base.confirmBeforeOrder);
    EXPECT_EQ(rig.sent(), (Sent{{"A", 2}, {"A", 2}}));
}

TEST_F(OrderPanelTest, CleanSendClearsThePanelAsConfigured)
{
    rig.settings.base.clearOrderPanelSelector = 2;
    rig.settings.base.boolSpecify = true;
    fields.SetPanelAccount(QStringLiteral("A"));
    fields.SetPanelInstrument(QStringLiteral("rb2410"));
    fields.SetPanelDirection(QStringLiteral("0"));
    fields.SetPanelOffset(QStringLiteral("1"));
    fields.SetPanelCloseAll(true);
    fields.SetPanelPriceMode(1);
    fields.SetPanelVolume(2);
    // The third figure is what a close-all order uses, so the insert carries volume 4 instead of
    // the typed 2.
    investorFigures()[QStringLiteral("A")] = {0, 0, 4};

    panel.btnEnOrder()->click();

    EXPECT_EQ(rig.fake.calls(QStringLiteral("ReqNormalOrderInsert")).at(0).text(),
              QStringLiteral("ReqNormalOrderInsert(A, rb2410, 0, 1, 4, 0, 1, 1, 0)"));
    // With selector 2, the price and volume clear, price mode returns to 0 and close-all is
    // unticked, but the instrument stays.
    EXPECT_EQ(fields.PanelPriceText(), QString());
    EXPECT_EQ(panel.edtEnNumber()->text(), QString());
    EXPECT_EQ(fields.PanelInstrument(), QStringLiteral("rb2410"));
    EXPECT_EQ(fields.PanelPriceMode(), 0);
    EXPECT_FALSE(panel.chbEnCloseAll()->isChecked());
}

TEST_F(OrderPanelTest, UnreadablePriceStopsTheOrderWithAnErrorBox)
{
    fields.SetPanelAccount(QStringLiteral("A"));
    fields.SetPanelInstrument(QStringLiteral("rb2410"));
    // "35a0" does not parse, so one error box appears and nothing is sent.
    fields.SetPanelPriceText(QStringLiteral("35a0"));
    fields.SetPanelVolume(1);

    panel.btnEnOrder()->click();

    const auto errors = rig.prompter.shown(ScriptedPrompter::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].text, QStringLiteral("价格输入错误, 请重新检查"));
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(OrderPanelTest, PositionClickOfAReferAccountFillsItsGroup)
{
    // With isWriteGroup set, a position click on A, a member of G, fills the whole group in batch
    // mode.
    rig.settings.base.isWriteGroup = true;
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3600);
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '1');
    setOverPrice('0', actOrder::RangePositionFill, 1);
    investorFigures()[QStringLiteral("A")] = {0, 0, 6};
    rig.settings.base.pOffsetVolumeFlag = 1;

    // A sell position: the panel buys it back at the ask.
    buss.OnPositionClick(QStringLiteral("A"), QStringLiteral("rb2410"), QStringLiteral("   卖"),
                         QStringLiteral("投机"), false);

    EXPECT_TRUE(fields.PanelIsBatch());
    EXPECT_EQ(fields.PanelAccountText(), QStringLiteral("G"));
    EXPECT_EQ(fields.PanelDirection(), QStringLiteral("0"));
    EXPECT_EQ(fields.PanelOffset(), QStringLiteral("1"));
    EXPECT_EQ(fields.PanelPriceText(), QStringLiteral("3601"));
    EXPECT_EQ(fields.PanelVolume(), 6);
    EXPECT_EQ(rig.fake.calls(QStringLiteral("getPriceFromMarketData")).at(0).arguments.at(1),
              QStringLiteral("1"));

    // Ctrl with isAllowGetUserByCtrl keeps the account alone.
    rig.settings.base.isAllowGetUserByCtrl = true;
    // With Ctrl held and isAllowGetUserByCtrl set, the clicked account is kept and batch mode is
    // off.
    buss.OnPositionClick(QStringLiteral("A"), QStringLiteral("rb2410"), QStringLiteral("1"),
                         QStringLiteral("1"), true);
    EXPECT_FALSE(fields.PanelIsBatch());
    EXPECT_EQ(fields.PanelAccountText(), QStringLiteral("A"));
}

TEST_F(OrderPanelTest, HintsShowVolumesAndKeys)
{
    // The figures appear in the volume hint in order as 可开, 可平今 and 可平昨.
    investorFigures()[QStringLiteral("A")] = {3, 1, 2};
    rig.settings.hotKeys.directionKeys.buyKeyCode = 0x4000 + 'B';
    rig.settings.hotKeys.directionKeys.saleKeyCode = 'S';
    fields.SetPanelAccount(QStringLiteral("G"));
    fields.SetPanelInstrument(QStringLiteral("rb2410"));
    fields.SetPanelDirection(QStringLiteral("0"));

    buss.FieldEntered(OrderPanelView::Field::Volume);
    EXPECT_EQ(panel.hint(), QStringLiteral("可开:3 可平今:1 可平昨:2"));
    buss.FieldEntered(OrderPanelView::Field::Direction);
    EXPECT_EQ(panel.hint(), QStringLiteral("买进:Ctrl+B 卖出:S"));

    // An unknown account gives an empty hint instead of stale figures.
    fields.SetPanelAccount(QStringLiteral("nobody"));
    buss.FieldEntered(OrderPanelView::Field::Instrument);
    EXPECT_EQ(panel.hint(), QString());
}

TEST_F(OrderPanelTest, KeysMoveThroughTheNavigationTableAndSetTheDirection)
{
    showPanel();
    rig.settings.hotKeys.directionKeys.saleKeyCode = 'S';
    // A custom field order is laid out first so the Right and Left moves below follow this table
    // rather than the default one.
    rig.settings.orderPanelSeq.fieldOrder[0] = {5, 0, 1, 2, 3, 4};
    panel.LayoutOrderPanel(rig.settings.orderPanelSeq.fieldOrder[0]);

    panel.chbEnBatch()->setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    EXPECT_TRUE(buss.HandleKey(&right));
    EXPECT_TRUE(panel.edtEnNumber()->hasFocus());

    panel.chbEnFast()->setFocus();
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_TRUE(buss.HandleKey(&left));
    EXPECT_TRUE(panel.btnEnCancel()->hasFocus());

    panel.cmbEnSale()->setFocus();
    // The key text "s" matches the sale key 'S', so the direction becomes "1".
    QKeyEvent sale(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    EXPECT_TRUE(buss.HandleKey(&sale));
    EXPECT_EQ(fields.PanelDirection(), QStringLiteral("1"));

    panel.EdtEnPrice()->setText(QStringLiteral("3500"));
    panel.EdtEnPrice()->setFocus();
    // Up on the price edit steps 3500 to 3501.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    EXPECT_TRUE(buss.HandleKey(&up));
    EXPECT_EQ(fields.PanelPriceText(), QStringLiteral("3501"));

    // Enter on a button clicks it.
    fields.SetPanelVolume(5);
    panel.btnEnCancel()->setFocus();
    // Return on a focused button clicks it; cancel resets the volume shown from 5 to "0".
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(buss.HandleKey(&enter));
    EXPECT_EQ(panel.edtEnNumber()->text(), QStringLiteral("0"));
}

// PriceText drops trailing zeros and rounds to three decimals: 0.1 + 0.2 shows "0.3" despite
// binary error, and 12.34567 rounds to "12.346".
TEST(PanelPriceTextTest, ShortestFormWithAtMostThreeDecimals)
{
    EXPECT_EQ(uiCtrlOrderPanel::PriceText(3500), QStringLiteral("3500"));
    EXPECT_EQ(uiCtrlOrderPanel::PriceText(3500.5), QStringLiteral("3500.5"));
    EXPECT_EQ(uiCtrlOrderPanel::PriceText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(uiCtrlOrderPanel::PriceText(12.34567), QStringLiteral("12.346"));
}

} // namespace
