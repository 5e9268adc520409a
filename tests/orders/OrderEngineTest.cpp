/*
 * Tests actOrder, the engine that turns an order intent into trader API requests. OrderTestRig
 * supplies a fake trader API whose calls are recorded and whose results can be set or queued. It
 * also provides accounts, groups, funds, per-account position figures, settings and a
 * ScriptedPrompter, while FakePanel stands in for the order panel and counts what the engine asks
 * of it. Each test arranges the rig, calls one Submit method and checks rig.sent() as account and
 * volume pairs, along with the prompts and status lines. The suites follow the engine's path:
 * group fan-out, validation, request kinds, confirmation, splitting, failure reporting, default
 * volumes, quick orders and chase orders fired from another thread.
 */
#include "OrderTestRig.h"

#include "orders/OrderListText.h"
#include "orders/OrderPanelAccess.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace {

using Sent = std::vector<std::pair<QString, int>>;

// Counts how often the engine focuses the account or volume field and how often it reports a sent
// order. batch and hedge are the answers the engine gets about the panel.
class FakePanel : public OrderPanelAccess
{
public:
    bool PanelIsBatch() const override { return batch; }
    QString PanelHedge() const override { return hedge; }
    void FocusAccount() override { ++accountFocus; }
    void FocusVolume() override { ++volumeFocus; }
    void AfterOrderSent() override { ++afterSent; }

    bool batch = false;
    QString hedge = QStringLiteral("1");
    int accountFocus = 0;
    int volumeFocus = 0;
    int afterSent = 0;
};

class OrderEngineTest : public ::testing::Test
{
protected:
    // The engine is built from the rig's context with the panel attached. rig and panel are
    // declared before engine, so both exist when makeContext runs.
    OrderEngineTest() : engine(makeContext(), rig.road) {}

    OrderEngineContext makeContext()
    {
        OrderEngineContext c = rig.context();
        c.panel = &panel;
        return c;
    }

    // A plain limit order, confirmation off.
    static OrderIntent order(const QString &accountOrGroup, int volume, bool group = false,
                             const QString &offset = QStringLiteral("0"))
    {
        // Direction "0" buys and offset "0" opens, as the confirmation text below shows. The
        // closing tests pass offset "1" to close or "3" to close today.
        OrderIntent in;
        in.accountOrGroup = accountOrGroup;
        in.isGroup = group;
        in.instrument = QStringLiteral("rb2410");
        in.direction = QStringLiteral("0");
        in.offset = offset;
        in.hedge = QStringLiteral("1");
        in.price = 3500.5;
        in.volume = volume;
        return in;
    }

    OrderTestRig rig;
    FakePanel panel;
    actOrder engine;
};

// --- The fan-out over a ratio group ---

struct RatioCase
{
    const char *name;
    std::vector<std::pair<QString, int>> members; // refer account first
    int volume;
    // 0 truncates a member's scaled volume and 1 rounds it, as the cases below show.
    int calcVolumeDecimal;
    // Each pair is an account and the volume sent to it, in sending order.
    Sent expected;
};

class RatioFanOutTest : public OrderEngineTest, public ::testing::WithParamInterface<RatioCase>
{
};

TEST_P(RatioFanOutTest, SendsEachMemberItsScaledVolume)
{
    const RatioCase &c = GetParam();
    rig.addGroup(QStringLiteral("G"), c.members);
    rig.settings.oper.calcVolumeDecimal = c.calcVolumeDecimal;

    // Confirmation is off, so the submission must not show any prompt.
    const actOrder::Result result = engine.SubmitOrder(order(QStringLiteral("G"), c.volume, true));

    EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
    EXPECT_EQ(rig.sent(), c.expected);
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
}

// A member gets the volume times its ratio divided by the refer account's ratio. With ratios 2 and
// 7 and volume 1, B's share is 3.5, which is truncated to 3 or rounded to 4. With ratios 3 and 1,
// B gets a third of a lot, which is 0 even when rounded, so B is left out. In the last case B's 20
// × 3 = 60 is cut to 50 while C's 40 passes; in every case here the refer account receives the
// typed volume.
INSTANTIATE_TEST_SUITE_P(
    Part, RatioFanOutTest,
    ::testing::Values(
        RatioCase{"Ratio2Over3Volume5", {{"A", 3}, {"B", 2}}, 5, 0, {{"A", 5}, {"B", 3}}},
        RatioCase{"Ratio2Over3Volume5Rounded", {{"A", 3}, {"B", 2}}, 5, 1, {{"A", 5}, {"B", 3}}},
        RatioCase{"Ratio7Over2Truncated", {{"A", 2}, {"B", 7}}, 1, 0, {{"A", 1}, {"B", 3}}},
        RatioCase{"Ratio7Over2Rounded", {{"A", 2}, {"B", 7}}, 1, 1, {{"A", 1}, {"B", 4}}},
        RatioCase{"Ratio1Over3DropsMember", {{"A", 3}, {"B", 1}}, 1, 1, {{"A", 1}}},
        RatioCase{"MemberAboveLimitIsCut",
                  {{"A", 1}, {"B", 3}, {"C", 2}},
                  20,
                  0,
                  {{"A", 20}, {"B", 50}, {"C", 40}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OrderEngineTest, FundGroupWithoutMemberFundsSendsOnlyTheReferAccount)
{
    // The group scales by funds, and only the refer account has a fund. The members without one
    // are not sent at all, and the order is not refused.
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 1}, {"C", 1}});
    rig.groups.SetMoneyRefer(QStringLiteral("G"), true, false, false);
    rig.funds[QStringLiteral("A|")] = 100000.0;

    engine.SubmitOrder(order(QStringLiteral("G"), 3, true));

    EXPECT_EQ(rig.sent(), (Sent{{"A", 3}}));
}

TEST_F(OrderEngineTest, FundGroupScalesByTheGroupsFundKindAndKeepsWholeLots)
{
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 1}, {"C", 1}});
    // Static equity: the dynamic figures must not be used.
    rig.groups.SetMoneyRefer(QStringLiteral("G"), false, false, true);
    // The part of the key after the bar selects the fund kind. These entries match the group's
    // kind, and C's entry with an empty kind must be ignored. Each member's volume is its fund
    // divided by the refer fund: B's 1.2 / 0.3 must give 4 despite the float error, and C's 0.75 /
    // 0.3 = 2.5 gives 2.
    rig.funds[QStringLiteral("A|1")] = 0.1 + 0.2; // 0.30000000000000004
    rig.funds[QStringLiteral("B|1")] = 1.2;       // 4 lots, computed as 3.9999999999999996
    rig.funds[QStringLiteral("C|1")] = 0.75;      // 2.5 lots: truncated to 2
    rig.funds[QStringLiteral("C|")] = 100.0;

    engine.SubmitOrder(order(QStringLiteral("G"), 1, true));

    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}, {"B", 4}, {"C", 2}}));
}

TEST_F(OrderEngineTest, CloseAllSendsEachMembersClosableVolume)
{
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 5}, {"C", 1}});
    // With close-all the ratios play no part, so B's ratio of 5 changes nothing. Each member sends
    // its closable figure for the offset, and members with 0 are skipped. For offset "1" the third
    // figure is used, so A sends 4 and C sends 7; for offset "3" the second is used, so A sends 2
    // and B sends 1.
    investorFigures()[QStringLiteral("A")] = {0, 2, 4};
    investorFigures()[QStringLiteral("B")] = {0, 1, 0};
    investorFigures()[QStringLiteral("C")] = {0, 0, 7};

    OrderIntent closeAll = order(QStringLiteral("G"), 1, true, QStringLiteral("1"));
    closeAll.closeAll = true;
    engine.SubmitOrder(closeAll);
    EXPECT_EQ(rig.sent(), (Sent{{"A", 4}, {"C", 7}}));

    // Clearing the recorded calls lets the second submission be checked on its own.
    rig.fake.clearCalls();
    closeAll.offset = QStringLiteral("3");
    engine.SubmitOrder(closeAll);
    EXPECT_EQ(rig.sent(), (Sent{{"A", 2}, {"B", 1}}));
}

TEST_F(OrderEngineTest, ClosingWithoutCloseAllIsCappedAtTheClosableVolume)
{
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 1}});
    investorFigures()[QStringLiteral("A")] = {0, 9, 3};
    investorFigures()[QStringLiteral("B")] = {0, 9, 9};

    // Above VolumeLimit is fine for a closing order.
    engine.SubmitOrder(order(QStringLiteral("G"), 60, true, QStringLiteral("1")));

    // Each member is capped at its third figure, the closable volume for offset "1": A at 3 and B
    // at 9.
    EXPECT_EQ(rig.sent(), (Sent{{"A", 3}, {"B", 9}}));
}

// --- Validation, in its order ---

struct RefusalCase
{
    const char *name;
    std::function<void(OrderTestRig &, OrderIntent &)> setUp;
    // Each case expects this code both as the returned result and from lastOrderError.
    int code;
    const char *message;
};

class RefusalTest : public OrderEngineTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusalTest, RefusesWithCodeAndMessageAndSendsNothing)
{
    const RefusalCase &c = GetParam();
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 2}});
    // The starting intent is a valid account order of 5 lots on A. Each case breaks exactly one
    // thing in it.
    OrderIntent in = order(QStringLiteral("A"), 5);
    c.setUp(rig, in);

    const actOrder::Result result = engine.SubmitOrder(in);

    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    EXPECT_EQ(engine.lastOrderError(), c.code);
    // A refusal is returned rather than prompted, and no request goes out.
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
}

// The codes are grouped by field: account and group 1 to 4, instrument 101, direction 201, offset
// 301, volume 401 and 402, price 501 to 504, hedge 601, and conditions and close-all 701 to 703.
INSTANTIATE_TEST_SUITE_P(Part, RefusalTest,
                         ::
                             testing::
                                 Values(RefusalCase{"UnknownGroup",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.accountOrGroup = QStringLiteral("X");
                                                        in.isGroup = true;
                                                    },
                                                    1, "当前输入的账户组不存在,请返回确认"},
                                        RefusalCase{"ReferFundZero",
                                                    [](OrderTestRig &r, OrderIntent &in) {
                                                        r.groups.SetMoneyRefer(QStringLiteral("G"),
                                                                               true, false, false);
                                                        in.accountOrGroup = QStringLiteral("G");
                                                        in.isGroup = true;
                                                    },
                                                    2, "参照用户资金为零,无法计算下单比率"},
                                        RefusalCase{"ReferRatioZero",
                                                    [](OrderTestRig &r, OrderIntent &in) {
                                                        r.groups.SetRatio(QStringLiteral("G"),
                                                                          QStringLiteral("A"), 0);
                                                        in.accountOrGroup = QStringLiteral("G");
                                                        in.isGroup = true;
                                                    },
                                                    3, "此用户组下单比率设置错误,请返回设置"},
                                        RefusalCase{"UnknownAccount",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.accountOrGroup = "Z";
                                                    },
                                                    4, "当前输入的账户不存在,请返回确认"},
                                        RefusalCase{"GroupNameWithoutBatch",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        // A group name given without the group flag is
                                                        // looked up as an account and fails with code 4.
                                                        in.accountOrGroup = "G";
                                                    },
                                                    4, "当前输入的账户不存在,请返回确认"},
                                        RefusalCase{"UnknownInstrument",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.instrument = "zz999";
                                                    },
                                                    101, "合约代码输入有误,请重新检查"},
                                        RefusalCase{"NoDirection",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.direction = "";
                                                    },
                                                    201, "买卖方向选择有错误,请重新检查"},
                                        RefusalCase{"ForceCloseOffset",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.offset = "2";
                                                    },
                                                    301, "开仓平仓选择有错误,请重新检查"},
                                        RefusalCase{
                                            "ZeroVolume",
                                            [](OrderTestRig &, OrderIntent &in) { in.volume = 0; },
                                            401, "委托数量输入有误, 请重新检查"},
                                        RefusalCase{"GroupOpenAboveLimit",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.accountOrGroup = QStringLiteral("G");
                                                        in.isGroup = true;
                                                        // 80 lots on a group opening order are refused with
                                                        // 402. A member whose scaled volume exceeds the
                                                        // limit is cut instead, as in the ratio cases.
                                                        in.volume = 80;
                                                    },
                                                    402, "下单手数大于最大下单数量, 请重新检查"},
                                        RefusalCase{"MarketOnShfe",
                                                    [](OrderTestRig &r, OrderIntent &in) {
                                                        // PriceIsRight would also refuse here, but the
                                                        // market-order check answers first with 501.
                                                        r.fake.setResult("PriceIsRight", 0);
                                                        in.priceMode = OrderIntent::MarketPrice;
                                                        in.isMarket = true;
                                                    },
                                                    501, "上期所不支持市价单功能"},
                                        RefusalCase{"PriceOutsideLimits",
                                                    [](OrderTestRig &r, OrderIntent &) {
                                                        r.fake.setResult("PriceIsRight", 0);
                                                    },
                                                    502, "价格不允许超出涨停价,跌停价,请返回确认"},
                                        RefusalCase{"ParkedFollowPrice",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.isParked = true;
                                                        in.priceMode = OrderIntent::FollowPrice;
                                                    },
                                                    503, "预埋单不支持跟盘价"},
                                        RefusalCase{
                                            "BadHedge",
                                            [](OrderTestRig &, OrderIntent &in) { in.hedge = "4"; },
                                            601, "投机保值选择有误, 请重新检查"},
                                        RefusalCase{"BadCondition",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.isConditional = true;
                                                        in.conditionPriceKind = 3;
                                                    },
                                                    701, "条件设置错误,请返回重新设置"},
                                        RefusalCase{"ConditionalFollowPrice",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        in.isConditional = true;
                                                        in.priceMode = OrderIntent::FollowPrice;
                                                    },
                                                    504, "条件单不支持跟盘价,请返回重新设置"},
                                        RefusalCase{"NothingToClose",
                                                    [](OrderTestRig &, OrderIntent &in) {
                                                        // Offset "1" reads the third figure, which is 0
                                                        // here. The next case zeroes the second figure,
                                                        // which offset "3" reads.
                                                        investorFigures()[QStringLiteral("A")] = {
                                                            5, 3, 0};
                                                        in.offset = "1";
                                                        in.closeAll = true;
                                                    },
                                                    702, "可平仓数量为零,无法执行此操作"},
                                        RefusalCase{
                                            "NothingToCloseToday",
                                            [](OrderTestRig &, OrderIntent &in) {
                                                investorFigures()[QStringLiteral("A")] = {5, 0, 3};
                                                in.offset = "3";
                                                in.closeAll = true;
                                            },
                                            703, "可平今仓数量为零,无法执行此操作"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OrderEngineTest, ALockedScreenRefusesTheOperatorsOrdersButNotAnArmedChase)
{
    // Only A exists, and the market price is set so that the chase below can price itself.
    rig.accounts.insert(QStringLiteral("A"));
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3501);
    rig.parts.lock.setLocked(true);

    const actOrder::Result panelOrder = engine.SubmitOrder(order(QStringLiteral("A"), 1));
    // The panel order comes back with the lock code and its text.
    EXPECT_EQ(panelOrder.code, actOrder::ScreenLocked);
    EXPECT_EQ(panelOrder.message, QString::fromUtf8(actOrder::ScreenLockedText));
    engine.SubmitQuickOrder(QStringLiteral("A"), QStringLiteral("rb2410"), QStringLiteral("0"),
                            QStringLiteral("0"), actOrder::HotKey, false, 3500);
    engine.SubmitQuickClose(QStringLiteral("A"), QStringLiteral("rb2410"), QStringLiteral("1"),
                            QStringLiteral("1"), actOrder::PositionDoubleClick, false, 3500,
                            QStringLiteral("1"));
    EXPECT_EQ(rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 0);
    // The panel order, the quick order and the quick close each write the lock text once to the
    // event lines.
    EXPECT_EQ(rig.parts.events.lines().count(QString::fromUtf8(actOrder::ScreenLockedText)), 3);

    // a conditional order armed before the lock still fires
    ChaseIntent chase;
    chase.accountOrGroup = QStringLiteral("A");
    chase.instrument = QStringLiteral("rb2410");
    chase.direction = QStringLiteral("0");
    chase.offset = QStringLiteral("0");
    chase.hedge = QStringLiteral("1");
    chase.volume = 1;
    chase.priceSource = 1;
    // The lock does not stop the chase, which is sent as the first insert.
    EXPECT_TRUE(engine.SubmitChaseOrder(chase).message.isEmpty());
    EXPECT_EQ(rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 1);

    rig.parts.lock.setLocked(false);
    // After unlocking, a panel order goes out again, as the second insert in all.
    EXPECT_TRUE(engine.SubmitOrder(order(QStringLiteral("A"), 1)).message.isEmpty());
    EXPECT_EQ(rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 2);
}

TEST_F(OrderEngineTest, MarketOrderOnShfeIsRefusedBeforeAnyPriceCheck)
{
    rig.accounts.insert(QStringLiteral("A"));
    OrderIntent in = order(QStringLiteral("A"), 1);
    in.priceMode = OrderIntent::MarketPrice;
    in.isMarket = true;

    EXPECT_EQ(engine.SubmitOrder(in).code, actOrder::MarketOnShfe);
    // The market-order refusal comes before any PriceIsRight call.
    EXPECT_EQ(rig.fake.callCount(QStringLiteral("PriceIsRight")), 0);

    // The same order on another exchange goes out as a market order, unpriced.
    in.instrument = QStringLiteral("m2501");
    EXPECT_TRUE(engine.SubmitOrder(in).message.isEmpty());
    // On m2501 the order goes out through the market-order call, with no price argument and no
    // price check.
    EXPECT_EQ(rig.fake.callTexts(),
              QStringList{QStringLiteral("ReqMarketOrderInsert(A, m2501, 0, 0, 1, 1)")});
}

TEST_F(OrderEngineTest, AccountCloseAllSendsTheClosableVolumeOfTheOffset)
{
    rig.accounts.insert(QStringLiteral("A"));
    // With figures {0, 2, 6}, an offset "3" close-all takes the second figure, 2 lots, whatever
    // volume was typed.
    investorFigures()[QStringLiteral("A")] = {0, 2, 6};
    OrderIntent in = order(QStringLiteral("A"), 1, false, QStringLiteral("3"));
    in.closeAll = true;

    engine.SubmitOrder(in);

    EXPECT_EQ(rig.sent(), (Sent{{"A", 2}}));
}

// --- Request kinds ---

TEST_F(OrderEngineTest, EachKindOfRequestUsesItsOwnCall)
{
    rig.accounts.insert(QStringLiteral("A"));
    // The over-price table is keyed by instrument, direction and the follow-price range; here it
    // gives 2 extra ticks for buying rb2410.
    rig.overPrice[QStringLiteral("rb2410") + QLatin1Char('0') +
                  QString::number(actOrder::RangeFollowPrice)] = 2;

    OrderIntent follow = order(QStringLiteral("A"), 2);
    follow.priceMode = OrderIntent::FollowPrice;
    engine.SubmitOrder(follow);

    OrderIntent parked = order(QStringLiteral("A"), 3);
    parked.isParked = true;
    engine.SubmitOrder(parked);

    OrderIntent conditional = order(QStringLiteral("A"), 4);
    conditional.isConditional = true;
    conditional.conditionPriceKind = 2;
    conditional.conditionComparison = 3;
    conditional.stopPrice = 3490;
    engine.SubmitOrder(conditional);

    // The follow-price order goes out as a normal insert with price 0 and its 2 ticks last,
    // without a price check. The parked and conditional orders are each checked by PriceIsRight
    // first and then use their own calls. The conditional order's kind and comparison reach the
    // call as the single code H, followed by the stop price.
    EXPECT_EQ(rig.fake.callTexts(),
              (QStringList{
                  QStringLiteral("ReqNormalOrderInsert(A, rb2410, 0, 0, 2, 0, 1, 1, 2)"),
                  QStringLiteral("PriceIsRight(rb2410, 3500.5)"),
                  QStringLiteral("ReqParkedNormalOrderInsert(A, rb2410, 0, 0, 3, 3500.5, 1)"),
                  QStringLiteral("PriceIsRight(rb2410, 3500.5)"),
                  QStringLiteral("ReqFilterOrderInsert(A, rb2410, 0, 0, 4, 3500.5, 1, H, 3490, 0)"),
              }));
}

// --- Confirmation ---

TEST_F(OrderEngineTest, ConfirmationListsEveryRequestAndRefusalSendsNothing)
{
    rig.addGroup(QStringLiteral("G"), {{"A1", 1}, {"A2", 2}});
    // The operator refuses the list.
    rig.prompter.answer(false);
    OrderIntent in = order(QStringLiteral("G"), 2, true);
    // confirmMode 0 asks before sending.
    in.confirmMode = 0;

    const actOrder::Result result = engine.SubmitOrder(in);

    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_TRUE(rig.sent().empty());
    const auto lists = rig.prompter.shown(ScriptedPrompter::Kind::OrderList);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].caption, QStringLiteral("下单确认 (总计: 2条)"));
    // There is one line per request: A2's ratio of 2 doubles the 2 lots to 4, and the caption
    // counts both lines.
    EXPECT_EQ(lists[0].text,
              QStringLiteral("账户[A1] 合约[rb2410] 买卖[买] 开平[开仓] 数量[2] 价格[3500.5]\r\n"
                             "账户[A2] 合约[rb2410] 买卖[买] 开平[开仓] 数量[4] 价格[3500.5]\r\n"));
    // A refused confirmation leaves the panel untouched.
    EXPECT_EQ(panel.afterSent, 0);
}

TEST_F(OrderEngineTest, DontAskAgainSwitchesConfirmationOff)
{
    rig.accounts.insert(QStringLiteral("A"));
    // OK with the box ticked.
    rig.prompter.answer(true, true);
    OrderIntent in = order(QStringLiteral("A"), 1);
    in.confirmMode = 0;
    in.fromPanel = true;

    engine.SubmitOrder(in);

    // The box turns off confirmBeforeOrder, the setting for orders from the panel. The order still
    // goes out and the panel is told once.
    EXPECT_FALSE(rig.settings.base.confirmBeforeOrder);
    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}}));
    EXPECT_EQ(panel.afterSent, 1);
}

TEST(OrderListTextTest, LinesAndTitlesOfEveryKind)
{
    TOrderItem follow;
    follow.account = QStringLiteral("A1");
    // Direction '1' sells and offset "3" closes today.
    follow.instrument = QStringLiteral("rb2410");
    follow.direction = '1';
    follow.offset = QStringLiteral("3");
    follow.volume = 2;
    // Price type '1' prints the follow price with its tick count instead of a number.
    follow.priceType = '1';
    follow.overTicks = 2;
    EXPECT_EQ(
        OrderListText::Line(follow),
        QStringLiteral("账户[A1] 合约[rb2410] 买卖[卖] 开平[平今] 数量[2] 价格[跟盘价<超2>]"));

    TOrderItem conditional = follow;
    conditional.priceType = '0';
    conditional.price = 3501.25;
    conditional.isConditional = true;
    // Condition '5' together with the stop price prints as the trigger text.
    conditional.condition = '5';
    conditional.stopPrice = 3490;
    EXPECT_EQ(OrderListText::Line(conditional),
              QStringLiteral("账户[A1] 合约[rb2410] 买卖[卖] 开平[平今] 数量[2] 价格[3501.25] "
                             "触发条件[最新价大于3490]"));

    TOrderItem parked = follow;
    parked.isParked = true;
    // A parked item in the list gives the parked title even next to a conditional one. Without a
    // parked item, a conditional item gives the conditional title.
    EXPECT_EQ(OrderListText::Title({follow, parked, conditional}),
              QStringLiteral("预埋单确认 (总计: 3条)"));
    EXPECT_EQ(OrderListText::Title({follow, conditional}),
              QStringLiteral("条件单确认 (总计: 2条)"));
}

// --- Splitting ---

TEST(SplitOrderListTest, ByVolumeInterleavesAccountsAndByCountSpreadsTheRemainder)
{
    TOrderItem a;
    a.account = QStringLiteral("A");
    a.volume = 5;
    TOrderItem b = a;
    b.account = QStringLiteral("B");
    b.volume = 3;
    auto slices = [](const TOrderList &list) {
        Sent result;
        for (const TOrderItem &item : list)
            result.emplace_back(item.account, item.volume);
        return result;
    };

    // By volume, each round takes up to 2 lots from each account in turn until all are used: A's 5
    // become 2, 2, 1 and B's 3 become 2, 1, interleaved. By count, 5 lots in 3 slices is 1 each
    // with 2 left over, which go one each to the first slices, giving 2, 2, 1. A count above the
    // volume yields one slice per lot.
    EXPECT_EQ(slices(actOrder::SplitByVolume({a, b}, 2)),
              (Sent{{"A", 2}, {"B", 2}, {"A", 2}, {"B", 1}, {"A", 1}}));
    EXPECT_EQ(slices(actOrder::SplitByCount({a}, 3)), (Sent{{"A", 2}, {"A", 2}, {"A", 1}}));
    EXPECT_EQ(slices(actOrder::SplitByCount({b}, 5)), (Sent{{"B", 1}, {"B", 1}, {"B", 1}}));
    // A count far above the volume neither spins nor emits empty slices.
    EXPECT_EQ(slices(actOrder::SplitByCount({b}, 2000000000)),
              (Sent{{"B", 1}, {"B", 1}, {"B", 1}}));
}

TEST_F(OrderEngineTest, GroupOrdersAreSplitAndStoredValuesBelowOneReadAsOne)
{
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 1}});
    rig.settings.oper.splitActive = true;
    // tSplit 0 splits by volume and 1 splits by count.
    rig.settings.oper.tSplit = 0;
    rig.settings.oper.intVolume = 0; // edited by hand: read as 1

    engine.SubmitOrder(order(QStringLiteral("G"), 2, true));
    // A slice size of 1 cuts each member's 2 lots in two, interleaved by account.
    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}, {"B", 1}, {"A", 1}, {"B", 1}}));

    rig.fake.clearCalls();
    rig.settings.oper.tSplit = 1;
    // A negative count is read as 1 as well, so each member goes out unsplit.
    rig.settings.oper.intTimes = -3;
    engine.SubmitOrder(order(QStringLiteral("G"), 2, true));
    EXPECT_EQ(rig.sent(), (Sent{{"A", 2}, {"B", 2}}));

    // Account orders are never split.
    rig.fake.clearCalls();
    rig.settings.oper.tSplit = 0;
    engine.SubmitOrder(order(QStringLiteral("A"), 2));
    EXPECT_EQ(rig.sent(), (Sent{{"A", 2}}));
}

// --- Sending ---

TEST_F(OrderEngineTest, FailuresOfSeveralAccountsShareOneBox)
{
    rig.addGroup(QStringLiteral("G"), {{"A1", 1}, {"A2", 1}, {"A3", 1}});
    // A positive result counts as sent, as with the order reference returned in the chase tests.
    // The two accounts that failed with the same code share one box.
    rig.fake.queueResults(QStringLiteral("ReqNormalOrderInsert"),
                          {TRADERAPI_NO_MARKET_PRICE, TRADERAPI_NO_MARKET_PRICE, 17});
    panel.afterSent = 0;
    OrderIntent in = order(QStringLiteral("G"), 1, true);
    in.fromPanel = true;

    engine.SubmitOrder(in);

    EXPECT_EQ(rig.sent().size(), 3u);
    // Both failing accounts are named before one shared text, and a failure leaves the panel's
    // input as it was.
    EXPECT_EQ(rig.prompter.texts(),
              QStringList{QStringLiteral("A1,A2: 下单失败\r\n无法取得行情价格")});
    EXPECT_EQ(panel.afterSent, 0); // the panel keeps what was typed
}

TEST_F(OrderEngineTest, SendResultsReachTheStatusLine)
{
    rig.addGroup(QStringLiteral("G"), {{"A1", 1}, {"A2", 1}, {"A3", 1}});
    rig.fake.queueResults(QStringLiteral("ReqNormalOrderInsert"),
                          {TRADERAPI_NO_MARKET_DATA, TRADERAPI_NO_DATA_CONNECTION, -1});

    engine.SubmitOrder(order(QStringLiteral("G"), 1, true));

    // Every failure writes its own status line with its own text.
    EXPECT_EQ(rig.statusLines,
              (QStringList{
                  QStringLiteral("账户 A1: 行情中不存在此合约数据 rb2410"),
                  QStringLiteral("账户 A2: 下单失败,系统初始化数据连接错误,请退出后重新登录"),
                  QStringLiteral("账户 A3: 下单失败,系统网络连接或其它原因,请检查"),
              }));
    // A1's failure produces no box, while A2 and A3 share one box under the text of A2's failure.
    EXPECT_EQ(rig.prompter.texts(),
              QStringList{QStringLiteral("A2,A3: 下单失败\r\n系统初始化数据连接错误\r\n"
                                         "请退出后重新登录")});
}

TEST_F(OrderEngineTest, MemberThatLeftTheAccountListIsReportedNotDropped)
{
    rig.addGroup(QStringLiteral("G"), {{"A1", 1}, {"A2", 1}});
    // A2 stays a member of the group but is no longer a known account.
    rig.accounts.remove(QStringLiteral("A2"));

    engine.SubmitOrder(order(QStringLiteral("G"), 1, true));

    // A1 is still sent, and A2 shows up as a failure box rather than being skipped without notice.
    EXPECT_EQ(rig.sent(), (Sent{{"A1", 1}}));
    ASSERT_EQ(rig.prompter.texts().size(), 1);
    EXPECT_TRUE(rig.prompter.texts()[0].startsWith(QStringLiteral("A2: 下单失败")));
}

TEST_F(OrderEngineTest, TrackedOrdersGoToTheBatchWindowOnlyWhenSwitchedOn)
{
    QStringList tracked;
    int clears = 0;
    // These callbacks count how often the batch window is cleared and collect which orders it is
    // given.
    rig.onClearBatch = [&] { ++clears; };
    rig.onTrackBatchOrder = [&](const TOrderItem &item) { tracked << item.account; };
    rig.addGroup(QStringLiteral("G"), {{"A1", 1}, {"A2", 1}});

    engine.SubmitOrder(order(QStringLiteral("G"), 1, true));
    // The batch window is cleared on both submissions, but orders reach it only while
    // orderBatchActive is set.
    EXPECT_TRUE(tracked.isEmpty());

    rig.settings.oper.orderBatchActive = true;
    engine.SubmitOrder(order(QStringLiteral("G"), 1, true));
    EXPECT_EQ(tracked, (QStringList{"A1", "A2"}));
    EXPECT_EQ(clears, 2);
}

// --- Volumes ---

TEST_F(OrderEngineTest, DefaultVolumeLooksUpGroupThenProductTableThenSetting)
{
    rig.settings.base.orderDefaultVolume = 7;
    // No instrument gives 0. An instrument with no table entry falls back to orderDefaultVolume.
    EXPECT_EQ(engine.DefaultVolume(QString(), QString()), 0);
    EXPECT_EQ(engine.DefaultVolume(QStringLiteral("rb2410"), QString()), 7);

    // Slot 3 holds the product rb and slot 5 the full instrument; the full instrument wins over
    // the product.
    engine.productVolumes().setSlot(3, {QStringLiteral("rb"), 4});
    EXPECT_EQ(engine.DefaultVolume(QStringLiteral("rb2410"), QString()), 4);
    engine.productVolumes().setSlot(5, {QStringLiteral("rb2410"), 6});
    EXPECT_EQ(engine.DefaultVolume(QStringLiteral("rb2410"), QString()), 6);

    engine.groupVolumes().setEntries({{QStringLiteral("G"), QStringLiteral("rb"), 2},
                                      {QStringLiteral("G"), QStringLiteral("rb"), 3},
                                      {QStringLiteral("H"), QStringLiteral("rb2410"), 9}});
    // Of the two entries for G and rb, the later one wins with 3. An entry for the full instrument
    // then beats it with 8, and the entry of group H is ignored.
    EXPECT_EQ(engine.DefaultVolume(QStringLiteral("rb2410"), QStringLiteral("G")), 3);
    engine.groupVolumes().append({QStringLiteral("G"), QStringLiteral("rb2410"), 8});
    EXPECT_EQ(engine.DefaultVolume(QStringLiteral("rb2410"), QStringLiteral("G")), 8);

    // An instrument the store does not know ends after the search by its own name.
    EXPECT_EQ(engine.DefaultVolume(QStringLiteral("xx1"), QString()), 0);
    // A slot naming xx1 with 0 lots also leaves the answer at 0, not the setting of 7.
    engine.productVolumes().setSlot(9, {QStringLiteral("xx1"), 0});
    EXPECT_EQ(engine.DefaultVolume(QStringLiteral("xx1"), QString()), 0);
}

TEST_F(OrderEngineTest, CloseDefaultVolumeFollowsTheClosableFigure)
{
    rig.accounts.insert(QStringLiteral("A"));
    rig.settings.base.orderDefaultVolume = 3;
    // With figures {0, 1, 8}, 1 is closable for offset "3" and 8 for offset "1".
    investorFigures()[QStringLiteral("A")] = {0, 1, 8};

    // The default of 3 is capped by the closable figure. Offset "0" opens and keeps 3, offset "1"
    // keeps 3 because 8 is more, and offset "3" drops to 1.
    EXPECT_EQ(engine.CloseDefaultVolume("A", "0", "0", "1", QString(), 0, "rb2410"), 3);
    EXPECT_EQ(engine.CloseDefaultVolume("A", "1", "0", "1", QString(), 0, "rb2410"), 3);
    EXPECT_EQ(engine.CloseDefaultVolume("A", "3", "0", "1", QString(), 0, "rb2410"), 1);
    // With pOffsetVolumeFlag set, the close default is the closable figure itself, 8. An unknown
    // account gets 0.
    rig.settings.base.pOffsetVolumeFlag = 1;
    EXPECT_EQ(engine.CloseDefaultVolume("A", "1", "0", "1", QString(), 0, "rb2410"), 8);
    EXPECT_EQ(engine.CloseDefaultVolume("Z", "1", "0", "1", QString(), 0, "rb2410"), 0);
}

// --- Quick orders ---

TEST_F(OrderEngineTest, QuickOrderBatchRuleOneSendsOnlyTheClosingAccount)
{
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 1}});
    // A batch panel sends the group's quick order to the members.
    panel.batch = true;
    investorFigures()[QStringLiteral("A")] = {0, 0, 5};
    rig.settings.base.marketNoOpen = true;
    // The queued offset answers are '1' and then '0'; A holds 5 closable lots.
    rig.fake.queueResults(QStringLiteral("GetOffsetFlagByFilter"), {'1', '0'});

    engine.SubmitQuickOrder(QStringLiteral("G"), QStringLiteral("rb2410"), QStringLiteral("1"),
                            QString(), actOrder::QuoteDoubleClick, false, 3500);

    // With marketNoOpen set, only A is sent, and its request carries offset 1 at the clicked price
    // of 3500.
    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}}));
    const auto calls = rig.fake.calls(QStringLiteral("ReqNormalOrderInsert"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text(),
              QStringLiteral("ReqNormalOrderInsert(A, rb2410, 1, 1, 1, 3500, 1, 0, 0)"));

    // Without the rule both go out.
    rig.fake.clearCalls();
    rig.settings.base.marketNoOpen = false;
    rig.fake.queueResults(QStringLiteral("GetOffsetFlagByFilter"), {'1', '0'});
    engine.SubmitQuickOrder(QStringLiteral("G"), QStringLiteral("rb2410"), QStringLiteral("1"),
                            QString(), actOrder::QuoteDoubleClick, false, 3500);
    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}, {"B", 1}}));
}

TEST_F(OrderEngineTest, QuickOrderReportsAMissingAccountAndFocusesTheField)
{
    engine.SubmitQuickOrder(QStringLiteral("Z"), QStringLiteral("rb2410"), QStringLiteral("0"),
                            QStringLiteral("0"), actOrder::HotKey, false, 3500);

    EXPECT_EQ(rig.prompter.texts(), QStringList{QStringLiteral("当前输入的账户不存在,请返回确认")});
    // The refusal is shown as a prompt, and the account field gets focus once.
    EXPECT_EQ(panel.accountFocus, 1);
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(OrderEngineTest, QuickCloseSendsTheDefaultCloseVolumeAfterConfirmation)
{
    rig.accounts.insert(QStringLiteral("A"));
    investorFigures()[QStringLiteral("A")] = {0, 0, 2};
    rig.settings.base.orderDefaultVolume = 5;
    // OK with the box ticked.
    rig.prompter.answer(true, true);

    engine.SubmitQuickClose(QStringLiteral("A"), QStringLiteral("rb2410"), QStringLiteral("1"),
                            QStringLiteral("1"), actOrder::PositionDoubleClick, true, 3499,
                            QStringLiteral("1"));

    // Direction "1" sells, and the 2 closable lots win over the default of 5.
    EXPECT_EQ(rig.prompter.shown(ScriptedPrompter::Kind::OrderList).at(0).text,
              QStringLiteral("账户[A] 合约[rb2410] 买卖[卖] 开平[平仓] 数量[2] 价格[3499]"));
    EXPECT_EQ(rig.sent(), (Sent{{"A", 2}}));
    // The box turns off the confirmation for position double-clicks.
    EXPECT_EQ(rig.settings.hotKeys.mouseDbPosOrder.confirmBeforeMouseDbPosOrder, 0);
}

// --- Chase orders and threads ---

TEST_F(OrderEngineTest, ChaseTakesTheMarketPriceMovedByTicks)
{
    rig.accounts.insert(QStringLiteral("A"));
    std::vector<std::pair<QString, int>> recorded;
    // Records each chase handed over for reordering, together with the order reference returned by
    // the insert.
    rig.onChaseOrder = [&](const ChaseTemplate &chase, const QString &account, int orderRef) {
        EXPECT_EQ(chase.firstPrice, 3503.0);
        recorded.emplace_back(account, orderRef);
    };
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3501);
    rig.fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 42);

    ChaseIntent chase;
    chase.accountOrGroup = QStringLiteral("A");
    chase.instrument = QStringLiteral("rb2410");
    chase.direction = QStringLiteral("0");
    chase.offset = QStringLiteral("0");
    chase.hedge = QStringLiteral("1");
    chase.volume = 1;
    chase.priceSource = 1;
    // Two ticks above the market price of 3501 give 3503 for this buy, as the sent price shows.
    chase.overTicks = 2;
    chase.armReorder = true;
    EXPECT_TRUE(engine.SubmitChaseOrder(chase).message.isEmpty());

    EXPECT_EQ(rig.fake.calls(QStringLiteral("getPriceFromMarketData")).at(0).text(),
              QStringLiteral("getPriceFromMarketData(rb2410, 1)"));
    EXPECT_EQ(rig.fake.calls(QStringLiteral("ReqNormalOrderInsert")).at(0).text(),
              QStringLiteral("ReqNormalOrderInsert(A, rb2410, 0, 0, 1, 3503, 1, 0, 0)"));
    // The insert returned 42, which becomes the chase's order reference.
    EXPECT_EQ(recorded, (Sent{{"A", 42}}));

    // A plain order afterwards is nobody's chase.
    engine.SubmitOrder(order(QStringLiteral("A"), 1));
    // There is still one record, so a plain order is not handed over.
    EXPECT_EQ(recorded.size(), 1u);

    rig.fake.setResult(QStringLiteral("PriceIsRight"), 0);
    // A chase is price-checked too: PriceIsRight returning 0 refuses it with the limits text.
    EXPECT_EQ(engine.SubmitChaseOrder(chase).message,
              QStringLiteral("价格不允许超出涨停价,跌停价,请返回确认"));
}

// An armed order fires on its trigger's thread while the GUI thread is busy (it handles no
// event here): it reads the settings and groups the GUI thread published, not the live ones,
// and posts its failure box.
TEST_F(OrderEngineTest, AnArmedChaseGoesOutOnItsOwnThreadWithThePublishedGroups)
{
    rig.addGroup(QStringLiteral("G"), {{"A", 1}, {"B", 2}});
    rig.settings.base.volumeLimit = 5;
    // Publishes the values the firing thread will read: a limit of 5 and B's ratio of 2.
    engine.publishFacts();
    // changed on the GUI thread without publishing: the firing order does not see it
    rig.groups.SetRatio(QStringLiteral("G"), QStringLiteral("B"), 3);
    rig.settings.base.volumeLimit = 1;
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3500);
    // The first insert succeeds and the second fails, so B's failure box has to be posted to the
    // GUI thread.
    rig.fake.queueResults(QStringLiteral("ReqNormalOrderInsert"), {1, TRADERAPI_NO_MARKET_PRICE});
    std::vector<Qt::HANDLE> sendingThreads;
    // Notes the thread of each insert call.
    rig.fake.setCallObserver([&](const FakeTraderApi::Call &call) {
        if (call.name == QLatin1String("ReqNormalOrderInsert"))
            sendingThreads.push_back(QThread::currentThreadId());
    });

    ChaseIntent chase;
    chase.accountOrGroup = QStringLiteral("G");
    chase.isGroup = true;
    chase.instrument = QStringLiteral("rb2410");
    chase.direction = QStringLiteral("1");
    chase.offset = QStringLiteral("0");
    chase.hedge = QStringLiteral("1");
    chase.volume = 2;
    chase.priceSource = 0;

    actOrder::Result result;
    Qt::HANDLE firingThread = nullptr;
    std::thread trigger([&] {
        firingThread = QThread::currentThreadId();
        // The whole submission, including both inserts, runs on this thread.
        result = engine.SubmitChaseOrder(chase);
    });
    trigger.join(); // no event of this thread ran meanwhile

    EXPECT_TRUE(result.message.isEmpty());
    // B gets 2 × 2 = 4 from the published ratio; the live ratio of 3 and the live limit of 1 are
    // not used.
    EXPECT_EQ(rig.sent(), (std::vector<std::pair<QString, int>>{{"A", 2}, {"B", 4}}));
    EXPECT_EQ(sendingThreads, (std::vector<Qt::HANDLE>{firingThread, firingThread}));
    // Before the GUI thread processes events, no box has appeared.
    EXPECT_TRUE(rig.prompter.texts().isEmpty());
    QCoreApplication::processEvents(); // the posted failure box
    EXPECT_EQ(rig.prompter.texts(), QStringList{QStringLiteral("B: 下单失败\r\n无法取得行情价格")});
}

} // namespace
