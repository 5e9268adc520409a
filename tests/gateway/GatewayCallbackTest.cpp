/*
 * Drives a Gateway's message callback through FakeTraderApi and checks, kind by kind, where each
 * delivered envelope ends up: in one of the delivery queues, or handed to hooks and released at
 * once by the callback. The fixture builds the gateway on the fake's function table and a
 * RecordingTaps, registers the callback and marks the session online. Each test then sets hooks
 * and session flags before delivering. Hooks and taps log readable event strings under a lock, so
 * tests compare them as lists, and drainAll plays the session worker that takes queued items and
 * frees them. Most tests end by asking the fake whether each envelope was released exactly once
 * and nothing else was released.
 */
#include "gateway/Gateway.h"
#include "gateway/GbkText.h"
#include "gateway/testing/FakeTraderApi.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace velmora;

namespace {

// Copies the raw bytes of a plain record, so the fake can deliver it as an opaque payload of
// exactly sizeof bytes.
template<class Record>
QByteArray bytesOf(const Record &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

// Keeps the terminating NUL in the payload (size + 1), so a callback reading it as a C string
// stops inside the buffer.
QByteArray textRecord(const QString &text)
{
    const std::string gbk = GbkText::encode(text);
    return QByteArray(gbk.c_str(), static_cast<qsizetype>(gbk.size() + 1));
}

QByteArray instrumentRecord(const char *id)
{
    // Zero-initialised, so every field other than the one written reads as empty or zero; the
    // builders below follow the same pattern.
    CThostFtdcInstrumentField instrument{};
    GbkText::write(instrument.InstrumentID, QString::fromLatin1(id));
    return bytesOf(instrument);
}

QByteArray investorRecord(const QString &name)
{
    CThostFtdcInvestorField investor{};
    GbkText::write(investor.InvestorName, name);
    return bytesOf(investor);
}

QByteArray positionRecord(const char *id, int volume)
{
    PositionSummaryField position{};
    GbkText::write(position.InstrumentID, QString::fromLatin1(id));
    position.TotalPosition = volume;
    return bytesOf(position);
}

QByteArray bankRecord(const QString &name)
{
    CThostFtdcContractBankField bank{};
    GbkText::write(bank.BankName, name);
    return bytesOf(bank);
}

// Larger than any record the callback reads.
const QByteArray kPlainRecord(1024, '\0');

// What the taps saw, as "arrival kind account detail" lines.
class RecordingTaps : public DeliveryTaps
{
public:
    // Each tap records only the field that identifies its record, with surrounding whitespace
    // trimmed, so expectations stay short.
    void order(std::uint64_t arrival, const QString &account,
               const CThostFtdcOrderField &record) override
    {
        add(arrival, "order", account, GbkText::read(record.OrderRef).trimmed());
    }
    void trade(std::uint64_t arrival, const QString &account,
               const CThostFtdcTradeField &record) override
    {
        add(arrival, "trade", account, GbkText::read(record.TradeID).trimmed());
    }
    // The reason is recorded as given: the order test shows it comes from the action's StatusMsg
    // with a plain reply, or from the reply's message when the reply carries an error id.
    void cancelRefused(std::uint64_t arrival, const QString &account,
                       const CThostFtdcOrderActionField &, const QString &reason) override
    {
        add(arrival, "refused", account, reason);
    }

    // Returns a copy taken under the lock, so a test can inspect it while library threads may
    // still be tapping.
    std::vector<std::pair<std::uint64_t, QString>> seen() const
    {
        std::lock_guard guard(m_lock);
        return m_seen;
    }

private:
    void add(std::uint64_t arrival, const char *kind, const QString &account, const QString &detail)
    {
        std::lock_guard guard(m_lock);
        m_seen.emplace_back(arrival, QString::fromLatin1(kind) + QLatin1Char(' ') + account +
                                         QLatin1Char(' ') + detail);
    }

    // mutable so the const seen() can lock it.
    mutable std::mutex m_lock;
    std::vector<std::pair<std::uint64_t, QString>> m_seen;
};

class GatewayCallbackTest : public ::testing::Test
{
protected:
    // fake and taps are declared before gateway, so they are built first and are alive when the
    // gateway is constructed on them. online starts true, and tests that need the session offline
    // clear it.
    GatewayCallbackTest() : gateway(fake.table(), taps)
    {
        gateway.registerCallback();
        flags().online = true;
    }

    SessionFlags &flags() { return gateway.flags(); }

    void add(const QString &event)
    {
        std::lock_guard guard(m_eventsLock);
        m_events << event;
    }
    // Swaps the list out under the lock, so each call returns only the events since the previous
    // call, and none added concurrently are lost.
    QStringList takeEvents()
    {
        std::lock_guard guard(m_eventsLock);
        QStringList events;
        events.swap(m_events);
        return events;
    }

    // Hooks that turn every call into an event string carrying the kind and account, so a test can
    // compare what the callback did, in order.
    DeliveryHooks recordingHooks()
    {
        DeliveryHooks h;
        h.postToMainWindow = [this](std::uint16_t message, const QString &account) {
            // The account is appended only when non-empty, which is why the password cases expect
            // a bare "post 1826" or "post 1827".
            add(QStringLiteral("post %1").arg(message) +
                (account.isEmpty() ? QString() : QLatin1Char(' ') + account));
        };
        h.testOnline = [this] { add(QStringLiteral("testOnline")); };
        // Only A1 counts as known; the connection test uses ZZ to take the unknown-account path.
        h.isAccountKnown = [](const QString &account) { return account == QLatin1String("A1"); };
        h.setAccountLoginState = [this](const QString &account, int state) {
            add(QStringLiteral("state %1 %2").arg(account).arg(state));
        };
        h.userLogin = [this](const DeliveryItem &d) { add("userLogin " + d.account()); };
        h.settlementConfirmed = [this](const DeliveryItem &d) {
            add("settlementConfirmed " + d.account());
        };
        h.settlementStatement = [this](const DeliveryItem &d) {
            add("settlementStatement " + d.account());
        };
        h.settlementHistory = [this](const DeliveryItem &d) {
            add("settlementHistory " + d.account());
        };
        h.progressStep = [this](std::uint16_t kind, const QString &account) {
            add(QStringLiteral("progress %1 %2").arg(kind).arg(account));
        };
        h.instrumentArrived = [this](const CThostFtdcInstrumentField &r, const QString &account) {
            add("instrument " + GbkText::read(r.InstrumentID) + " " + account);
        };
        h.contractBank = [this](const QString &account, const CThostFtdcContractBankField &b) {
            add("contractBank " + account + " " + GbkText::read(b.BankName));
        };
        h.investorName = [this](const QString &account, const QString &name) {
            add("investorName " + account + " " + name);
        };
        h.notice = [this](const QString &text) { add("notice " + text); };
        h.passwordAnswer = [this](std::uint16_t kind, const QString &text) {
            add(QStringLiteral("password %1 %2").arg(kind).arg(text));
        };
        h.marginMonitorKey = [this](const DeliveryItem &d) {
            add("marginMonitorKey " + d.account());
        };
        h.exchangeStatus = [this](const DeliveryItem &d) { add("exchangeStatus " + d.account()); };
        h.bankAnswer = [this](std::uint16_t kind, const DeliveryItem &d) {
            add(QStringLiteral("bank %1 %2").arg(kind).arg(d.account()));
        };
        h.marketData = [this](const CThostFtdcDepthMarketDataField *r, const QString &account) {
            add("marketData " + GbkText::read(r->InstrumentID) + " " + account);
        };
        h.positionSummary = [this](const QString &account, const PositionSummaryField &p) {
            add(QStringLiteral("position %1 %2 %3")
                    .arg(GbkText::read(p.InstrumentID))
                    .arg(p.TotalPosition)
                    .arg(account));
        };
        return h;
    }

    static DeliveryHooks throwingHooks()
    {
        // One generic lambda accepts any argument list, so the same throwing body can stand in for
        // hooks of every signature.
        auto fail = [](auto &&...) { throw std::runtime_error("hook failure"); };
        DeliveryHooks h;
        h.postToMainWindow = fail;
        h.testOnline = fail;
        // Written separately with a bool result, because this hook must answer with a value and
        // fail returns nothing.
        h.isAccountKnown = [](const QString &) -> bool { throw std::runtime_error("lookup"); };
        h.setAccountLoginState = fail;
        h.userLogin = fail;
        h.settlementConfirmed = fail;
        h.settlementStatement = fail;
        h.settlementHistory = fail;
        h.progressStep = fail;
        h.instrumentArrived = fail;
        h.contractBank = fail;
        h.investorName = fail;
        h.notice = fail;
        h.passwordAnswer = fail;
        h.marginMonitorKey = fail;
        h.exchangeStatus = fail;
        h.bankAnswer = fail;
        h.marketData = fail;
        h.positionSummary = fail;
        return h;
    }

    // Sizes of all fifteen queues.
    std::vector<std::size_t> queueSizes()
    {
        std::vector<std::size_t> sizes;
        for (int q = 0; q < DeliveryQueues::kCount; ++q)
            sizes.push_back(gateway.queues().size(q));
        return sizes;
    }

    // What the session worker does: take everything and release it.
    int drainAll()
    {
        // The returned count lets a test check how many envelopes a delivery left queued.
        int drained = 0;
        for (int q = 0; q < DeliveryQueues::kCount; ++q) {
            for (const DeliveryItem &item : gateway.queues().takeAll(q)) {
                gateway.control().FreeMessageData(item.envelope);
                ++drained;
            }
        }
        return drained;
    }

    // No envelope left unreleased, none released twice, and no release of a pointer the fake never
    // handed out as an envelope.
    void expectEveryEnvelopeReleasedOnce()
    {
        EXPECT_EQ(fake.unreleasedCount(), 0);
        EXPECT_EQ(fake.overReleasedCount(), 0);
        EXPECT_EQ(fake.strayReleaseCount(), 0);
    }

    FakeTraderApi fake;
    RecordingTaps taps;
    Gateway gateway;

private:
    std::mutex m_eventsLock;
    QStringList m_events;
};

// One envelope kind as delivered during start-up, with the main window shown and every
// message flagged last.
struct DispatchCase
{
    std::uint16_t kind;
    QByteArray record;
    int queue; // -1: not queued, released by the callback
    // Event strings expected from the hooks, in order; empty when a kind triggers none.
    QStringList events;
};

// Kinds that share routes show up side by side. 1138 and 1140 both land in queue 8 and report step
// 1138, and 1139 and 1141 both report step 1139. 1134 reports its step before handing over the
// bank record.
std::vector<DispatchCase> startupCases()
{
    return {
        {1125, instrumentRecord("rb2410"), 12, {"instrument rb2410 A1"}},
        {1126, kPlainRecord, 2, {}},
        {1132, kPlainRecord, 3, {}},
        {1133, kPlainRecord, 4, {}},
        {1131, positionRecord("cu2407", 3), 6, {"position cu2407 3 A1"}},
        {1142, kPlainRecord, 13, {}},
        {1170, kPlainRecord, 11, {}},
        {1130, kPlainRecord, 5, {"progress 1130 A1"}},
        {1136, kPlainRecord, 10, {"progress 1136 A1"}},
        {1137, kPlainRecord, 7, {"progress 1137 A1"}},
        {1138, kPlainRecord, 8, {"progress 1138 A1"}},
        {1140, kPlainRecord, 8, {"progress 1138 A1"}},
        {1139, kPlainRecord, -1, {"progress 1139 A1"}},
        {1141, kPlainRecord, -1, {"progress 1139 A1"}},
        {1127, kPlainRecord, -1, {"settlementConfirmed A1"}},
        {1128, textRecord("结算单"), -1, {"settlementStatement A1"}},
        {1158, kPlainRecord, -1, {"userLogin A1"}},
        {1134, bankRecord("工商银行"), -1, {"progress 1134 A1", "contractBank A1 工商银行"}},
        {1135, kPlainRecord, -1, {"progress 1135 A1"}},
        {1143, textRecord("系统维护通知"), -1, {"notice 系统维护通知"}},
        {1144, investorRecord("张三"), -1, {"investorName A1 张三"}},
        {1155, kPlainRecord, -1, {"post 1155 A1", "state A1 1"}},
        {1157, kPlainRecord, -1, {"post 1157 A1"}},
        {1160, kPlainRecord, -1, {"password 1160 原密码错误", "post 1826"}},
        {1161, textRecord("资金密码错误"), -1, {"password 1161 资金密码错误", "post 1827"}},
        {1162, kPlainRecord, -1, {"marginMonitorKey A1"}},
        {1163, kPlainRecord, -1, {"exchangeStatus A1"}},
        {1164, kPlainRecord, -1, {"bank 1164 A1"}},
        {1165, kPlainRecord, -1, {"bank 1165 A1"}},
        {1166, kPlainRecord, -1, {"bank 1166 A1"}},
        {1167, kPlainRecord, -1, {"bank 1167 A1"}},
        {1169, kPlainRecord, -1, {"bank 1169 A1"}},
        {1245, kPlainRecord, -1, {}},
        // Kinds the library does not define: released unread.
        {1129, kPlainRecord, -1, {}},
        {1168, kPlainRecord, -1, {}},
        {4000, kPlainRecord, -1, {}},
    };
}

// Used for every startup case. Error id 0 keeps the record visible to hooks, the message is what
// 1160 reports as its password answer, and the last flag lets the progress steps fire.
const FakeTraderApi::Reply kLastReply{0, QStringLiteral("原密码错误"), true};

TEST_F(GatewayCallbackTest, EveryKindIsQueuedOrHandledAndReleased)
{
    gateway.callback().setHooks(recordingHooks());
    flags().mainWindowExists = true;
    flags().mainWindowShown = true;
    // Each case is checked on its own: drainAll at the end of each pass empties the queues, so the
    // next case starts with every queue at zero.
    for (const DispatchCase &c : startupCases()) {
        MessageEnvelope *envelope =
            fake.deliver(c.kind, c.record.constData(), c.record.size(), "A1", kLastReply);
        // Exactly one item in the case's queue and none elsewhere; a queued envelope is not yet
        // released, while an unqueued one must already be released once by the callback.
        std::vector<std::size_t> expectedSizes(DeliveryQueues::kCount, 0);
        if (c.queue >= 0)
            expectedSizes[c.queue] = 1;
        EXPECT_EQ(queueSizes(), expectedSizes) << c.kind;
        EXPECT_EQ(fake.releaseCount(envelope), c.queue >= 0 ? 0 : 1) << c.kind;
        EXPECT_EQ(takeEvents(), c.events) << c.kind;
        drainAll();
    }
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, WithoutHooksEveryKindIsStillQueuedOrReleased)
{
    // No hooks are set, so the callback must route and release everything without calling any;
    // market data and the three signals are delivered afterwards as well.
    flags().mainWindowExists = true;
    flags().mainWindowShown = true;
    for (const DispatchCase &c : startupCases()) {
        MessageEnvelope *envelope =
            fake.deliver(c.kind, c.record.constData(), c.record.size(), "A1", kLastReply);
        EXPECT_EQ(fake.releaseCount(envelope), c.queue >= 0 ? 0 : 1) << c.kind;
        EXPECT_EQ(drainAll(), c.queue >= 0 ? 1 : 0) << c.kind;
    }
    fake.deliverMarketData(CThostFtdcDepthMarketDataField{});
    for (std::uint16_t signal : {1025, 1247, 1248})
        fake.deliverSignal(signal);
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, FailingHooksDoNotStopDeliveries)
{
    // Every hook throws. The loop shows that a failing hook neither stops its envelope from being
    // queued or released nor keeps the callback from updating the session flags.
    gateway.callback().setHooks(throwingHooks());
    flags().mainWindowExists = true;
    flags().mainWindowShown = true;
    for (const DispatchCase &c : startupCases()) {
        MessageEnvelope *envelope =
            fake.deliver(c.kind, c.record.constData(), c.record.size(), "A1", kLastReply);
        EXPECT_EQ(fake.releaseCount(envelope), c.queue >= 0 ? 0 : 1) << c.kind;
        EXPECT_EQ(drainAll(), c.queue >= 0 ? 1 : 0) << c.kind;
    }
    fake.deliverMarketData(CThostFtdcDepthMarketDataField{});
    fake.deliverSignal(1025);
    EXPECT_TRUE(flags().marketDataUp) << "flags are still set when a hook fails";
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, QuittingNeitherHandlesNorReleases)
{
    gateway.callback().setHooks(recordingHooks());
    flags().mainWindowExists = true;
    flags().mainWindowShown = true;
    // With quitting set the callback leaves every envelope untouched: nothing is queued, released,
    // handed to a hook or reflected in the flags.
    flags().quitting = true;
    for (const DispatchCase &c : startupCases()) {
        MessageEnvelope *envelope =
            fake.deliver(c.kind, c.record.constData(), c.record.size(), "A1", kLastReply);
        EXPECT_EQ(fake.releaseCount(envelope), 0) << c.kind;
    }
    CThostFtdcDepthMarketDataField tick{};
    fake.deliverMarketData(tick, "A1");
    for (std::uint16_t signal : {1025, 1247, 1248})
        fake.deliverSignal(signal);

    EXPECT_EQ(queueSizes(), std::vector<std::size_t>(DeliveryQueues::kCount, 0));
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_FALSE(flags().marketDataUp);
    EXPECT_TRUE(flags().online);
    EXPECT_FALSE(flags().reconnectPending);
    // This test alone leaves envelopes unreleased, all 36 startup ones, so it does not call
    // expectEveryEnvelopeReleasedOnce.
    EXPECT_EQ(fake.unreleasedCount(), static_cast<int>(startupCases().size()));
}

TEST_F(GatewayCallbackTest, AfterStartupDoneStartupKindsGoElsewhere)
{
    gateway.callback().setHooks(recordingHooks());
    // startupDone is set without the main-window flags, and kinds that fed the start-up now take
    // other paths.
    flags().startupDone = true;

    // The instrument is released at once instead of joining the Instruments queue.
    MessageEnvelope *instrument = fake.deliver(1125, instrumentRecord("rb2410").constData(),
                                               sizeof(CThostFtdcInstrumentField), "A1");
    EXPECT_EQ(fake.releaseCount(instrument), 1);
    EXPECT_EQ(gateway.queues().size(DeliveryQueues::Instruments), 0u);

    for (std::uint16_t kind : {1130, 1136, 1137, 1138, 1140})
        fake.deliver(kind, kPlainRecord.constData(), kPlainRecord.size(), "A1");
    EXPECT_EQ(drainAll(), 5) << "still queued, without progress steps";
    // These four and 1144 produce no events once start-up is done, and 1128 reaches
    // settlementHistory instead of settlementStatement.
    for (std::uint16_t kind : {1134, 1135, 1139, 1141})
        fake.deliver(kind, kPlainRecord.constData(), kPlainRecord.size(), "A1");
    fake.deliver(1144, investorRecord("张三").constData(), sizeof(CThostFtdcInvestorField), "A1");
    fake.deliverText(1128, "结算单", "A1");

    EXPECT_EQ(takeEvents(), QStringList{"settlementHistory A1"});
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, ProgressStepsOnlyForTheLastMessage)
{
    gateway.callback().setHooks(recordingHooks());
    // Error id 0 and no message, but not the last message of its reply.
    const FakeTraderApi::Reply notLast{0, {}, false};
    for (std::uint16_t kind : {1130, 1134, 1136, 1137, 1138, 1139, 1140, 1141})
        fake.deliver(kind, kPlainRecord.constData(), kPlainRecord.size(), "A1", notLast);
    // Only 1134 still calls a hook without the last flag. Its bank record is handed over, here
    // with an empty name from the zeroed payload, while its progress step and those of the other
    // kinds stay silent.
    EXPECT_EQ(takeEvents(), QStringList{"contractBank A1 "});

    // 1135 steps on every message.
    fake.deliver(1135, kPlainRecord.constData(), kPlainRecord.size(), "A1", notLast);
    EXPECT_EQ(takeEvents(), QStringList{"progress 1135 A1"});
    drainAll();
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, NegativeErrorIdHidesTheRecordFromHooks)
{
    gateway.callback().setHooks(recordingHooks());
    // Only the error id differs from the startup runs; the last flag stays set.
    const FakeTraderApi::Reply noRecord{-1, {}, true};
    fake.deliver(1125, instrumentRecord("rb2410").constData(), sizeof(CThostFtdcInstrumentField),
                 "A1", noRecord);
    fake.deliver(1144, investorRecord("张三").constData(), sizeof(CThostFtdcInvestorField), "A1",
                 noRecord);
    EXPECT_EQ(takeEvents(), QStringList{}) << "no record, nothing to hand over";
    EXPECT_EQ(drainAll(), 1) << "the instrument envelope is still queued for its release";
    expectEveryEnvelopeReleasedOnce();
}

// From the login on: the latest ticks are kept before any window shows them.
TEST_F(GatewayCallbackTest, MarketDataIsForwardedAtOnceAndNeverReleased)
{
    gateway.callback().setHooks(recordingHooks());
    CThostFtdcDepthMarketDataField tick{};
    GbkText::write(tick.InstrumentID, QStringLiteral("rb2410"));

    // The hook sees the tick synchronously, during the delivery, together with the account it came
    // with.
    fake.deliverMarketData(tick, "A1");
    EXPECT_EQ(takeEvents(), QStringList{"marketData rb2410 A1"});
    EXPECT_EQ(fake.strayReleaseCount(), 0) << "a market-data record reached FreeMessageData";
}

TEST_F(GatewayCallbackTest, ConnectionKindsSetTheFlags)
{
    gateway.callback().setHooks(recordingHooks());
    // 1025 raises marketDataUp and, with the session offline as set here, yields a 1248 post
    // followed by a testOnline call.
    flags().online = false;

    fake.deliverSignal(1025);
    EXPECT_TRUE(flags().marketDataUp);
    EXPECT_EQ(takeEvents(), (QStringList{"post 1248", "testOnline"}));

    flags().online = true;
    // 1247 clears both marketDataUp and online and posts its own kind.
    fake.deliverSignal(1247);
    EXPECT_FALSE(flags().marketDataUp);
    EXPECT_FALSE(flags().online);
    EXPECT_EQ(takeEvents(), QStringList{"post 1247"});

    fake.deliverSignal(1248);
    EXPECT_EQ(takeEvents(), QStringList{"post 1248"});

    // A lost trading connection of an unknown account only marks the reconnection.
    flags().online = true;
    fake.deliverEmpty(1155, "ZZ");
    EXPECT_TRUE(flags().reconnectPending);
    EXPECT_TRUE(flags().online);
    EXPECT_TRUE(takeEvents().isEmpty());

    // Cleared so the next check proves that the known account sets it again; for A1 online also
    // goes false and the hooks are told.
    flags().reconnectPending = false;
    fake.deliverEmpty(1155, "A1");
    EXPECT_TRUE(flags().reconnectPending);
    EXPECT_FALSE(flags().online);
    EXPECT_EQ(takeEvents(), (QStringList{"post 1155 A1", "state A1 1"}));
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, NoticeOnlyOncePerAttemptAndPasswordAnswersNeedTheMainWindow)
{
    gateway.callback().setHooks(recordingHooks());
    // noticeTaken gates 1143: the first notice passes and sets it, and later ones are dropped
    // until it is cleared.
    fake.deliverText(1143, "第一条", "A1");
    fake.deliverText(1143, "第二条", "A1");
    EXPECT_EQ(takeEvents(), QStringList{"notice 第一条"});
    flags().noticeTaken = false; // a new login attempt
    fake.deliverText(1143, "第三条", "A1");
    EXPECT_EQ(takeEvents(), QStringList{"notice 第三条"});

    // Without mainWindowExists the 1160 and 1161 answers are released but not passed on, even when
    // the reply carries an error message.
    fake.deliverEmpty(1160, "A1", {5, "原密码错误", true});
    fake.deliverEmpty(1161, "A1");
    EXPECT_TRUE(takeEvents().isEmpty()) << "no main window yet";

    flags().mainWindowExists = true;
    fake.deliverEmpty(1161, "A1"); // no record: success, empty answer
    EXPECT_EQ(takeEvents(), (QStringList{"password 1161 ", "post 1827"}));
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, OrdersTradesAndRefusedCancelsReachTheTapsInArrivalOrder)
{
    // Each record has only its identifying field set, which is what the taps report.
    CThostFtdcTradeField trade{};
    GbkText::write(trade.TradeID, QStringLiteral("T9"));
    CThostFtdcOrderField order{};
    GbkText::write(order.OrderRef, QStringLiteral("7"));
    CThostFtdcOrderActionField action{};
    GbkText::write(action.StatusMsg, QStringLiteral("已成交,不能撤单"));

    // The trade arrives before the status of its order; a position record between them is
    // numbered but not tapped.
    fake.deliver(KindTrade, trade, "A1");
    fake.deliver(KindPositionSummary, kPlainRecord.constData(), kPlainRecord.size(), "A1");
    fake.deliver(KindOrder, order, "A1");
    // Two refused cancels for A2. The first, with the default reply, carries the record's
    // StatusMsg as its reason; the second, with error id 1, carries the reply's message.
    fake.deliver(KindOrderActionError, action, "A2");
    fake.deliver(KindOrderActionError, action, "A2", {1, QStringLiteral("撤单太频繁")});

    const auto seen = taps.seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].second, QStringLiteral("trade A1 T9"));
    EXPECT_EQ(seen[1].second, QStringLiteral("order A1 7"));
    EXPECT_EQ(seen[2].second, QStringLiteral("refused A2 已成交,不能撤单"));
    EXPECT_EQ(seen[3].second, QStringLiteral("refused A2 撤单太频繁"));
    // Arrival numbers count every delivery, tapped or not: the position record in between takes
    // one, so the order is two after the trade.
    EXPECT_EQ(seen[1].first, seen[0].first + 2);

    // The queued items carry the same numbers.
    const std::vector<DeliveryItem> trades = gateway.queues().takeAll(DeliveryQueues::Trades);
    const std::vector<DeliveryItem> orders = gateway.queues().takeAll(DeliveryQueues::Orders);
    ASSERT_EQ(trades.size(), 1u);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(trades[0].arrival, seen[0].first);
    EXPECT_EQ(orders[0].arrival, seen[1].first);
    // The items taken here are freed by hand; drainAll then releases whatever else is still
    // queued.
    for (const DeliveryItem &item : trades)
        gateway.control().FreeMessageData(item.envelope);
    for (const DeliveryItem &item : orders)
        gateway.control().FreeMessageData(item.envelope);
    drainAll();
    expectEveryEnvelopeReleasedOnce();
}

TEST_F(GatewayCallbackTest, ConcurrentDeliveriesAreEachReleasedExactlyOnce)
{
    gateway.callback().setHooks(recordingHooks());
    // Four library threads deliver 1500 envelopes each while a worker drains two queues and a
    // third thread keeps replacing hooks.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 1500;
    // Counts library threads still delivering. The worker loops until this reaches zero and both
    // queues it watches are empty, so items queued after its last take are still drained.
    std::atomic<int> running{kThreads};
    std::atomic<int> drained{0};

    std::thread worker([&] {
        // The session worker's loop: take whole queues and release every item.
        while (running.load() > 0 || gateway.queues().size(DeliveryQueues::Orders) > 0 ||
               gateway.queues().size(DeliveryQueues::Trades) > 0) {
            for (int q : {int(DeliveryQueues::Orders), int(DeliveryQueues::Trades)}) {
                for (const DeliveryItem &item : gateway.queues().takeAll(q)) {
                    gateway.control().FreeMessageData(item.envelope);
                    ++drained;
                }
            }
            std::this_thread::yield();
        }
    });
    // Each update clears progressStep while 1135 deliveries, which step on every message, may be
    // calling it.
    std::thread rewirer([&] {
        // Hooks replaced while deliveries run.
        for (int i = 0; i < 50; ++i)
            gateway.callback().updateHooks([](DeliveryHooks &h) { h.progressStep = nullptr; });
    });
    std::vector<std::thread> library;
    for (int t = 0; t < kThreads; ++t) {
        library.emplace_back([&, t] {
            // Each thread walks the four kinds from offset t, and 1500 is divisible by 4, so every
            // thread sends 375 of each kind.
            const std::uint16_t kinds[] = {1126, 1132, 1135, 1163};
            for (int i = 0; i < kPerThread; ++i)
                fake.deliver(kinds[(i + t) % 4], kPlainRecord.constData(), kPlainRecord.size(),
                             QStringLiteral("A%1").arg(t));
            --running;
        });
    }
    for (std::thread &thread : library)
        thread.join();
    rewirer.join();
    worker.join();

    EXPECT_EQ(fake.envelopeCount(), kThreads * kPerThread);
    // As in startupCases, 1126 and 1132 are queued while 1135 and 1163 are released by the
    // callback, so half are drained: 4 * 1500 / 2 = 3000. This holds only if Orders and Trades are
    // the queues those two kinds use, since the worker empties no others.
    EXPECT_EQ(drained.load(), kThreads * kPerThread / 2);
    expectEveryEnvelopeReleasedOnce();
}

} // namespace
