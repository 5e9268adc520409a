/*
 * Checks MarketBook, which keeps its own copy of the latest tick of each instrument. Lookups trim
 * surrounding spaces but keep letter case, and a record with an empty code is ignored. A reader
 * racing a writer thread always gets one whole record.
 */
#include "core/MarketBook.h"

#include "CoreTestRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora;
using velmora::testing::tick;

TEST(MarketBook, KeepsTheLatestCopyOfEachInstrument)
{
    MarketBook book;
    EXPECT_FALSE(book.latest(QStringLiteral("rb2405")));
    EXPECT_EQ(book.lastPrice(QStringLiteral("rb2405")), 0.0);

    auto record = tick("rb2405", 3500, 10);
    book.update(record);
    book.update(tick("IF2406", 3600.2));
    // Changing the caller's record after update() leaves the book at 3500, so the book holds a
    // copy and not the caller's record.
    record.LastPrice = 3501; // the caller's record is not the book's
    // The spaces around the code are trimmed before the lookup, so this finds rb2405.
    EXPECT_EQ(book.lastPrice(QStringLiteral(" rb2405 ")), 3500.0);

    book.update(tick("rb2405", 3502, 12));
    const auto latest = book.latest(QStringLiteral("rb2405"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->LastPrice, 3502.0);
    EXPECT_EQ(latest->Volume, 12);
    // codes are the library's own spelling
    EXPECT_FALSE(book.latest(QStringLiteral("RB2405")));
    EXPECT_EQ(book.size(), 2);

    book.update(tick("", 1)); // no instrument: nothing to keep
    EXPECT_EQ(book.size(), 2);
}

// A reader never sees half of one tick and half of another while the library thread writes.
TEST(MarketBook, AReadIsNeverTornByAConcurrentUpdate)
{
    MarketBook book;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Each record carries i in its last price, bid, ask and volume, so any read that mixes two
        // writes shows unequal fields.
        for (int i = 1; i <= 20000; ++i) {
            auto record = tick("ag2406", i, i);
            record.BidPrice1 = i;
            record.AskPrice1 = i;
            book.update(record);
        }
        done = true;
    });
    int torn = 0;
    int reads = 0;
    while (!done.load()) {
        if (const auto record = book.latest(QStringLiteral("ag2406"))) {
            ++reads;
            if (record->BidPrice1 != record->LastPrice || record->AskPrice1 != record->LastPrice ||
                record->Volume != int(record->LastPrice))
                ++torn;
        }
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // After the join, the last write (20000) is the one left in the book.
    EXPECT_EQ(book.lastPrice(QStringLiteral("ag2406")), 20000.0);
}
