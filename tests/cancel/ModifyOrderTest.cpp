/*
 * Tests the order modify job against a CancelRig: the price step and which statuses may be edited,
 * turning a grid row into a request, and the modify flow. That flow cancels the old order first
 * and enters the new one only after the cancel is confirmed. Failed checks, a declined prompt, a
 * refused cancel or a failed library call each end the flow with no new order. The last test races
 * a confirmation on a worker thread against a refusal.
 */
#include "CancelRig.h"

#include "orders/cancel/TModifyOrder.h"

#include <thread>

using namespace velmora;
using namespace velmora::testing;
using Column = TModifyOrder::EditColumn;
using Result = TModifyOrder::Result;

namespace {

class ModifyOrderTest : public ::testing::Test
{
protected:
    ModifyOrderTest()
    {
        // With no confirmation prompt, ModifyOrder goes straight to the cancel unless a check
        // refuses it.
        rig.settings.confirmUpdateOrder = false;
        partlyFilled.status = "部分成交还在队列中";
        // Ten lots with four still working: a price edit re-enters only the four remaining.
        partlyFilled.volume = 10;
        partlyFilled.remaining = 4;
        partlyFilled.direction = "买";
    }

    CancelRig rig;
    TModifyOrder modify{rig.context, rig.road};
    // The tests wait on this order under the key "a155SHFE".
    CancelRow partlyFilled = row("a1", "  55", "平今");
};

TEST(ModifyOrderRules, PriceStepAndEditableStatuses)
{
    const struct
    {
        double tick;
        double step;
    } steps[] = {{1e-8, 1}, {0, 1}, {1e-6, 1e-6}, {0.2, 0.2}, {5, 5}};
    for (const auto &s : steps)
        EXPECT_DOUBLE_EQ(TModifyOrder::PriceStep(s.tick), s.step) << s.tick;

    // Only the two statuses of an order still in the queue can be edited.
    EXPECT_TRUE(TModifyOrder::CanEdit("未成交"));
    EXPECT_TRUE(TModifyOrder::CanEdit("部分成交还在队列中"));
    EXPECT_FALSE(TModifyOrder::CanEdit("全部成交"));
    EXPECT_FALSE(TModifyOrder::CanEdit("已撤单"));
    EXPECT_FALSE(TModifyOrder::CanEdit("尚未触发"));
}

TEST_F(ModifyOrderTest, NewPriceOnAPartlyFilledOrderReentersTheRemainingVolume)
{
    const auto request = TModifyOrder::FromRow(partlyFilled, Column::Price, 3490);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->volume, 4);
    EXPECT_DOUBLE_EQ(request->price, 3490);

    EXPECT_EQ(modify.ModifyOrder(*request), Result::CancelSent);
    EXPECT_EQ(rig.args("ReqCancelOrderAction"), (QStringList{"a1", "  55", "SHFE"}));
    EXPECT_EQ(rig.count("ReqNormalOrderInsert"), 0); // not before the cancel is confirmed
    EXPECT_TRUE(modify.isWaiting("a155SHFE"));

    modify.OnCancelConfirmed("a155SHFE");
    // A repeated confirmation sends nothing more: the count below stays at one.
    modify.OnCancelConfirmed("a155SHFE");
    ASSERT_EQ(rig.count("ReqNormalOrderInsert"), 1);
    EXPECT_EQ(rig.args("ReqNormalOrderInsert"),
              (QStringList{"a1", "rb2501", "0", "3", "4", "3490", "1", "0", "0"}));
    EXPECT_FALSE(modify.isWaiting("a155SHFE"));
}

TEST_F(ModifyOrderTest, VolumeEditKeepsThePriceAndTakesTheIntegerPart)
{
    partlyFilled.direction = "   卖";
    // Leading spaces in the direction still read as a sell, and 7.9 becomes 7 lots at the row's
    // own price of 3500.
    const auto request = TModifyOrder::FromRow(partlyFilled, Column::Volume, 7.9);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->volume, 7);
    EXPECT_DOUBLE_EQ(request->price, 3500);
    EXPECT_EQ(request->direction, '1');

    CancelRow unknownExchange = partlyFilled;
    unknownExchange.exchange = "某所";
    // A row whose exchange is not recognised yields no request at all.
    EXPECT_FALSE(TModifyOrder::FromRow(unknownExchange, Column::Price, 1));
}

TEST_F(ModifyOrderTest, RefusedCancelSendsNothingAndSaysWhy)
{
    const auto request = TModifyOrder::FromRow(partlyFilled, Column::Price, 3490);
    ASSERT_EQ(modify.ModifyOrder(*request), Result::CancelSent);
    // Once refused, the later confirmation enters nothing, and the single error event carries the
    // refusal text.
    modify.OnCancelRefused("a155SHFE", "报单已全部成交");
    modify.OnCancelConfirmed("a155SHFE");
    EXPECT_EQ(rig.count("ReqNormalOrderInsert"), 0);
    ASSERT_EQ(rig.events.size(), 1);
    EXPECT_TRUE(rig.events[0].contains("报单已全部成交"));
    EXPECT_TRUE(rig.lastEventError);

    // The cancel request itself refused by the library.
    rig.events.clear();
    // The library returns -2 for the cancel, so nothing is left waiting.
    rig.fake.queueResults("ReqCancelOrderAction", {-2});
    EXPECT_EQ(modify.ModifyOrder(*request), Result::SendFailed);
    EXPECT_FALSE(modify.isWaiting("a155SHFE"));
    EXPECT_EQ(rig.events.size(), 1);
    modify.OnCancelConfirmed("a155SHFE");
    EXPECT_EQ(rig.count("ReqNormalOrderInsert"), 0);
}

TEST_F(ModifyOrderTest, ChecksAndConfirmationStopBeforeAnyRequest)
{
    // Each refusal below adds one prompt text, in the order checked after the calls.
    auto request = *TModifyOrder::FromRow(partlyFilled, Column::Volume, 0);
    EXPECT_EQ(modify.ModifyOrder(request), Result::Refused);

    request.volume = 51;
    request.offset = "0";
    EXPECT_EQ(modify.ModifyOrder(request), Result::Refused);
    request.offset = "1"; // the limit is for opening orders only
    request.volume = 60;
    // The price check is made to answer 0, so the limit-price refusal applies.
    rig.fake.queueResults("PriceIsRight", {0});
    EXPECT_EQ(modify.ModifyOrder(request), Result::Refused);
    EXPECT_EQ(rig.prompter.texts(),
              (QStringList{"数量值错误,请返回确认", "下单手数大于最大下单数量,请检查",
                           "价格不允许超出涨停价或跌停价,请返回确认"}));

    rig.settings.confirmUpdateOrder = true;
    rig.prompter.answer(false);
    EXPECT_EQ(modify.ModifyOrder(request), Result::Declined);
    EXPECT_EQ(rig.prompter.texts().last(), "下单参数已更改,是否执行改单操作?");

    request.account = "x9"; // not in the account list
    EXPECT_EQ(modify.ModifyOrder(request), Result::Ignored);
    EXPECT_EQ(rig.count("ReqCancelOrderAction"), 0);

    request.account = "a1";
    // The second flag turns off confirmUpdateOrder, as the last check shows.
    rig.prompter.answer(true, true);
    EXPECT_EQ(modify.ModifyOrder(request), Result::CancelSent);
    EXPECT_FALSE(rig.settings.confirmUpdateOrder);
}

} // namespace

namespace {

TEST_F(ModifyOrderTest, ConfirmationOnTheWorkerThreadSendsTheNewOrderOnce)
{
    const auto request = TModifyOrder::FromRow(partlyFilled, Column::Price, 3490);
    ASSERT_EQ(modify.ModifyOrder(*request), Result::CancelSent);
    std::thread worker([this] {
        modify.OnCancelConfirmed("a155SHFE");
        modify.OnCancelConfirmed("a155SHFE");
    });
    modify.OnCancelRefused("a155SHFE", "late"); // races the confirmation: one of them wins
    worker.join();
    const int inserts = rig.count("ReqNormalOrderInsert");
    // Either the new order went out or the refusal was reported, never both.
    EXPECT_EQ(inserts + int(rig.events.size()), 1);
    EXPECT_FALSE(modify.isWaiting("a155SHFE"));
}

} // namespace
