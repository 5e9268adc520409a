// Hot keys and mouse quick orders over the real order engine and the fake trading library.
#include "../orders/OrderTestRig.h"

#include "QuickOrderDoubles.h"
#include "forms/HotKeyDispatch.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

using Kind = ScriptedPrompter::Kind;

// Wires a real actOrder engine to the rig and to a PanelDouble, and a HotKeyDispatch whose
// main-window side is ScriptedTargets. Members are built in declaration order, so rig, panel and
// engine exist before targets(*this) and services() use them in the initialiser list.
class HotKeyDispatchTest : public ::testing::Test
{
protected:
    HotKeyDispatchTest()
        : engine(engineContext(), rig.road), targets(*this),
          dispatch(services(), targets, rig.parts.lock)
    {
        // Prices come from fixedQuote, so every expected price below is a fixed number.
        rig.table.getPriceFromMarketData = fixedQuote;
        // Account "A" is listed, matching the default panel account, so quick orders pass the
        // account check unless a test changes it.
        rig.accounts.insert(QStringLiteral("A"));
        rig.settings.base.orderDefaultVolume = 1;
    }

    OrderEngineContext engineContext()
    {
        OrderEngineContext c = rig.context();
        c.panel = &panel;
        return c;
    }

    // The main window's side of the keys, as a script.
    struct ScriptedTargets : HotKeyDispatch::Targets
    {
        // Each query returns a fixture field and each action appends to jobs or panels. A test can
        // change fast, account, quoteRow or pendingRows between calls and then read what was
        // requested.
        explicit ScriptedTargets(HotKeyDispatchTest &test) : t(test) {}
        bool fastChecked() const override { return t.fast; }
        QString panelAccount() const override { return t.account; }
        QString focusedQuoteInstrument() const override { return t.quoteRow; }
        bool accountListed(const QString &a) const override { return t.rig.accounts.contains(a); }
        // Pending counts as empty only at exactly zero rows.
        bool pendingEmpty() const override { return t.pendingRows == 0; }
        void cancelSelected() override { t.jobs << QStringLiteral("selected"); }
        void cancelAll() override { t.jobs << QStringLiteral("all"); }
        void cancelOldest() override { t.jobs << QStringLiteral("oldest"); }
        void cancelNewest() override { t.jobs << QStringLiteral("newest"); }
        void showPanel(HotKeyDispatch::Panel p) override { t.panels << p; }
        HotKeyDispatchTest &t;
    };

    HotKeyDispatch::Services services()
    {
        // Relies on engine being built already, which member order guarantees.
        return {rig.settings, engine, rig.control, rig.prompter, rig.instruments};
    }

    // Direction, offset and price of every order sent, as "0 _ 3501".
    QStringList orders() const
    {
        // Reads only calls recorded since the last clearCalls, in the order they were sent.
        QStringList out;
        for (const auto &call : rig.fake.calls(QStringLiteral("ReqNormalOrderInsert")))
            out << QStringLiteral("%1 %2 %3")
                       .arg(call.arguments.at(2), call.arguments.at(3), call.arguments.at(5));
        return out;
    }

    OrderTestRig rig;
    PanelDouble panel;
    actOrder engine;
    ScriptedTargets targets;
    HotKeyDispatch dispatch;
    // Defaults: the fast box is checked, the panel account is "A", the focused quote row is
    // rb2410, and one order is pending.
    bool fast = true;
    QString account = QStringLiteral("A");
    QString quoteRow = QStringLiteral("rb2410");
    int pendingRows = 1;
    QStringList jobs;
    QList<HotKeyDispatch::Panel> panels;
};

TEST_F(HotKeyDispatchTest, EachOrderKeySendsItsDirectionAtItsPricePlusTheOverPrice)
{
    HotKeyConfig::OrderKeys &keys = rig.settings.hotKeys.orderKeys;
    // The six keys fill the OrderKeys fields in declaration order, so key '1' drives the first
    // field and '6' the last.
    keys = {'1', '2', '3', '4', '5', '6'};
    // two ticks over for a buy, one for a sell, in the fast-order situation only
    rig.overPrice[QStringLiteral("rb24100") + QString::number(actOrder::RangeFastOrder)] = 2;
    rig.overPrice[QStringLiteral("rb24101") + QString::number(actOrder::RangeFastOrder)] = 1;
    // Offset 0 in every expected order comes from this result.
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '0');
    for (int key = '1'; key <= '6'; ++key)
        EXPECT_TRUE(dispatch.KeyDown(key, Qt::NoModifier)) << char(key);

    EXPECT_EQ(orders(), (QStringList{"0 0 3503", "0 0 3501", "1 0 3498", "1 0 3500", "0 0 3502",
                                     "1 0 3499"}));
    // The failure message lists every prompt text joined by '|'.
    EXPECT_TRUE(rig.prompter.shown().isEmpty()) << rig.prompter.texts().join('|').toStdString();
}

TEST_F(HotKeyDispatchTest, TheFastBoxGatesOrderAndCancelKeysButNotThePanelKeys)
{
    rig.settings.hotKeys.orderKeys.sPriceBuy = 'B';
    rig.settings.hotKeys.cancelKeys = {'S', 'F', 'A', 'L'};
    rig.settings.hotKeys.tabKeys.position = 117; // F6
    // 0x4000 marks Ctrl as part of the key, as PanelCaption shows below with "Ctrl+T".
    rig.settings.hotKeys.tabKeys.trade = 'T' | 0x4000;
    fast = false;
    // With the fast box unchecked, order and cancel keys return false and do nothing.
    for (int key : {'B', 'S', 'F', 'A', 'L'})
        EXPECT_FALSE(dispatch.KeyDown(key, Qt::NoModifier)) << char(key);
    EXPECT_TRUE(orders().isEmpty());
    EXPECT_TRUE(jobs.isEmpty());

    // Panel keys ignore the fast box.
    EXPECT_TRUE(dispatch.KeyDown(117, Qt::NoModifier));
    EXPECT_FALSE(dispatch.KeyDown('T', Qt::NoModifier)); // Ctrl is part of that key
    EXPECT_TRUE(dispatch.KeyDown('T', Qt::ControlModifier));
    EXPECT_EQ(panels, (QList{HotKeyDispatch::PositionPanel, HotKeyDispatch::TradePanel}));

    fast = true;
    for (int key : {'S', 'F', 'A', 'L'})
        EXPECT_TRUE(dispatch.KeyDown(key, Qt::NoModifier));
    // The cancelKeys initialiser binds S, F, A and L to selected, oldest, all and newest, in that
    // order.
    EXPECT_EQ(jobs, (QStringList{"selected", "oldest", "all", "newest"}));
}

TEST_F(HotKeyDispatchTest, NoKeyOrDoubleClickActsWhileTheScreenIsLocked)
{
    rig.settings.hotKeys.orderKeys.sPriceBuy = 'B';
    rig.settings.hotKeys.cancelKeys = {'S', 'F', 'A', 'L'};
    rig.settings.hotKeys.tabKeys.position = 117;
    rig.settings.hotKeys.mouseDbQuoteOrder.isSupportMouseDbQuoteOrder = 1;
    rig.settings.hotKeys.mouseDbPosOrder.isSupportMouseDbPosOrder = 1;
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '0');
    // While locked, every key returns false and both kinds of double-click are ignored.
    rig.parts.lock.setLocked(true);
    for (int key : {int('B'), int('S'), int('F'), int('A'), int('L'), 117})
        EXPECT_FALSE(dispatch.KeyDown(key, Qt::NoModifier)) << key;
    dispatch.QuoteDoubleClick(QStringLiteral("rb2410"), '0', false);
    dispatch.PositionDoubleClick(QStringLiteral("A"), QStringLiteral("买"), QStringLiteral("投机"),
                                 QStringLiteral("rb2410"));
    EXPECT_TRUE(orders().isEmpty());
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_TRUE(panels.isEmpty());

    rig.parts.lock.setLocked(false);
    // Unlocking brings the same key back to sending an order.
    EXPECT_TRUE(dispatch.KeyDown('B', Qt::NoModifier));
    EXPECT_EQ(orders().size(), 1);
}

TEST_F(HotKeyDispatchTest, ACancelAllKeyThatAlsoOrdersDoesBothButNothingWhenNothingIsPending)
{
    // Both the cancel-all key and the new-price buy key are bound to 'Q'.
    rig.settings.hotKeys.cancelKeys.allKeyCode = 'Q';
    rig.settings.hotKeys.orderKeys.nPriceBuy = 'Q';
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '0');

    // With one pending row, a single press both cancels all and sends the order.
    EXPECT_TRUE(dispatch.KeyDown('Q', Qt::NoModifier));
    EXPECT_EQ(jobs, QStringList{"all"});
    EXPECT_EQ(orders(), QStringList{"0 0 3500"});

    jobs.clear();
    rig.fake.clearCalls();
    pendingRows = 0;
    // With nothing pending, the key still reports handled, but it neither cancels nor orders.
    EXPECT_TRUE(dispatch.KeyDown('Q', Qt::NoModifier));
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_TRUE(orders().isEmpty());
}

TEST_F(HotKeyDispatchTest, KeypadDigitsActAsTheMainDigits)
{
    rig.settings.hotKeys.orderKeys.bPriceBuy = '1';
    rig.settings.hotKeys.tabKeys.order = '2';
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '0');
    // With the keypad modifier, 97 matches a key bound to '1' and 98 a key bound to '2'.
    EXPECT_TRUE(dispatch.KeyDown(97, Qt::KeypadModifier)); // numpad 1
    EXPECT_TRUE(dispatch.KeyDown(98, Qt::KeypadModifier));
    EXPECT_EQ(orders(), QStringList{"0 0 3499"});
    EXPECT_EQ(panels, QList{HotKeyDispatch::OrderPanel});
}

TEST_F(HotKeyDispatchTest, AQuickOrderIsRefusedWithoutAccountRowOrWithinLimitsPrice)
{
    rig.settings.hotKeys.orderKeys.sPriceBuy = 'B';
    struct Case
    {
        const char *name;
        QString account;
        QString row;
        bool priceRight;
        Kind box;
        const char *text;
    };
    // A null text means no prompt at all. An empty account gives an error box, a missing or dashed
    // quote row is refused silently, and PriceIsRight returning 0 gives an information box.
    const Case cases[] = {
        {"empty account", "", "rb2410", true, Kind::Error, HotKeyDispatch::EmptyAccountText},
        {"no quote row", "A", "", true, Kind::Information, nullptr},
        {"row shows a dash", "A", "-", true, Kind::Information, nullptr},
        {"over the limit", "A", "rb2410", false, Kind::Information, HotKeyDispatch::PriceLimitText},
    };
    for (const Case &c : cases) {
        // Clearing the prompter gives per-case counts. orders() needs no reset because no case
        // sends anything.
        rig.prompter.clear();
        account = c.account;
        quoteRow = c.row;
        rig.fake.setResult(QStringLiteral("PriceIsRight"), c.priceRight ? 1 : 0);
        dispatch.KeyDown('B', Qt::NoModifier);
        EXPECT_TRUE(orders().isEmpty()) << c.name;
        if (c.text) {
            ASSERT_EQ(rig.prompter.shown(c.box).size(), 1) << c.name;
            EXPECT_EQ(rig.prompter.shown(c.box)[0].text, QString::fromUtf8(c.text)) << c.name;
        } else {
            EXPECT_TRUE(rig.prompter.shown().isEmpty()) << c.name;
        }
    }
}

TEST_F(HotKeyDispatchTest, AlwaysOpenAndTheConfirmationFollowTheSettings)
{
    rig.settings.hotKeys.orderKeys.sPriceBuy = 'B';
    rig.settings.base.fastKeyOrder = 1;
    rig.settings.base.fastConfirmBeforeOrder = true;
    // Answering no to the OrderList confirmation sends nothing, and the library is never asked for
    // an offset flag.
    rig.prompter.answer(false);
    dispatch.KeyDown('B', Qt::NoModifier);
    EXPECT_EQ(rig.prompter.shown(Kind::OrderList).size(), 1);
    EXPECT_TRUE(orders().isEmpty());
    EXPECT_EQ(rig.fake.callCount(QStringLiteral("GetOffsetFlagByFilter")), 0);

    rig.prompter.answer(true);
    // Answering yes sends offset 0 even though no GetOffsetFlagByFilter result is set.
    dispatch.KeyDown('B', Qt::NoModifier);
    EXPECT_EQ(orders(), QStringList{"0 0 3501"});
}

TEST_F(HotKeyDispatchTest, QuoteDoubleClickDirectionFollowsSideSettingAndCtrl)
{
    HotKeyConfig::MouseDbQuoteOrder &mouse = rig.settings.hotKeys.mouseDbQuoteOrder;
    mouse.isSupportMouseDbQuoteOrder = 1;
    mouse.mouseDbQuoteOrderOffset = 1;
    struct Case
    {
        char side;
        int reverse;
        int allowCtrl;
        bool ctrl;
        const char *sent;
    };
    // The clicked side picks the price: side '0' gives 3499 and side '1' gives 3501. The direction
    // starts as the side and is flipped by the reverse setting. Ctrl flips it back only when
    // allowCtrl is 1, so '0' reversed without Ctrl sells at 3499.
    const Case cases[] = {
        {'0', 0, 0, false, "0 0 3499"}, {'1', 0, 0, false, "1 0 3501"},
        {'0', 1, 0, false, "1 0 3499"}, {'0', 1, 1, true, "0 0 3499"},
        {'0', 1, 0, true, "1 0 3499"},  {'1', 1, 1, true, "1 0 3501"},
    };
    for (const Case &c : cases) {
        rig.fake.clearCalls();
        mouse.mouseDbQuoteOrderDirection = c.reverse;
        mouse.allowCtrlChangeDirectionByMouseDbQuote = c.allowCtrl;
        dispatch.QuoteDoubleClick(QStringLiteral("RB2410"), c.side, c.ctrl);
        EXPECT_EQ(orders(), QStringList{QString::fromLatin1(c.sent)})
            << c.side << c.reverse << c.allowCtrl << c.ctrl;
    }

    rig.fake.clearCalls();
    // A side other than '0' or '1' sends nothing, and so does any click once double-click orders
    // are switched off.
    dispatch.QuoteDoubleClick(QStringLiteral("rb2410"), 'L', false);
    mouse.isSupportMouseDbQuoteOrder = 0;
    dispatch.QuoteDoubleClick(QStringLiteral("rb2410"), '0', false);
    EXPECT_TRUE(orders().isEmpty());
}

TEST_F(HotKeyDispatchTest, PositionDoubleClickClosesOnlyWhatTheLibrarySaysIsClosable)
{
    HotKeyConfig::MouseDbPosOrder &mouse = rig.settings.hotKeys.mouseDbPosOrder;
    mouse.isSupportMouseDbPosOrder = 1;
    investorFigures()[QStringLiteral("A")] = {0, 0, 3};

    // An offset flag of 0 means open, so the position double-click sends nothing.
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '0'); // would open
    dispatch.PositionDoubleClick(QStringLiteral("A"), QStringLiteral("买"), QStringLiteral("投机"),
                                 QStringLiteral("rb2410"));
    EXPECT_TRUE(orders().isEmpty());

    // With a closing flag, the buy position is closed by a sell at 3499.
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '1');
    dispatch.PositionDoubleClick(QStringLiteral("A"), QStringLiteral("买"), QStringLiteral("投机"),
                                 QStringLiteral("rb2410"));
    // Limit-price mode sends the sell-side position's close at 3700 even though the price check
    // would fail.
    mouse.orderPriceType = 1; // limit prices, no limit check
    rig.fake.setResult(QStringLiteral("PriceIsRight"), 0);
    dispatch.PositionDoubleClick(QStringLiteral("A"), QStringLiteral("卖"), QStringLiteral("投机"),
                                 QStringLiteral("rb2410"));
    // Account "Z" is not listed, so nothing is sent and only two orders are expected.
    dispatch.PositionDoubleClick(QStringLiteral("Z"), QStringLiteral("卖"), QStringLiteral("投机"),
                                 QStringLiteral("rb2410")); // not on the account list
    EXPECT_EQ(orders(), (QStringList{"1 1 3499", "0 1 3700"}));
}

TEST(HotKeyCaptionTest, PanelCaptionsNameTheirKey)
{
    // The caption gets the key name in brackets, and key 0 leaves it bare. ShortcutValue ORs
    // modifier bits onto the key, but key 16 with Shift keeps its value of 16.
    EXPECT_EQ(HotKeyDispatch::PanelCaption(QStringLiteral("持仓"), 117),
              QStringLiteral("持仓(F6)"));
    EXPECT_EQ(HotKeyDispatch::PanelCaption(QStringLiteral("成交"), 'T' | 0x4000),
              QStringLiteral("成交(Ctrl+T)"));
    EXPECT_EQ(HotKeyDispatch::PanelCaption(QStringLiteral("资金"), 0), QStringLiteral("资金"));
    EXPECT_EQ(HotKeyDispatch::ShortcutValue(16, Qt::ShiftModifier), 16);
    EXPECT_EQ(HotKeyDispatch::ShortcutValue('A', Qt::ShiftModifier | Qt::AltModifier),
              'A' | 0x2000 | 0x8000);
}

} // namespace
