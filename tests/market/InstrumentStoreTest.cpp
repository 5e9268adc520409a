/*
 * Tests the price formatting helpers and the TEleInstrument store. FormatPrice, PriceUnits,
 * PriceDecimalsOfTick and FormatNumber turn doubles into display text or whole units.
 * TEleInstrument keeps instrument records keyed by trimmed code, looks them up without regard to
 * case and keeps the first record of a code. The fixture loads three records before each store
 * test; the last test adds records on one thread while another reads.
 */
#include "MarketTestRecords.h"
#include "market/PriceFormat.h"
#include "market/TEleInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace velmora;
using velmora::testing::instrumentRecord;

namespace {

TEST(FormatPrice, RoundsHalvesAsTheGridsDo)
{
    struct Case
    {
        int decimals;
        double price;
        const char *text;
    };
    // Ties round toward positive infinity: 2.25 gives 2.3 but -2.25 gives -2.2, and -0.05 gives
    // "0.0" with no minus sign. NaN, the infinities and values as large as 1.7e308 print "-",
    // while 1e20 prints in full.
    const Case cases[] = {
        {1, 3520.05, "3520.1"}, {1, 2.25, "2.3"},
        {1, -2.25, "-2.2"},     {1, -0.05, "0.0"},
        {1, 1.7e308, "-"},      {1, 1.79e308, "-"},
        {0, 3521.0, "3521"},    {0, 3520.5, "3521"},
        {2, 0.05, "0.05"},      {2, 5, "5.00"},
        {3, -0.0004, "0.000"},  {1, 0.0, "0.0"},
        {2, -12.345, "-12.34"}, {2, 12.345, "12.35"},
        {0, -3.5, "-3"},        {4, 0.00015, "0.0002"},
        {1, std::nan(""), "-"}, {0, INFINITY, "-"},
        {0, -INFINITY, "-"},    {1, 1e20, "100000000000000000000.0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatPrice(c.decimals, c.price), QString::fromLatin1(c.text))
            << c.decimals << " " << c.price;
}

TEST(FormatPrice, PricesOnTheTickGridPrintExactly)
{
    // Prices computed as n * tick carry binary noise; each must still print as n ticks.
    struct Grid
    {
        double tick;
        int decimals;
        int scale; // units of 10^-decimals per tick
    };
    // Each grid gives a tick, its decimals and the tick in those units; for example, 0.05 at 2
    // decimals is 5 hundredths. n runs from -20000 to 200000 in steps of 7, and PriceUnits must
    // return exactly n * scale.
    for (const Grid grid : {Grid{0.2, 1, 2}, Grid{0.05, 2, 5}, Grid{0.5, 1, 5}, Grid{1, 0, 1},
                            Grid{0.01, 2, 1}, Grid{0.001, 3, 1}}) {
        for (int n = -20000; n <= 200000; n += 7) {
            const double price = n * grid.tick;
            const long long units = (long long)n * grid.scale;
            ASSERT_EQ(PriceUnits(grid.decimals, price), units) << grid.tick << " x " << n;
        }
    }
    // 71 * 0.05 is 355 hundredths and prints 3.55; 17603 * 0.2 is 35206 tenths and prints 3520.6.
    EXPECT_EQ(FormatPrice(2, 71 * 0.05), QStringLiteral("3.55"));
    EXPECT_EQ(FormatPrice(1, 17603 * 0.2), QStringLiteral("3520.6"));
}

TEST(PriceDecimals, ComeFromTheTicksShortestText)
{
    // Decimals count the fraction digits of the tick's shortest text. 0.05 has 2, and 2.5e-5 is
    // 0.000025 with 6. Whole ticks and 0 give 0.
    EXPECT_EQ(PriceDecimalsOfTick(0.2), 1);
    EXPECT_EQ(PriceDecimalsOfTick(0.05), 2);
    EXPECT_EQ(PriceDecimalsOfTick(1), 0);
    EXPECT_EQ(PriceDecimalsOfTick(10), 0);
    EXPECT_EQ(PriceDecimalsOfTick(0.1 + 0.2), 1); // 0.30000000000000004 at 15 digits is 0.3
    EXPECT_EQ(PriceDecimalsOfTick(0.00001), 5);
    EXPECT_EQ(PriceDecimalsOfTick(2.5e-5), 6);
    EXPECT_EQ(PriceDecimalsOfTick(0), 0);
}

TEST(FormatNumber, ShortestTextOrMarkers)
{
    EXPECT_EQ(FormatNumber(1234567890.5), QStringLiteral("1234567890.5"));
    EXPECT_EQ(FormatNumber(2000), QStringLiteral("2000"));
    EXPECT_EQ(FormatNumber(kNoValue), QStringLiteral("-"));
    // FormatPrice prints "-" for NaN, but FormatNumber prints "0"; here only kNoValue becomes "-".
    EXPECT_EQ(FormatNumber(std::nan("")), QStringLiteral("0"));
}

// Each test starts with rb2405 (tick 1, named), rb2410 and IC2406 (tick 0.2). IC2406 is given with
// spaces around it so that trimming is exercised.
class InstrumentStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto rb = instrumentRecord("rb2405", "SHFE", "rb", 1, QStringLiteral("螺纹钢2405"));
        const auto rb2 = instrumentRecord("rb2410", "SHFE", "rb", 1);
        const auto ic = instrumentRecord(" IC2406 ", "CFFEX", "IC", 0.2);
        ASSERT_TRUE(store.AddInstrument(&rb));
        ASSERT_TRUE(store.AddInstrument(&rb2));
        ASSERT_TRUE(store.AddInstrument(&ic));
    }
    TEleInstrument store;
};

TEST_F(InstrumentStore, LooksUpWithoutRegardToCase)
{
    // Lookups ignore case, and InstrumentCode returns the stored spelling, which for IC2406 is the
    // trimmed one.
    EXPECT_EQ(store.InstrumentCode(QStringLiteral("RB2405")), QStringLiteral("rb2405"));
    EXPECT_EQ(store.InstrumentCode(QStringLiteral("ic2406")), QStringLiteral("IC2406"));
    EXPECT_EQ(store.ExchangeOf(QStringLiteral("Rb2405")), QStringLiteral("SHFE"));
    EXPECT_EQ(store.ProductOf(QStringLiteral("ic2406")), QStringLiteral("IC"));
    EXPECT_EQ(store.PriceTick(QStringLiteral("IC2406")), 0.2);
    // IC2406's tick of 0.2 gives one decimal.
    EXPECT_EQ(store.PriceDecimals(QStringLiteral("ic2406")), 1);
    EXPECT_EQ(store.FindInstrument(QStringLiteral("rb2405"))->name, QStringLiteral("螺纹钢2405"));
}

TEST_F(InstrumentStore, UnknownCodesGiveNeutralValues)
{
    // An unknown code gives null, empty strings, 0 and an empty formatted price rather than "-".
    const QString unknown = QStringLiteral("zz9999");
    EXPECT_EQ(store.FindInstrument(unknown), nullptr);
    EXPECT_EQ(store.InstrumentCode(unknown), QString());
    EXPECT_EQ(store.CanonicalCode(unknown), QString());
    EXPECT_EQ(store.ProductOf(unknown), QString());
    EXPECT_EQ(store.ExchangeOf(unknown), QString());
    EXPECT_EQ(store.PriceTick(unknown), 0.0);
    EXPECT_EQ(store.PriceDecimals(unknown), 0);
    EXPECT_EQ(store.FormatInstrumentPrice(unknown, 1.0), QString());
}

TEST_F(InstrumentStore, FirstRecordOfACodeWins)
{
    // A second record for the same code in other case is refused, and the store keeps the first
    // exchange and tick.
    const auto again = instrumentRecord("RB2405", "DCE", "xx", 0.5);
    EXPECT_FALSE(store.AddInstrument(&again));
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(store.ExchangeOf(QStringLiteral("rb2405")), QStringLiteral("SHFE"));
    EXPECT_EQ(store.PriceTick(QStringLiteral("rb2405")), 1.0);
}

TEST_F(InstrumentStore, IgnoresEmptyCodesAndMissingRecords)
{
    // A code of spaces trims to empty and is refused, as are null records of either pointer type.
    const auto blank = instrumentRecord("   ", "SHFE", "rb", 1);
    EXPECT_FALSE(store.AddInstrument(&blank));
    EXPECT_FALSE(store.AddInstrument(static_cast<const CThostFtdcInstrumentField *>(nullptr)));
    EXPECT_FALSE(store.AddInstrument(static_cast<const MessageEnvelope *>(nullptr)));

    auto record = instrumentRecord("ag2406", "SHFE", "ag", 1);
    // A value-initialised envelope has ErrorID 0, so the record it points at is accepted; only the
    // one with a negative ErrorID is refused.
    MessageEnvelope failed{};
    failed.Data = &record;
    failed.ErrorID = -1; // a negative code: no usable record
    EXPECT_FALSE(store.AddInstrument(&failed));
    MessageEnvelope good{};
    good.Data = &record;
    EXPECT_TRUE(store.AddInstrument(&good));
    EXPECT_EQ(store.count(), 4);
}

TEST_F(InstrumentStore, CanonicalCodeOfAProductIsItsFirstInstrumentsProduct)
{
    // A product ID resolves to the product spelling of the first stored instrument of that
    // product; an instrument code resolves to itself.
    EXPECT_EQ(store.CanonicalCode(QStringLiteral("RB")), QStringLiteral("rb"));
    EXPECT_EQ(store.CanonicalCode(QStringLiteral("rb2410")), QStringLiteral("rb2410"));
    EXPECT_EQ(store.CanonicalCode(QStringLiteral("ic")), QStringLiteral("IC"));
    // rb2405's tick of 1 gives 0 decimals.
    EXPECT_EQ(store.FindInstrument(QStringLiteral("rb2405"))->priceDecimals, 0);
}

TEST_F(InstrumentStore, FormatsWithTheInstrumentsDecimals)
{
    // 5120.05 at IC2406's one decimal rounds to 5120.1; kNoValue prints "-".
    EXPECT_EQ(store.FormatInstrumentPrice(QStringLiteral("rb2405"), 3521.0),
              QStringLiteral("3521"));
    EXPECT_EQ(store.FormatInstrumentPrice(QStringLiteral("IC2406"), 5120.05),
              QStringLiteral("5120.1"));
    EXPECT_EQ(store.FormatInstrumentPrice(QStringLiteral("IC2406"), kNoValue), QStringLiteral("-"));
}

// Each code is added twice, so half the AddInstrument calls fail and the final count is 2000.
// Until the writer finishes, the reader checks every 97th code in upper case. Any entry it finds
// must already have all its fields set.
TEST(InstrumentStoreThreads, InsertsFromOneThreadWhileAnotherReads)
{
    TEleInstrument store;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            const QByteArray code = "c" + QByteArray::number(i);
            // Every code is delivered twice, as by two accounts.
            const auto record = instrumentRecord(code.constData(), "DCE", "c", 1);
            store.AddInstrument(&record);
            store.AddInstrument(&record);
        }
        done = true;
    });
    while (!done) {
        for (int i = 0; i < 2000; i += 97) {
            if (const InstrumentEntry *entry = store.FindInstrument(QStringLiteral("C%1").arg(i))) {
                // A published entry is complete.
                EXPECT_EQ(entry->record.PriceTick, 1.0);
                EXPECT_EQ(entry->exchange, QStringLiteral("DCE"));
            }
        }
    }
    writer.join();
    EXPECT_EQ(store.count(), 2000);
    EXPECT_EQ(store.entries().size(), 2000);
    // "C" resolves to c, the product of the first stored instrument.
    EXPECT_EQ(store.CanonicalCode(QStringLiteral("C")), QStringLiteral("c"));
}

} // namespace
