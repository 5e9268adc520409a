// The conditional-order store without a screen: local entries fired by ticks, exchange open,
// time and by hand; deletion, expiry, the server mirrors and the saved file.
#include "conditional/ParkedGridView.h"
#include "conditional/TEleParkedCondition.h"

#include "core/MarketSubscriptions.h"

#include "gateway/GbkText.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "support/ParkedHostDouble.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>

using namespace velmora;

namespace {

// The library's subscription calls, as "+code" and "-code".
class SubscriptionLine : public MarketDataLine
{
public:
    // Records each subscribe call as "+" and each unsubscribe call as "-", followed by the
    // comma-joined codes.
    void subscribe(const QStringList &codes) override { calls.append("+" + codes.join(',')); }
    void unsubscribe(const QStringList &codes) override { calls.append("-" + codes.join(',')); }
    QStringList calls;
};

// Builds the store over one instrument, rb2505 on SHFE, with a host double whose hooks feed
// recorded lists and test-controlled clocks, statuses and answers. The grid mirrors the store
// through a ParkedGridView.
class ParkedConditionTest : public ::testing::Test
{
protected:
    // Tests may call this again to start over, so it clears the recorded lists and rebuilds the
    // store and view.
    void SetUp() override
    {
        // The view holds a reference to the store, so it is destroyed before the store is
        // replaced.
        view.reset();
        grid.clear();
        sent.clear();
        lines.clear();
        errors.clear();
        // A tick size of 1.0 and a multiplier of 10 describe the one instrument every entry uses.
        CThostFtdcInstrumentField record{};
        GbkText::write(record.InstrumentID, QStringLiteral("rb2505"));
        GbkText::write(record.ExchangeID, QStringLiteral("SHFE"));
        GbkText::write(record.ProductID, QStringLiteral("rb"));
        record.ProductClass = '1';
        record.PriceTick = 1.0;
        record.VolumeMultiple = 10;
        instruments.AddInstrument(&record);

        ParkedConditionContext c(instruments, parkedHost);
        parkedHost.onSubmit = [this](const ChaseIntent &intent) {
            sent.push_back(intent);
            return engineAnswer;
        };
        parkedHost.onStatus = [this](const QString &text, bool error, bool) {
            lines.append(text);
            errors.append(error);
        };
        // The exchange clock and trading status are looked up by exchange index in clocks and
        // statuses. The SHFE instrument reads slot 0.
        parkedHost.clock = [this](int exchange) { return clocks[std::size_t(exchange)]; };
        // A fixed now, so trigger and creation times in the grid are predictable.
        c.now = [] { return QDateTime(QDate(2025, 1, 6), QTime(10, 0)); };
        parkedHost.status = [this](int exchange) { return statuses[std::size_t(exchange)]; };
        parkedHost.onRemoveParked = [this](const QString &account, const QString &number) {
            removed.append(account + QLatin1Char('/') + number);
            return 0;
        };
        parkedHost.onCancel = [this](const QString &account, const QString &sysId,
                                     const QString &ex) {
            cancelled.append(account + QLatin1Char('/') + sysId + QLatin1Char('/') + ex);
            return 0;
        };
        // Every account is known except "gone", which the file test uses for an entry to drop on
        // load.
        parkedHost.known = [](const QString &target) { return target != QLatin1String("gone"); };
        parkedHost.ours = [] { return true; };
        parkedHost.onConfirm = [this](const QString &) { return confirmAnswer; };
        // The store and view are rebuilt last, after every hook is in place.
        store = std::make_unique<TEleParkedCondition>(std::move(c), subscriptions);
        view = std::make_unique<ParkedGridView>(*store, grid);
    }

    // A local price entry for account 8001: buy, open, volume 2, price type 1 and 2 over-ticks. It
    // fires once the chosen price meets the relation for ticks consecutive ticks.
    static ParkedEntry priceEntry(double price, int ticks, int relation = ParkedEntry::AtLeast,
                                  int source = ParkedEntry::LastPrice)
    {
        ParkedEntry e;
        e.account = QStringLiteral("8001");
        e.instrument = QStringLiteral("rb2505");
        e.direction = QStringLiteral("0");
        e.offset = QStringLiteral("0");
        e.hedge = QStringLiteral("1");
        e.volume = 2;
        e.priceType = 1;
        e.overTicks = 2;
        e.kind = ParkedEntry::PriceCondition;
        e.priceSource = source;
        e.relation = relation;
        e.tickCount = ticks;
        e.conditionPrice = price;
        return e;
    }

    // Starts from a price entry and sets the price fields to -1, so only the kind and time text
    // decide the trigger.
    static ParkedEntry otherEntry(int kind, const QString &time = {})
    {
        ParkedEntry e = priceEntry(-1.0, -1);
        e.kind = kind;
        e.priceSource = -1;
        e.relation = -1;
        e.timeText = time;
        return e;
    }

    // The volume field is bumped on each call so every tick is a new record. Replaying one record
    // is the only way to deliver a duplicate.
    CThostFtdcDepthMarketDataField tick(double last, double bid = 0.0, double ask = 0.0)
    {
        CThostFtdcDepthMarketDataField r{};
        std::strcpy(r.InstrumentID, "rb2505");
        r.LastPrice = last;
        r.BidPrice1 = bid;
        r.AskPrice1 = ask;
        // m_volume survives repeated SetUp calls, so ticks stay distinct across cases.
        r.Volume = ++m_volume; // every tick a new record
        return r;
    }

    // Local entries are keyed "L" plus their number. Numbers start at 1 in each fresh store.
    int rowOf(std::uint32_t number) const
    {
        return grid.rowOfKey(QStringLiteral("L%1").arg(number));
    }
    QString cell(int row, QStringView column) const
    {
        return GetCell(&grid, row, column).toString();
    }
    QString statusOf(std::uint32_t number) const
    {
        return cell(rowOf(number), u"colParkedOrderStatus");
    }
    std::uint32_t lastNumber() const { return std::uint32_t(grid.rowCount()); }

    TEleInstrument instruments;
    RecordTableModel grid{GridCatalog::columns(GridId::ParkedOrder)};
    SubscriptionLine line;
    MarketSubscriptions subscriptions{line};
    test::ParkedHostDouble parkedHost;
    std::unique_ptr<TEleParkedCondition> store;
    std::unique_ptr<ParkedGridView> view;
    std::vector<ChaseIntent> sent;
    QString engineAnswer;
    bool confirmAnswer = true;
    QStringList lines;
    QList<bool> errors;
    QStringList removed;
    QStringList cancelled;
    std::array<QString, 4> clocks{QStringLiteral("10:00:00 "), QStringLiteral("10:00:00 "),
                                  QStringLiteral("10:00:00 "), QStringLiteral("10:00:00 ")};
    // All exchanges start with no status.
    std::array<char, 4> statuses{'\0', '\0', '\0', '\0'};

private:
    int m_volume = 0;
};

// The count needs three ticks in a row at or above 3500. A tick below the price sets it back to
// zero.
TEST_F(ParkedConditionTest, APriceEntryFiresOnTheThirdConsecutiveTickAndAMissStartsAgain)
{
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 3)));
    EXPECT_EQ(cell(0, u"colParkedOrderTrigger"), QStringLiteral("最新价 连续3笔 >= 3500"));
    EXPECT_EQ(cell(0, u"colParkedOrderTradeType"), QStringLiteral("条件单(本地)"));
    EXPECT_EQ(cell(0, u"colParkedOrderExchange"), QStringLiteral("上期所"));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("8001 条件单(本地)下单成功 rb2505 买")));

    // 3500 and 3510 count to 2, 3499 resets, then 3500 and 3501 count to 2 again, so nothing fires
    // yet.
    for (double last : {3500.0, 3510.0, 3499.0, 3500.0, 3501.0})
        store->OnTick(tick(last));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(statusOf(1), QStringLiteral("未触发"));
    // The third tick of the new run reaches 3 and fires.
    store->OnTick(tick(3502));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(statusOf(1), QStringLiteral("已触发"));
    // The trigger time is the fixed now from the context.
    EXPECT_EQ(cell(rowOf(1), u"colParkedOrderTriggerTime"), QStringLiteral("2025-01-06 10:00:00"));

    // The entry's fields reach the engine as its chase arguments.
    const ChaseIntent &intent = sent.front();
    // The entry's price type 1 arrives as the chase intent's price source.
    EXPECT_EQ(intent.accountOrGroup, QStringLiteral("8001"));
    EXPECT_EQ(intent.priceSource, 1);
    EXPECT_EQ(intent.overTicks, 2);
    EXPECT_EQ(intent.volume, 2);
    // A fired entry sends with confirm mode -1 and is not marked as coming from the panel.
    EXPECT_EQ(intent.confirmMode, -1);
    EXPECT_FALSE(intent.fromPanel);

    // A fired entry never sends again.
    store->OnTick(tick(3600));
    EXPECT_EQ(sent.size(), 1u);
}

// An armed price entry keeps its instrument subscribed until the last one is gone; entries
// that wait for no price subscribe nothing.
TEST_F(ParkedConditionTest, ArmedPriceEntriesOwnTheirInstrumentsQuotes)
{
    // The manual entry waits for no price, so no subscription is made.
    ASSERT_TRUE(store->AddLocalEntry(otherEntry(ParkedEntry::Manual)));
    EXPECT_TRUE(line.calls.isEmpty());
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 1)));
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3600, 1)));
    // Two armed entries on one instrument cause a single subscribe.
    EXPECT_EQ(line.calls, QStringList{QStringLiteral("+rb2505")});
    // 3550 reaches 3500 (entry 2) but not 3600 (entry 3).
    store->OnTick(tick(3550)); // the first fires, the second still waits
    EXPECT_EQ(store->armedInstruments(), QStringList{QStringLiteral("rb2505")});
    // Deleting entry 3, the last armed price entry on rb2505, releases the subscription.
    view->DeleteSelected(rowOf(3));
    EXPECT_EQ(line.calls, (QStringList{QStringLiteral("+rb2505"), QStringLiteral("-rb2505")}));
    EXPECT_FALSE(subscriptions.isSubscribed(QStringLiteral("rb2505")));
}

// A tick handled on another thread fires there; the grid shows it once the view's thread
// runs its events.
TEST_F(ParkedConditionTest, AnEntryFiredOnAnotherThreadReachesTheGridThroughItsThread)
{
    // The send happens on the ticking thread, while the grid update waits for the view's thread to
    // process events.
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 1)));
    std::thread core([this] { store->OnTick(tick(3510)); });
    core.join();
    EXPECT_EQ(sent.size(), 1u);
    // Before the event loop runs, the grid still shows the entry as untriggered.
    EXPECT_EQ(statusOf(1), QStringLiteral("未触发"));
    QCoreApplication::processEvents();
    EXPECT_EQ(statusOf(1), QStringLiteral("已触发"));
    EXPECT_EQ(store->entry(1)->status, QStringLiteral("已触发"));
}

// One tick with last 3550, bid 3549 and ask 3551 is checked against four entries. Only entry 1
// (last ≥ 3500) is met. Entry 2 needs 3600, entry 3 needs last ≤ 3540 and entry 4 needs bid ≥
// 3555.
TEST_F(ParkedConditionTest, OnlyTheLevelsThePriceReachedFire)
{
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 1)));
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3600, 1)));
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3540, 1, ParkedEntry::AtMost)));
    ASSERT_TRUE(
        store->AddLocalEntry(priceEntry(3555, 1, ParkedEntry::AtLeast, ParkedEntry::BidPrice)));
    store->OnTick(tick(3550, 3549, 3551));
    EXPECT_EQ(statusOf(1), QStringLiteral("已触发"));
    EXPECT_EQ(statusOf(2), QStringLiteral("未触发"));
    EXPECT_EQ(statusOf(3), QStringLiteral("未触发"));
    EXPECT_EQ(statusOf(4), QStringLiteral("未触发"));
    EXPECT_EQ(sent.size(), 1u);
}

// A repeated record neither fires twice nor advances a multi-tick count.
TEST_F(ParkedConditionTest, TheSameTickDeliveredTwiceCountsOnce)
{
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 1)));
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3400, 2)));
    // One copied record, so both deliveries carry the same volume.
    const CThostFtdcDepthMarketDataField record = tick(3510);
    store->OnTick(record);
    store->OnTick(record);
    EXPECT_EQ(sent.size(), 1u);
    // Entry 2 needs two ticks at or above 3400, and the duplicate counted as one.
    EXPECT_EQ(statusOf(2), QStringLiteral("未触发")); // one tick of its two
    store->OnTick(tick(3510));
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(statusOf(2), QStringLiteral("已触发"));
}

// Last is set to the largest double and both book sides to 0. The ask entry would match 0 ≤ 3500
// and the last entry would match the huge last ≥ 3500, so nothing firing shows that neither value
// counts as a price.
TEST_F(ParkedConditionTest, AnEmptyBookSideOrANoValuePriceIsNoTick)
{
    ASSERT_TRUE(
        store->AddLocalEntry(priceEntry(3500, 1, ParkedEntry::AtMost, ParkedEntry::AskPrice)));
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 1)));
    store->OnTick(tick(1.7976931348623157e308, 0.0, 0.0));
    EXPECT_TRUE(sent.empty());
}

// A refused send is not retried: the entry stays fired and the engine's text is reported as an
// error line.
TEST_F(ParkedConditionTest, AFailedSendShowsTheEngineMessageAndLeavesTheEntryFired)
{
    engineAnswer = QStringLiteral("8002: 下单失败,系统网络连接或其它原因,请检查");
    ParkedEntry entry = priceEntry(3500, 1);
    entry.account = QStringLiteral("8002");
    ASSERT_TRUE(store->AddLocalEntry(entry));
    store->OnTick(tick(3500));
    EXPECT_EQ(lines.last(), engineAnswer);
    EXPECT_TRUE(errors.last());
    EXPECT_EQ(statusOf(1), QStringLiteral("已触发"));
    // A later matching tick sends nothing more.
    store->OnTick(tick(3501));
    EXPECT_EQ(sent.size(), 1u);
}

// Each case arms a time entry at one clock reading and then runs CheckTimes at each later reading,
// expecting the fire state after each pass.
TEST_F(ParkedConditionTest, ATimeEntryFiresWhenTheClockNextReachesItsTime)
{
    struct Case
    {
        const char *armedAt;
        const char *time;
        // Each pass pairs a clock reading with whether the entry has fired after that pass.
        std::vector<std::pair<const char *, bool>> passes; // clock, fired after the pass
    };
    const Case cases[] = {
        {"09:00:00", "09:30:00", {{"09:29:59", false}, {"09:30:00", true}}},
        {"09:00:00", "09:30:00", {{"09:31:10", true}}},
        // Night session: 01:00 made at 21:30 waits past midnight.
        {"21:30:00",
         "01:00:00",
         {{"21:30:01", false}, {"23:59:59", false}, {"00:30:00", false}, {"01:00:00", true}}},
    };
    // SetUp per case gives a fresh store, so the entry is always number 1 and sent starts empty.
    for (const Case &c : cases) {
        SetUp();
        clocks[0] = QString::fromLatin1(c.armedAt);
        ASSERT_TRUE(store->AddLocalEntry(
            otherEntry(ParkedEntry::TimeReached, QString::fromLatin1(c.time))));
        EXPECT_EQ(cell(0, u"colParkedOrderTrigger"),
                  QStringLiteral("时间达到 ") + QString::fromLatin1(c.time));
        // A pass after the time, such as 09:31:10 for 09:30:00, still fires. A time earlier in the
        // day than the arming clock waits across midnight instead of firing at once.
        for (const auto &[clock, fired] : c.passes) {
            clocks[0] = QString::fromLatin1(clock);
            store->CheckTimes();
            EXPECT_EQ(sent.size(), fired ? 1u : 0u) << c.time << " at " << clock;
        }
        EXPECT_EQ(statusOf(1), QStringLiteral("已触发"));
    }
}

// The entry waits for its own exchange's status, not for a status reported before it was armed,
// and fires only once.
TEST_F(ParkedConditionTest, ExchangeOpenFiresOnceTheExchangeTradesContinuously)
{
    // Set before SetUp, so this status is already present when the store is built. It sits on a
    // different exchange from rb2505.
    statuses[1] = '1'; // DCE reported before; rb is SHFE
    SetUp();
    ASSERT_TRUE(store->AddLocalEntry(otherEntry(ParkedEntry::ExchangeOpen)));
    EXPECT_EQ(cell(0, u"colParkedOrderTrigger"), QStringLiteral("交易所开盘时"));
    statuses[0] = '1';
    // Status '1' on SHFE does not fire the entry.
    store->OnExchangeStatus();
    EXPECT_TRUE(sent.empty());
    // Status '2' fires it.
    statuses[0] = '2';
    store->OnExchangeStatus();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(statusOf(1), QStringLiteral("已触发"));
    // Reporting the same status again sends nothing new.
    store->OnExchangeStatus();
    EXPECT_EQ(sent.size(), 1u);
}

// ExpireAll retires every armed local entry of each kind, leaves a server row untouched and stops
// every later trigger.
TEST_F(ParkedConditionTest, AfterALostConnectionArmedLocalEntriesExpireAndServerRowsStay)
{
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 1)));
    ASSERT_TRUE(store->AddLocalEntry(otherEntry(ParkedEntry::Manual)));
    ASSERT_TRUE(
        store->AddLocalEntry(otherEntry(ParkedEntry::TimeReached, QStringLiteral("10:30:00"))));
    // A server conditional order mirrored into the grid beside the local entries.
    CThostFtdcOrderField order{};
    std::strcpy(order.OrderSysID, "77");
    std::strcpy(order.InstrumentID, "rb2505");
    std::strcpy(order.ExchangeID, "SHFE");
    order.OrderStatus = 'b';
    order.ContingentCondition = 'E';
    view->OnServerConditionalOrder(QStringLiteral("8001"), order);
    // ApplyServerConditions puts the received server orders into the grid.
    view->ApplyServerConditions();

    store->ExpireAll();
    for (std::uint32_t number : {1u, 2u, 3u})
        EXPECT_EQ(statusOf(number), QStringLiteral("已失效"));
    // Server rows are keyed "S" plus account, system id and exchange name.
    const int server = grid.rowOfKey(QStringLiteral("S8001|77|上期所"));
    EXPECT_EQ(cell(server, u"colParkedOrderStatus"), QStringLiteral("未触发"));
    // Neither a matching tick nor a later clock fires an expired entry.
    store->OnTick(tick(3600));
    clocks[0] = QStringLiteral("11:00:00");
    store->CheckTimes();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(store->armedCount(), 0);
}

// Delete and send-now on every kind of row: none selected, fired, deleted, armed, and a broker
// parked order.
TEST_F(ParkedConditionTest, DeleteAndSendNowAnswerEveryRowState)
{
    ASSERT_TRUE(store->AddLocalEntry(otherEntry(ParkedEntry::Manual))); // 1: sent now
    ASSERT_TRUE(store->AddLocalEntry(otherEntry(ParkedEntry::Manual))); // 2: deleted
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 1)));             // 3: stays
    // The padded id is trimmed, so the row key ends in "9".
    CThostFtdcParkedOrderField parked{};
    std::strcpy(parked.ParkedOrderID, " 9 ");
    std::strcpy(parked.InstrumentID, "rb2505");
    std::strcpy(parked.ExchangeID, "SHFE");
    parked.Status = '1';
    MessageEnvelope envelope{};
    envelope.Data = &parked;
    // The parked order is handed to the view wrapped in a message envelope.
    view->OnParkedOrder(&envelope, QStringLiteral("8001"));
    const int parkedRow = grid.rowOfKey(QStringLiteral("P8001|9"));
    ASSERT_GE(parkedRow, 0);
    EXPECT_EQ(cell(parkedRow, u"colParkedOrderTrigger"), QStringLiteral("交易所开盘时"));

    // A manual entry can be sent at once, which also marks it fired.
    view->SendNow(rowOf(1));
    EXPECT_EQ(lines.last(), QStringLiteral("预埋条件单发送成功！"));
    EXPECT_EQ(sent.size(), 1u);
    view->DeleteSelected(rowOf(2));
    EXPECT_EQ(statusOf(2), QStringLiteral("已删除"));

    struct Case
    {
        bool send;
        int row;
        const char *message;
    };
    // Every refusal gives exactly one error line, and no refusal sends anything.
    const Case cases[] = {
        {false, -1, "请选择所要删除的预埋条件单！"},
        {true, -1, "请选择所要发送的预埋条件单！"},
        {false, rowOf(1), "该预埋条件单已触发！"},
        {true, rowOf(1), "该预埋条件单已触发！"},
        {false, rowOf(2), "该预埋条件单已删除！"},
        {true, rowOf(2), "该预埋条件单已删除！"},
        {true, parkedRow, "服务器的预埋条件单不能立即发送！"},
    };
    for (const Case &c : cases) {
        lines.clear();
        // The conditional operator picks SendNow or DeleteSelected for the row under test.
        c.send ? view->SendNow(c.row) : view->DeleteSelected(c.row);
        ASSERT_EQ(lines.size(), 1) << c.message;
        EXPECT_EQ(lines.last(), QString::fromUtf8(c.message));
        EXPECT_TRUE(errors.last());
    }
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(statusOf(1), QStringLiteral("已触发"));

    // The broker removes its own parked order.
    view->DeleteSelected(parkedRow);
    // Deleting a broker parked order goes to the host as account/id, and no local status is set.
    EXPECT_EQ(removed, QStringList{QStringLiteral("8001/9")});

    // DeleteAll asks first, and a "no" leaves the armed entry 3 alone.
    confirmAnswer = false;
    view->DeleteAll();
    EXPECT_EQ(statusOf(3), QStringLiteral("未触发"));
    confirmAnswer = true;
    view->DeleteAll();
    EXPECT_EQ(statusOf(3), QStringLiteral("已删除"));
    // The deleted price entry no longer fires.
    store->OnTick(tick(3600));
    EXPECT_EQ(sent.size(), 1u);
}

// Server conditional orders get one row per key, showing the latest update, and refused ones are
// only reported.
TEST_F(ParkedConditionTest, ServerConditionalOrdersAreMirroredInArrivalOrder)
{
    // The trigger text comes from the condition code and the stop price printed with two decimals.
    EXPECT_EQ(ParkedGridView::ServerTriggerText('D', 3500), QStringLiteral("买一价 >=3500.00"));
    EXPECT_EQ(ParkedGridView::ServerTriggerText('C', 3.5), QStringLiteral("卖一价 <=3.50"));
    EXPECT_EQ(ParkedGridView::ServerTriggerText('6', 1), QStringLiteral("最新价 >=1.00"));

    CThostFtdcOrderField order{};
    // The leading spaces are trimmed, and the number column shows "42".
    std::strcpy(order.OrderSysID, "  42");
    std::strcpy(order.InstrumentID, "rb2505");
    std::strcpy(order.ExchangeID, "SHFE");
    std::strcpy(order.InsertDate, "20250106");
    std::strcpy(order.InsertTime, "10:01:02");
    order.ContingentCondition = 'D';
    order.StopPrice = 3500;
    order.LimitPrice = 3510;
    order.VolumeTotalOriginal = 3;
    order.Direction = '0';
    order.CombOffsetFlag[0] = '0';
    order.OrderStatus = 'b';
    view->OnServerConditionalOrder(QStringLiteral("8001"), order);
    // A second update with the same key replaces the first row instead of adding one.
    order.OrderStatus = 'c';
    view->OnServerConditionalOrder(QStringLiteral("8001"), order);
    // Until ApplyServerConditions runs, the updates have not reached the grid.
    view->ApplyServerConditions();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(cell(0, u"colParkedOrderStatus"), QStringLiteral("已触发"));
    EXPECT_EQ(cell(0, u"colParkedOrderTrigger"), QStringLiteral("买一价 >=3500.00"));
    // The create time joins the insert date and the insert time.
    EXPECT_EQ(cell(0, u"colParkedOrderCreateTime"), QStringLiteral("2025-01-06 10:01:02"));
    EXPECT_EQ(cell(0, u"colParkedOrderAutoNumber"), QStringLiteral("42"));

    // A refused one is reported and not listed.
    order.OrderStatus = '3';
    // The status message appears in the reported line.
    std::strcpy(order.StatusMsg, "refused");
    view->OnServerConditionalOrder(QStringLiteral("8001"), order);
    EXPECT_TRUE(
        lines.last().startsWith(QStringLiteral("8001 服务器预埋条件单失败！refused 状态:")));
    EXPECT_TRUE(errors.last());

    // A fired server row cannot be deleted, so no cancel reaches the host.
    view->DeleteSelected(0);
    EXPECT_EQ(lines.last(), QStringLiteral("该预埋条件单已触发！"));
    EXPECT_TRUE(cancelled.isEmpty());
}

// Saving writes entries to a file. Loading keeps today's entries for a known account, expires any
// that were armed, and drops older days and unreadable lines. The numbering then continues.
TEST_F(ParkedConditionTest, TheFileKeepsTodaysEntriesAsHistoryAndDropsOlderDays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("LocalParkedCondition.ini"));
    ASSERT_TRUE(store->AddLocalEntry(priceEntry(3500, 3)));
    ASSERT_TRUE(store->AddLocalEntry(otherEntry(ParkedEntry::Manual)));
    // Entry 2 is sent before saving, so it is stored as fired while entry 1 is stored armed.
    view->SendNow(rowOf(2));
    ASSERT_TRUE(store->SaveEntries(file));

    // An entry of an earlier day, one of an unknown account and a broken line join the file.
    QFile raw(file);
    // Appends three lines by hand: an earlier day's entry, a same-day entry for the unknown
    // account "gone" and a line that cannot be parsed.
    ASSERT_TRUE(raw.open(QIODevice::Append));
    ParkedEntry old = priceEntry(3500, 1);
    old.number = 7;
    old.createTime = QStringLiteral("2025-01-03 10:00:00");
    old.status = QStringLiteral("未触发");
    raw.write(("row2=" + TEleParkedCondition::EntryLine(old) + "\n").toUtf8());
    ParkedEntry stranger = old;
    stranger.account = QStringLiteral("gone");
    stranger.createTime = QStringLiteral("2025-01-06 09:00:00");
    raw.write(("row3=" + TEleParkedCondition::EntryLine(stranger) + "\n").toUtf8());
    raw.write("row4=8001|rb2505|0|garbage|\n");
    raw.close();

    // A new store and an empty grid, so whatever is shown comes from the file.
    SetUp();
    store->LoadEntries(file);
    // Only the two saved entries survive the load.
    ASSERT_EQ(grid.rowCount(), 2);
    // An entry that was armed when saved comes back expired, with its trigger text intact.
    EXPECT_EQ(statusOf(1), QStringLiteral("已失效"));
    EXPECT_EQ(cell(rowOf(1), u"colParkedOrderTrigger"), QStringLiteral("最新价 连续3笔 >= 3500"));
    EXPECT_EQ(statusOf(2), QStringLiteral("已触发"));
    // Loaded entries do not fire.
    store->OnTick(tick(3600));
    EXPECT_TRUE(sent.empty());
    // New entries continue the numbers.
    ASSERT_TRUE(store->AddLocalEntry(otherEntry(ParkedEntry::Manual)));
    EXPECT_GE(rowOf(3), 0);

    QFile rewritten(file);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rewritten.readAll());
    // After loading and adding, the file no longer holds the old day or the broken line, and it
    // records the expired status.
    EXPECT_FALSE(text.contains(QStringLiteral("2025-01-03")));
    EXPECT_FALSE(text.contains(QStringLiteral("garbage")));
    EXPECT_TRUE(text.contains(QStringLiteral("已失效")));
}

// Each entry lacks a usable trigger: no condition price, a tick count of 0, an impossible time or
// an unknown kind. Each is refused and adds no row.
TEST_F(ParkedConditionTest, EntriesWithoutATriggerAreRefused)
{
    EXPECT_FALSE(store->AddLocalEntry(priceEntry(-1.0, 1)));
    EXPECT_FALSE(store->AddLocalEntry(priceEntry(3500, 0)));
    EXPECT_FALSE(
        store->AddLocalEntry(otherEntry(ParkedEntry::TimeReached, QStringLiteral("25:00"))));
    EXPECT_FALSE(store->AddLocalEntry(otherEntry(7)));
    EXPECT_EQ(grid.rowCount(), 0);
}

} // namespace
