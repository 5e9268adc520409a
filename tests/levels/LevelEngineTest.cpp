/*
 * Tests LevelEngine end to end through LevelRig. The rig wires the engine to the request road, a
 * fake trader library, a market book, the instrument table, fixed open hours and a clock the test
 * moves. Each rig tick is written to the market book and the fake first, then handed to the
 * engine. The engine arms rows, fires them and sends closing orders along the road; the fake's
 * observer captures each order insert as a SentClose. Tests then check the sent closes, event
 * lines, audit rows, ended row ids and recorded chases.
 */
#include "orders/levels/LevelEngine.h"

#include "core/MarketBook.h"
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/testing/FakeTraderApi.h"
#include "market/TEleInstrument.h"
#include "support/RoadParts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

// One captured order insert; the defaulted == lets whole vectors be compared in one expectation.
struct SentClose
{
    QString instrument;
    char direction;
    QString offset;
    int volume;
    double price;
    bool operator==(const SentClose &) const = default;
};

// Lets gtest print a SentClose as instrument, direction, offset and volume@price when a comparison
// fails.
void PrintTo(const SentClose &c, std::ostream *out)
{
    *out << c.instrument.toStdString() << ' ' << c.direction << ' ' << c.offset.toStdString() << ' '
         << c.volume << '@' << c.price;
}

// Every instrument counts as trading, so trading hours never hold a close back in these tests.
class OpenHours : public ExchangeHours
{
public:
    bool trading(const QString &) const override { return true; }
};

// Collects what the engine reports back: the ids of rows that ended and each chase it hands over,
// with its account and order ref.
class EndedRows : public LevelOutcomes, public ChaseRecorder
{
public:
    void rowsEnded(const std::vector<std::uint64_t> &ids) override
    {
        ended.insert(ended.end(), ids.begin(), ids.end());
    }
    void recordChase(const ChaseTemplate &chase, const QString &account, int orderRef) override
    {
        chases.push_back({chase, account, orderRef});
    }
    struct Chase
    {
        ChaseTemplate chase;
        QString account;
        int orderRef;
    };
    std::vector<std::uint64_t> ended;
    std::vector<Chase> chases;
};

// The engine over the request road and the fake library: rb2505 on SHFE (today's lots closed
// apart), m2505 on DCE, a clock the test moves.
class LevelRig
{
public:
    // The clock lambda reads now on each call, so a test moves time by changing now. Members are
    // built in declaration order: fake and flags before control, and engine last, after everything
    // it is given.
    LevelRig()
        : control(fake.table(), flags), engine(parts.road, parts.events, market, instruments, hours,
                                               outcomes, outcomes, [this] { return now; })
    {
        flags.online = true;
        addInstrument("rb2505", "SHFE");
        addInstrument("m2505", "DCE");
        // Every order insert returns 5 unless a queued result overrides it, and the chase test
        // expects that 5 as its order ref.
        fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 5);
        fake.setCallObserver([this](const FakeTraderApi::Call &call) {
            const QStringList &a = call.arguments;
            // Arguments 1 to 5 of an insert are read as instrument, direction character, offset,
            // volume and price; every insert is captured, whatever its result.
            if (call.name == QLatin1String("ReqNormalOrderInsert"))
                sent.push_back({a.at(1), a.at(2).at(0).toLatin1(), a.at(3), a.at(4).toInt(),
                                a.at(5).toDouble()});
        });
        LevelSettings settings;
        settings.active = true;
        // One base tick sets the close price; with a price tick of 1 and a bid of 3499 the close
        // goes out at 3498.
        settings.loss.baseTicks = 1;
        engine.setSettings(settings);
    }

    void addInstrument(const char *code, const char *exchange)
    {
        CThostFtdcInstrumentField record{};
        GbkText::write(record.InstrumentID, QString::fromLatin1(code));
        GbkText::write(record.ExchangeID, QString::fromLatin1(exchange));
        record.ProductClass = '1';
        // A price tick of 1.0 makes one tick equal to one price point in every expected price
        // below.
        record.PriceTick = 1.0;
        record.VolumeMultiple = 10;
        instruments.AddInstrument(&record);
    }

    // A tick of the instrument: the bid one under the last, the ask one over.
    void tick(const char *code, double last)
    {
        CThostFtdcDepthMarketDataField record{};
        std::strncpy(record.InstrumentID, code, sizeof(record.InstrumentID) - 1);
        std::strcpy(record.UpdateTime, "10:00:00");
        // Each tick gets a new millisecond stamp, so no two ticks look like the same record handed
        // over again.
        record.UpdateMillisec = ++stamp;
        record.LastPrice = last;
        record.BidPrice1 = last - 1;
        record.AskPrice1 = last + 1;
        // The lower limit, 3200, is the price the Limit-based sell close in
        // ALimitPriceCloseIsNotHeldByThePriceBand is expected to use.
        record.UpperLimitPrice = 3800;
        record.LowerLimitPrice = 3200;
        market.update(record);
        fake.setMarketData(record); // the price band's measure
        engine.onTick(record);
    }

    LevelRow longRow(std::uint64_t id, const char *code, int volume, double loss)
    {
        LevelRow row;
        row.id = id;
        // Every row is a long of account A1, closed by selling.
        row.position = {QStringLiteral("A1"), QString::fromLatin1(code), '0', '1'};
        row.volume = volume;
        row.lossPrice = loss;
        return row;
    }

    // Matches a fragment of any logged event line.
    bool saw(const QString &part) const
    {
        for (const QString &line : parts.events.lines()) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    TEleInstrument instruments;
    test::RoadParts parts{control, instruments};
    MarketBook market;
    OpenHours hours;
    EndedRows outcomes;
    std::int64_t now = 1'000'000;
    int stamp = 0;
    LevelEngine engine;
    std::vector<SentClose> sent;
};

TEST(LevelEngine, AStopClosesItsPositionOnceAlongTheRoad)
{
    LevelRig rig;
    // The second and third arguments are the lots of today and the closable lots, as the Case
    // fields below name them; here there are two closable lots.
    rig.fake.setInvestorOffset(0, 0, 2);
    rig.tick("m2505", 3510);
    // The latest price 3510 is above the stop, so no leg is already met and the row arms.
    ASSERT_TRUE(rig.engine.arm(rig.longRow(1, "m2505", 2, 3500)));
    EXPECT_TRUE(
        rig.saw(QStringLiteral("止损止盈生效: 账户[A1] 合约[m2505] 买 数量[2] 止损[3500]")));
    // 3501 is above the stop, so nothing is sent.
    rig.tick("m2505", 3501);
    EXPECT_TRUE(rig.sent.empty());
    rig.tick("m2505", 3500);
    // Only one close is expected, because the 3490 tick comes after the row has already fired and
    // ended.
    rig.tick("m2505", 3490);
    // at the bid (3499) less one tick, closing the long
    EXPECT_EQ(rig.sent, (std::vector<SentClose>{{"m2505", '1', "1", 2, 3498}}));
    EXPECT_EQ(rig.outcomes.ended, std::vector<std::uint64_t>{1});
    EXPECT_TRUE(
        rig.saw(QStringLiteral("止损触发: 账户[A1] 合约[m2505] 买卖[卖出] 开平[平仓] 数量[2] "
                               "价格[3498] (最新价[3500] 连续1笔)")));
    // A single audit row, tagged with the leg that fired.
    const QList<QStringList> audit = rig.parts.auditRows();
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit.at(0).last(), QStringLiteral("止损"));
}

TEST(LevelEngine, ClosesTakeOnlyWhatIsFreeAndSplitWhereTheExchangeSays)
{
    struct Case
    {
        const char *name;
        const char *code;
        int today, closable; // as the library counts them
        std::vector<SentClose> sent;
        const char *line;
    };
    // The rb2505 row of 3 splits into 1 closable lot at offset "1" and 2 lots of today at offset
    // "3". On m2505 with 1 closable lot, only 1 lot goes out and the shortfall is logged. With
    // none free, nothing is sent. In every case the row still ends.
    const std::vector<Case> cases = {
        {"yesterday's lots first, then today's",
         "rb2505",
         2,
         1,
         {{"rb2505", '1', "1", 1, 3498}, {"rb2505", '1', "3", 2, 3498}},
         "止损触发"},
        {"the position shrank",
         "m2505",
         0,
         1,
         {{"m2505", '1', "1", 1, 3498}},
         "持仓已减少,只平1手"},
        {"nothing free", "m2505", 0, 0, {}, "止损未发出: 账户[A1] 合约[m2505]: 可平量为零"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LevelRig rig;
        rig.fake.setInvestorOffset(0, c.today, c.closable);
        rig.tick(c.code, 3510);
        ASSERT_TRUE(rig.engine.arm(rig.longRow(1, c.code, 3, 3500)));
        rig.tick(c.code, 3500);
        EXPECT_EQ(rig.sent, c.sent);
        EXPECT_TRUE(rig.saw(QString::fromUtf8(c.line)));
        EXPECT_EQ(rig.outcomes.ended, std::vector<std::uint64_t>{1});
    }
}

TEST(LevelEngine, TwoRowsOfOnePositionOnOneTickNeverCloseMoreThanIsHeld)
{
    LevelRig rig;
    rig.fake.setInvestorOffset(0, 0, 3);
    rig.tick("m2505", 3510);
    rig.engine.arm(rig.longRow(1, "m2505", 2, 3500));
    rig.engine.arm(rig.longRow(2, "m2505", 2, 3502));
    // 3499 crosses both stops, 3500 and 3502, in one tick; together the rows ask for 4 lots, but
    // only the 3 closable go out.
    rig.tick("m2505", 3499);
    int total = 0;
    for (const SentClose &close : rig.sent)
        total += close.volume;
    EXPECT_EQ(total, 3);
    EXPECT_EQ(rig.outcomes.ended.size(), 2u);
}

TEST(LevelEngine, ARefusedCloseIsTriedOnceMoreAfterASecond)
{
    LevelRig rig;
    rig.fake.setInvestorOffset(0, 0, 2);
    // Only the first insert returns -2, a refusal; later inserts fall back to 5.
    rig.fake.queueResults(QStringLiteral("ReqNormalOrderInsert"), {-2});
    rig.tick("m2505", 3510);
    rig.engine.arm(rig.longRow(1, "m2505", 2, 3500));
    // The refused insert is still captured, so it is the one entry in sent, and the row stays
    // open.
    rig.tick("m2505", 3500);
    EXPECT_EQ(rig.sent.size(), 1u);
    EXPECT_TRUE(rig.saw(QStringLiteral("1秒后重试")));
    EXPECT_TRUE(rig.outcomes.ended.empty());
    // 999 after the refusal is short of the one-second wait, so no retry goes out; at 1000 the
    // retry is sent.
    rig.now += 999;
    rig.tick("m2505", 3499);
    EXPECT_EQ(rig.sent.size(), 1u);
    rig.now += 1;
    rig.tick("m2505", 3498);
    ASSERT_EQ(rig.sent.size(), 2u);
    EXPECT_EQ(rig.sent.back().price, 3496); // the latest bid, less one tick
    EXPECT_EQ(rig.outcomes.ended, std::vector<std::uint64_t>{1});
}

TEST(LevelEngine, ALimitPriceCloseIsNotHeldByThePriceBand)
{
    LevelRig rig;
    RiskConfig limits = test::RoadParts::noLimits();
    limits.priceBandActive = true;
    // A band of 5 ticks around 3500 would not reach 3200, so the expected close at the lower limit
    // shows the band leaves a Limit-based close alone.
    limits.priceBandTicks = 5;
    rig.parts.risk.setLimits(limits);
    LevelSettings settings = rig.engine.settings();
    settings.loss.base = LevelSide::Base::Limit;
    rig.engine.setSettings(settings);
    rig.fake.setInvestorOffset(0, 0, 2);
    rig.tick("m2505", 3510);
    rig.engine.arm(rig.longRow(1, "m2505", 2, 3500));
    rig.tick("m2505", 3500);
    EXPECT_EQ(rig.sent, (std::vector<SentClose>{{"m2505", '1', "1", 2, 3200}}));
}

TEST(LevelEngine, AClearOrABackhandWithdrawsTheLevelsOfThePositionsItCloses)
{
    LevelRig rig;
    rig.fake.setInvestorOffset(0, 0, 2);
    rig.tick("m2505", 3510);
    rig.tick("rb2505", 3510);
    rig.engine.arm(rig.longRow(1, "m2505", 2, 3500));
    rig.engine.arm(rig.longRow(2, "rb2505", 2, 3500));
    rig.parts.road.backHand(QStringLiteral("A1;"), QStringLiteral("m2505"), '0', '1', 0,
                            {RequestOrigin::BackhandMenu});
    // 3490 would cross row 1's stop, but the backhand has already withdrawn it.
    rig.tick("m2505", 3490);
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_TRUE(rig.saw(QStringLiteral("止损止盈撤销: 账户[A1] 合约[m2505] 买: 反手")));
    EXPECT_EQ(rig.engine.armedRows(), 1u);
    // Clearing account A1 withdraws the remaining rb2505 row the same way, and both rows are
    // reported as ended.
    rig.parts.road.clearPosition(QStringLiteral("A1"), 0, 0, 0, {RequestOrigin::ClearMenu});
    rig.tick("rb2505", 3490);
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(rig.outcomes.ended, (std::vector<std::uint64_t>{1, 2}));
}

TEST(LevelEngine, AnUnfilledCloseIsChasedAsTheSideSays)
{
    {
        LevelRig rig;
        LevelSettings settings = rig.engine.settings();
        // A cancel time of 0 still gives a chase wait of 1 second, as checked below;
        // reentryLimitTicks becomes maxChaseTicks.
        settings.loss.cancelAfterSeconds = 0;
        settings.loss.reenter = true;
        settings.loss.reentryLimitTicks = 3;
        rig.engine.setSettings(settings);
        rig.fake.setInvestorOffset(0, 0, 2);
        rig.tick("m2505", 3510);
        rig.engine.arm(rig.longRow(1, "m2505", 2, 3500));
        rig.tick("m2505", 3500);
        ASSERT_EQ(rig.outcomes.chases.size(), 1u);
        const EndedRows::Chase &c = rig.outcomes.chases[0];
        EXPECT_EQ(c.account, QStringLiteral("A1"));
        EXPECT_EQ(c.orderRef, 5);
        EXPECT_TRUE(c.chase.reorder);
        EXPECT_TRUE(c.chase.limitChase);
        EXPECT_EQ(c.chase.maxChaseTicks, 3);
        EXPECT_EQ(c.chase.waitSeconds, 1);
        EXPECT_EQ(c.chase.priceSource, 0); // a sell is entered again at the bid
        // overTicks carries the one base tick, and firstPrice is the close price, bid 3499 less 1.
        EXPECT_EQ(c.chase.overTicks, 1);
        EXPECT_EQ(c.chase.direction, QStringLiteral("1"));
        EXPECT_EQ(c.chase.offset, QStringLiteral("1"));
        EXPECT_EQ(c.chase.volume, 2);
        EXPECT_DOUBLE_EQ(c.chase.firstPrice, 3498);
        EXPECT_TRUE(c.chase.capToPosition);
    }
    // without "如果" ticked nothing is chased (one library double at a time)
    LevelRig plain;
    plain.fake.setInvestorOffset(0, 0, 2);
    plain.tick("m2505", 3510);
    plain.engine.arm(plain.longRow(1, "m2505", 2, 3500));
    plain.tick("m2505", 3500);
    // The single insert goes out with no chase recorded.
    EXPECT_EQ(plain.sent.size(), 1u);
    EXPECT_TRUE(plain.outcomes.chases.empty());
}

TEST(LevelEngine, SwitchedOffNothingIsArmedAndArmedRowsGo)
{
    LevelRig rig;
    rig.fake.setInvestorOffset(0, 0, 2);
    rig.tick("m2505", 3510);
    rig.engine.arm(rig.longRow(1, "m2505", 2, 3500));
    // Default settings switch the engine off, so the armed row is dropped and further arming is
    // refused.
    rig.engine.setSettings(LevelSettings{});
    EXPECT_FALSE(rig.engine.arm(rig.longRow(2, "m2505", 2, 3500)));
    rig.tick("m2505", 3490);
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_TRUE(rig.saw(QStringLiteral("止损止盈已停止")));
}

} // namespace
} // namespace velmora
