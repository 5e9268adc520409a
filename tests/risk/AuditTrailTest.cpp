// The audit trail's file: CSV that keeps its columns whatever the texts hold, written by its own
// thread within a second, appended to across restarts, one file per day, in arrival order up to
// a request still waiting for its result; and its lines for requests, order statuses (changes
// only) and trades.
#include "risk/AuditTrail.h"
#include "gateway/ArrivalClock.h"
#include "gateway/GbkText.h"
#include "gateway/ThostRecords.h"
#include "risk/AuditFeed.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

using namespace velmora;

namespace {

// The 5 ms part makes millisecond formatting visible as "10:00:00.005".
const QDateTime kMorning(QDate(2025, 1, 6), QTime(10, 0, 0, 5));

// Builds a line with a fixed kind and instrument; result ends up in column 10 of the CSV.
AuditLine line(const QString &account, const QString &result, const QDateTime &time = kMorning)
{
    AuditLine l;
    l.time = time;
    l.account = account;
    l.kind = QStringLiteral("报单");
    l.instrument = QStringLiteral("rb2410");
    l.result = result;
    return l;
}

// Splits on CRLF only, so a bare "\n" inside a quoted field stays within its line; the empty entry
// left by the final terminator is dropped. A file that cannot be opened reads as no lines.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A minimal CSV reader: quoted fields with doubled quotes.
QStringList parseCsv(const QString &text)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one literal quote and a single quote ends the
            // quoting. Example: "say ""no""" read in quotes gives say "no".
            if (c == QLatin1Char('"') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field is added after the loop, so empty text gives one empty field and "a," gives
    // two fields.
    fields.append(current);
    return fields;
}

TEST(AuditTrailTest, FieldsWithCommasQuotesAndLineBreaksKeepTheirColumns)
{
    const struct
    {
        QString text;
        QString written;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"no\""), QStringLiteral("\"say \"\"no\"\"\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        // field quotes only text holding a comma, a quote or a line break, doubling inner quotes;
        // an empty text stays empty.
        EXPECT_EQ(AuditTrail::field(c.text), c.written) << c.text.toStdString();
        AuditLine l = line(QStringLiteral("t1"), c.text);
        l.path = QStringLiteral("热键");
        const QStringList fields = parseCsv(AuditTrail::csv(l));
        // Each line has 12 columns: time first, result at 10 and path at 11.
        ASSERT_EQ(fields.size(), 12) << c.text.toStdString();
        EXPECT_EQ(fields.at(0), QStringLiteral("2025-01-06 10:00:00.005"));
        EXPECT_EQ(fields.at(10), c.text);
        EXPECT_EQ(fields.at(11), QStringLiteral("热键"));
    }
    EXPECT_EQ(parseCsv(AuditTrail::header()).size(), 12);
}

TEST(AuditTrailTest, WriterThreadFlushesWithinASecondAndStopWritesTheRest)
{
    QTemporaryDir home;
    const QString dir = home.filePath(QStringLiteral("log"));
    // The file name carries the line's date, as in "audit-20250106.csv" under the given folder.
    AuditTrail trail(dir);
    trail.start();
    ASSERT_TRUE(trail.running());
    trail.add(line(QStringLiteral("t1"), QStringLiteral("已发送")));
    const QString path = trail.path(kMorning.date());
    EXPECT_TRUE(path.endsWith(QStringLiteral("log/audit-20250106.csv")));
    // nobody flushes: the thread does, within its interval
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fileLines(path).size() < 2 && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(20);
    ASSERT_EQ(fileLines(path).size(), 2);
    EXPECT_EQ(fileLines(path).at(0), AuditTrail::header());

    trail.add(line(QStringLiteral("t2"), QStringLiteral("last")));
    // stop writes what is still queued before it returns, so t2 is the third line.
    trail.stop();
    EXPECT_FALSE(trail.running());
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(parseCsv(lines.at(2)).at(1), QStringLiteral("t2"));
}

TEST(AuditTrailTest, AppendsAcrossRestartsWithOneHeaderAndSplitsByDay)
{
    QTemporaryDir home;
    const QString dir = home.filePath(QStringLiteral("log"));
    {
        // Never started: flush writes directly. The second instance appends to the same file
        // without a second header.
        AuditTrail first(dir);
        first.add(line(QStringLiteral("t1"), QStringLiteral("one")));
        ASSERT_TRUE(first.flush());
    }
    const QDateTime nextDay = kMorning.addDays(1);
    {
        AuditTrail second(dir);
        second.add(line(QStringLiteral("t1"), QStringLiteral("two")));
        // A line dated the next day goes to its own file with its own header.
        second.add(line(QStringLiteral("t1"), QStringLiteral("three"), nextDay));
        ASSERT_TRUE(second.flush());
    }
    // A fresh AuditTrail is built only to compute the file path.
    const QStringList today = fileLines(AuditTrail(dir).path(kMorning.date()));
    ASSERT_EQ(today.size(), 3);
    EXPECT_EQ(today.count(AuditTrail::header()), 1);
    EXPECT_EQ(parseCsv(today.at(1)).at(10), QStringLiteral("one"));
    EXPECT_EQ(parseCsv(today.at(2)).at(10), QStringLiteral("two"));
    const QStringList tomorrow = fileLines(AuditTrail(dir).path(nextDay.date()));
    ASSERT_EQ(tomorrow.size(), 2);
    EXPECT_EQ(parseCsv(tomorrow.at(1)).at(10), QStringLiteral("three"));
}

TEST(AuditTrailTest, LinesThatCannotBeWrittenStayQueued)
{
    QTemporaryDir home;
    // a file where the folder should be
    const QString blocked = home.filePath(QStringLiteral("log"));
    // A plain file sits where the folder should go, so the first flush fails and the line stays
    // queued; once the file is removed, the next flush writes the header and the kept line.
    QFile block(blocked);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    AuditTrail trail(blocked);
    trail.add(line(QStringLiteral("t1"), QStringLiteral("kept")));
    EXPECT_FALSE(trail.flush());
    ASSERT_TRUE(QFile::remove(blocked));
    EXPECT_TRUE(trail.flush());
    EXPECT_EQ(fileLines(trail.path(kMorning.date())).size(), 2);
}

class AuditFeedTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    // The clock is fixed at kMorning, so every line of these tests lands in that day's file.
    AuditTrail trail{home.filePath(QStringLiteral("log")),
                     [] { return kMorning.toMSecsSinceEpoch(); }};
    ArrivalClock clock;

    // Each record goes through ArrivalClock::stamp, which gives it an arrival number that orders
    // it against reserved requests.
    void order(const QString &account, const CThostFtdcOrderField &record)
    {
        clock.stamp([&](std::uint64_t arrival) { trail.order(arrival, account, record); });
    }
    void trade(const QString &account, const CThostFtdcTradeField &record)
    {
        clock.stamp([&](std::uint64_t arrival) { trail.trade(arrival, account, record); });
    }

    // Flushes, then parses every line after the header; an empty list means only the header, or no
    // file, was written.
    QList<QStringList> written()
    {
        EXPECT_TRUE(trail.flush());
        QList<QStringList> rows;
        const QStringList lines = fileLines(trail.path(kMorning.date()));
        for (qsizetype i = 1; i < lines.size(); ++i)
            rows.append(parseCsv(lines.at(i)));
        return rows;
    }

    static CThostFtdcOrderField orderRecord(char status, int traded, const char *sysId)
    {
        CThostFtdcOrderField order{};
        GbkText::write(order.InstrumentID, QStringLiteral("rb2410"));
        GbkText::write(order.OrderRef, QStringLiteral("7"));
        GbkText::write(order.OrderSysID, QString::fromLatin1(sysId));
        order.FrontID = 1;
        order.SessionID = 9;
        order.Direction = '1';
        order.CombOffsetFlag[0] = '0';
        order.LimitPrice = 3500.5;
        order.VolumeTotalOriginal = 3;
        order.VolumeTraded = traded;
        order.OrderStatus = status;
        order.OrderSubmitStatus = '0';
        return order;
    }
};

TEST_F(AuditFeedTest, RequestsCarryTheirFieldsResultAndPath)
{
    OutgoingRequest insert;
    insert.kind = OutgoingRequest::Kind::Insert;
    insert.account = QStringLiteral("t1001");
    insert.instrument = QStringLiteral("rb2410");
    insert.direction = '0';
    insert.offset = QStringLiteral("0");
    insert.price = 3500.5;
    insert.volume = 2;
    insert.result = 12;
    insert.path = QStringLiteral("下单板");
    trail.record(clock, insert);
    OutgoingRequest cancel;
    cancel.kind = OutgoingRequest::Kind::Cancel;
    cancel.account = QStringLiteral("t1001");
    cancel.orderSysId = QStringLiteral("  123");
    cancel.result = -3;
    trail.record(clock, cancel);
    OutgoingRequest transfer;
    transfer.kind = OutgoingRequest::Kind::BankToFuture;
    transfer.account = QStringLiteral("t1001");
    transfer.bank = QStringLiteral("1");
    transfer.price = 5000;
    trail.record(clock, transfer);

    const QList<QStringList> rows = written();
    ASSERT_EQ(rows.size(), 3);
    // Insert columns in order: time, account, kind, instrument, direction, offset, price, volume,
    // result code, sys id, result text, path.
    EXPECT_EQ(rows.at(0),
              (QStringList{QStringLiteral("2025-01-06 10:00:00.005"), "t1001", "报单", "rb2410",
                           "买", "开仓", "3500.5", "2", "12", "", "已发送", "下单板"}));
    EXPECT_EQ(rows.at(1).at(2), QStringLiteral("撤单"));
    // The cancel's sys id "  123" is written trimmed, and its result -3 appears in the result
    // text.
    EXPECT_EQ(rows.at(1).at(9), QStringLiteral("123"));
    EXPECT_EQ(rows.at(1).at(10), QStringLiteral("失败(-3)"));
    EXPECT_EQ(rows.at(2).at(2), QStringLiteral("银行转期货"));
    // The transfer amount goes into the price column.
    EXPECT_EQ(rows.at(2).at(6), QStringLiteral("5000"));
}

TEST_F(AuditFeedTest, ARequestWaitingForItsResultHoldsBackWhatArrivedAfterIt)
{
    OutgoingRequest cancel;
    cancel.kind = OutgoingRequest::Kind::Cancel;
    cancel.account = QStringLiteral("t1001");
    cancel.orderSysId = QStringLiteral("555");
    // The reserved place holds back everything stamped after it until fill or drop, which is why
    // nothing is written yet.
    const std::uint64_t place = trail.reserve(clock, cancel);
    order(QStringLiteral("t1001"), orderRecord('5', 0, "555")); // came during the call
    EXPECT_TRUE(written().isEmpty());

    // Filling with 0 writes the cancel with its result, then releases the order status that
    // arrived during the call.
    trail.fill(place, 0);
    const QList<QStringList> rows = written();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).at(2), QStringLiteral("撤单"));
    EXPECT_EQ(rows.at(0).at(10), QStringLiteral("已发送"));
    EXPECT_EQ(rows.at(1).at(2), QStringLiteral("报单状态"));

    // given up (nothing went out): no line, and it holds nothing back
    const std::uint64_t offline = trail.reserve(clock, cancel);
    order(QStringLiteral("t1001"), orderRecord('0', 3, "555"));
    // Dropping frees the place without writing a line, so the order held behind it is written and
    // the count reaches 3.
    trail.drop(offline);
    EXPECT_EQ(written().size(), 3);
    // still waiting when the trail stops: written, its result unknown
    trail.reserve(clock, cancel);
    // A place still reserved at stop is written with an unknown result.
    trail.stop();
    const QList<QStringList> last = written();
    ASSERT_EQ(last.size(), 4);
    EXPECT_EQ(last.at(3).at(10), QStringLiteral("未知"));
}

TEST_F(AuditFeedTest, OrderStatusesAreWrittenWhenTheyChangeAndTradesEachTime)
{
    const QString account = QStringLiteral("t1001");
    // The first status, without a sys id, is still written; the repeat of '3' adds nothing; the
    // change to '1' with one lot traded is written again.
    order(account, orderRecord('a', 0, ""));
    order(account, orderRecord('3', 0, "555"));
    order(account, orderRecord('3', 0, "555")); // the same again: no line
    order(account, orderRecord('1', 1, "555"));
    CThostFtdcTradeField trade{};
    GbkText::write(trade.InstrumentID, QStringLiteral("rb2410"));
    GbkText::write(trade.OrderRef, QStringLiteral("7"));
    GbkText::write(trade.OrderSysID, QStringLiteral("555"));
    GbkText::write(trade.TradeID, QStringLiteral("T9"));
    trade.Direction = '1';
    trade.OffsetFlag = '0';
    trade.Price = 3500.5;
    trade.Volume = 1;
    this->trade(account, trade);

    const QList<QStringList> rows = written();
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.at(i).at(2), QStringLiteral("报单状态"));
        // Direction '1' is written as "卖" and the OrderRef "7" in column 8 on each status line.
        EXPECT_EQ(rows.at(i).at(4), QStringLiteral("卖"));
        EXPECT_EQ(rows.at(i).at(8), QStringLiteral("7"));
    }
    EXPECT_EQ(rows.at(1).at(9), QStringLiteral("555"));
    EXPECT_TRUE(rows.at(2).at(10).contains(QStringLiteral("已成交1")));
    EXPECT_EQ(rows.at(3).at(2), QStringLiteral("成交"));
    EXPECT_EQ(rows.at(3).at(7), QStringLiteral("1"));
    // A trade is written every time it arrives, with its volume in column 7 and its trade number
    // in the result text.
    EXPECT_EQ(rows.at(3).at(10), QStringLiteral("成交编号 T9"));
}

} // namespace
