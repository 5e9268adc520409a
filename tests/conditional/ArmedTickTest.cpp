// The road of a tick into an armed local entry: the library's thread hands the record to the
// core's intake and returns at once; the entry fires on the core tick thread and its order
// reaches the library (the test double) through the real order engine, whatever the GUI
// thread is doing.
#include "../orders/OrderTestRig.h"

#include "conditional/TEleParkedCondition.h"
#include "core/CoreLoop.h"
#include "core/TickIntake.h"
#include "core/TickMailbox.h"
#include "support/ParkedHostDouble.h"
#include "support/QuoteSources.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace {

CThostFtdcDepthMarketDataField armedTick(double last, int volume)
{
    CThostFtdcDepthMarketDataField r{};
    std::strcpy(r.InstrumentID, "rb2410");
    r.LastPrice = last;
    r.BidPrice1 = last - 1;
    r.AskPrice1 = last + 1;
    r.BidVolume1 = r.AskVolume1 = 5;
    r.Volume = volume;
    return r;
}

ParkedEntry armedEntry(double level)
{
    ParkedEntry e;
    e.account = QStringLiteral("8001");
    e.instrument = QStringLiteral("rb2410");
    e.direction = QStringLiteral("0");
    e.offset = QStringLiteral("0");
    e.hedge = QStringLiteral("1");
    e.volume = 2;
    e.priceType = -1;
    e.typedPrice = level;
    e.kind = ParkedEntry::PriceCondition;
    e.priceSource = ParkedEntry::LastPrice;
    e.relation = ParkedEntry::AtLeast;
    e.tickCount = 1;
    e.conditionPrice = level;
    return e;
}

} // namespace

TEST(ArmedTick, AnEntryFiresWhileASlotHoldsTheGuiThread)
{
    OrderTestRig rig;
    rig.accounts.insert(QStringLiteral("8001"));
    actOrder engine{rig.context(), rig.road};
    QuoteSources quotes;
    test::ParkedHostDouble parkedHost;
    ParkedConditionContext c(rig.instruments, parkedHost);
    parkedHost.onSubmit = [&engine](const ChaseIntent &intent) {
        return engine.SubmitChaseOrder(intent).message;
    };
    parkedHost.clock = [](int) { return QStringLiteral("10:00:00"); };
    c.now = [] { return QDateTime(QDate(2025, 1, 6), QTime(10, 0)); };
    TEleParkedCondition store(std::move(c), quotes.subscriptions);
    ASSERT_TRUE(store.AddLocalEntry(armedEntry(3510)));

    TickMailbox mailbox; // the windows' side, on this (GUI) thread
    QObject board;
    std::vector<double> shown;
    mailbox.subscribe(
        &board, [&](const CThostFtdcDepthMarketDataField &r) { shown.push_back(r.LastPrice); });
    CoreLoop core;
    TickIntake intake(core, quotes.market, mailbox);
    core.start();
    intake.addConsumer(store);

    std::mutex lock;
    std::condition_variable insertCalled;
    bool inserted = false;
    rig.fake.setCallObserver([&](const FakeTraderApi::Call &call) {
        if (call.name != QLatin1String("ReqNormalOrderInsert"))
            return;
        std::lock_guard guard(lock);
        inserted = true;
        insertCalled.notify_all();
    });

    bool heldSlotRan = false;
    bool firedWhileHeld = false;
    std::size_t shownWhileHeld = 0;
    QTimer::singleShot(0, [&] {
        // this slot keeps the GUI thread for up to 500 ms; the library's thread delivers meanwhile
        std::thread library([&] {
            intake.take(armedTick(3505, 1));
            intake.take(armedTick(3510, 2));
        });
        std::unique_lock guard(lock);
        firedWhileHeld =
            insertCalled.wait_for(guard, std::chrono::milliseconds(500), [&] { return inserted; });
        guard.unlock();
        library.join();
        shownWhileHeld = shown.size();
        heldSlotRan = true;
    });
    ASSERT_TRUE(waitFor([&] { return heldSlotRan; }));
    EXPECT_TRUE(firedWhileHeld) << "the armed entry waited for the GUI thread";
    EXPECT_EQ(shownWhileHeld, 0u);
    EXPECT_EQ(store.armedCount(), 0);
    EXPECT_EQ(rig.sent(), (std::vector<std::pair<QString, int>>{{QStringLiteral("8001"), 2}}));

    // the board catches up once the GUI thread is free
    EXPECT_TRUE(waitFor([&] { return !shown.empty() && shown.back() == 3510; }));
    core.stop();
}
