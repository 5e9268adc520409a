/*
 * Checks ExchangeClocks, which stores each exchange's time from a login reply together with the
 * local time it arrived. Later it shows that exchange time advanced by the local time elapsed
 * since. An exchange without a time shows local time.
 */
#include "session/worker/ExchangeClocks.h"

#include "gateway/GbkText.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

QDateTime at(const char *text)
{
    // Parses text in the fixed yyyy-MM-dd HH:mm:ss format as a local date-time.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(ExchangeClocksTest, ClocksRunOnFromTheLoginReplyTimes)
{
    ExchangeClocks clocks;
    // The local clock is three hours off the exchanges'.
    clocks.setLoginTimes({"09:00:00", "09:00:01", "-", "23:59:58"}, at("2026-03-02 12:00:00"));
    const QDateTime now = at("2026-03-02 12:00:05");
    // 09:00:00 plus the 5 s since the reply gives 09:00:05; every clock text ends in a space.
    EXPECT_EQ(clocks.clockText(0, now), "09:00:05 ");
    EXPECT_EQ(clocks.clockText(1, now), "09:00:06 ");
    EXPECT_EQ(clocks.clockText(2, now), "12:00:05 "); // no time in the reply: local time
    // 23:59:58 plus 5 s wraps round to 00:00:03.
    EXPECT_EQ(clocks.clockText(3, now), "00:00:03 "); // past midnight
    EXPECT_EQ(ExchangeClocks::systemClockText(now), "2026-03-02 12:00:05 ");
}

TEST(ExchangeClocksTest, BeforeAnyLoginReplyAndFromTheRecordTheClocksAreRight)
{
    ExchangeClocks clocks;
    const QDateTime now = at("2026-03-02 08:30:00");
    // With no reply stored yet, each clock shows the local time.
    EXPECT_EQ(clocks.clockText(0, now), "08:30:00 ");

    CThostFtdcRspUserLoginField reply{};
    GbkText::write(reply.SHFETime, QStringLiteral("10:15:00"));
    GbkText::write(reply.DCETime, QStringLiteral("10:15:01"));
    GbkText::write(reply.CZCETime, QStringLiteral("10:15:02"));
    // An empty FFEX time leaves clock 3 on local time, as "-" did above.
    GbkText::write(reply.FFEXTime, QStringLiteral(""));
    clocks.setLoginReply(reply, now);
    const QDateTime later = now.addSecs(61);
    // Clocks 0 to 3 show SHFE, DCE, CZCE and FFEX in that order; for example 10:15:00 plus 61 s is
    // 10:16:01.
    EXPECT_EQ(clocks.clockText(0, later), "10:16:01 ");
    EXPECT_EQ(clocks.clockText(1, later), "10:16:02 ");
    EXPECT_EQ(clocks.clockText(2, later), "10:16:03 ");
    EXPECT_EQ(clocks.clockText(3, later), "08:31:01 ");
}

} // namespace
