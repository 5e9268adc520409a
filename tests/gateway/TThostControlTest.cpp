/*
 * Tests TThostControl against a FakeTraderApi that records each library call as text and can be
 * told to return chosen results, throw, or report investor offsets. The fixture hands the control
 * the fake's table and a SessionFlags whose online flag starts true. It also swaps sleeping and
 * event reporting for recorders, so retry waits and refusal messages can be checked without real
 * delays. The insert helpers let one loop drive all five order-insert entry points with the same
 * arguments. The tests cover the order and text of forwarded arguments, refusal while offline, the
 * calls that still go through offline, retrying of the instrument query, and swallowing of
 * failures on release.
 */
#include "gateway/TThostControl.h"
#include "gateway/SessionFlags.h"
#include "gateway/testing/FakeTraderApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace velmora;

namespace {

class TThostControlTest : public ::testing::Test
{
protected:
    // fake and flags are declared before control, so they are constructed first and already exist
    // when control takes them. Moving control above them in the field list would hand it
    // unconstructed objects.
    TThostControlTest() : control(fake.table(), flags)
    {
        // Every test starts connected; the offline tests clear the flag themselves.
        flags.online = true;
        // The sleeper records the requested milliseconds instead of waiting, so the retry test can
        // see ten 500 ms pauses and still finish at once.
        control.setSleeper([this](int ms) { sleeps.push_back(ms); });
        control.setEventLine([this](const QString &text, bool error, bool log) {
            eventLines.push_back(text);
            // An entry is true only when the line is both an error and kept in the log; the
            // offline test requires every entry to be true.
            eventErrors.push_back(error && log);
        });
    }

    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    std::vector<int> sleeps;
    QStringList eventLines;
    std::vector<bool> eventErrors;
};

using Insert = std::function<int(TThostControl &, int volume)>;

struct InsertCase
{
    const char *name;
    Insert insert;
};

// Function-local static, built on the first call and shared by every test. Account, instrument and
// price stay fixed so that only the volume varies between cases.
const std::vector<InsertCase> &inserts()
{
    static const std::vector<InsertCase> cases = {
        {"ReqNormalOrderInsert",
         [](TThostControl &c, int v) {
             return c.ReqNormalOrderInsert("A1", "rb2410", '0', "0", v, 3500, "1");
         }},
        {"ReqMarketOrderInsert",
         [](TThostControl &c, int v) {
             return c.ReqMarketOrderInsert("A1", "rb2410", '0', "0", v, "1");
         }},
        {"ReqFilterOrderInsert",
         [](TThostControl &c, int v) {
             return c.ReqFilterOrderInsert("A1", "rb2410", '0', "0", v, 3500, "1", '5', 3490);
         }},
        {"ReqParkedNormalOrderInsert",
         [](TThostControl &c, int v) {
             return c.ReqParkedNormalOrderInsert("A1", "rb2410", '0', "0", v, 3500, "1");
         }},
        {"ReqParkedMarketOrderInsert",
         [](TThostControl &c, int v) {
             return c.ReqParkedMarketOrderInsert("A1", "rb2410", '0', "0", v, "1");
         }},
    };
    return cases;
}

TEST_F(TThostControlTest, ArgumentsReachTheLibraryInOrderAsGbk)
{
    control.ReqNormalOrderInsert("A1", "rb2410", '1', "3", 2, 3500.5, "1", '1', 2);
    control.ReqFilterOrderInsert("A1", "IF2409", '0', "0", 1, 3600, "1", 'E', 3590.2);
    control.ReqUserLogin("tcp://1.2.3.4:41205;", "A1", "pw", "9999", "", "auth");
    control.ReqUserLoginMD("tcp://1.2.3.4:41213;", "A1", "pw", "9999", "velmora");
    control.ReqQryTransferSerial("A1", "中行");
    control.setParam1("A1");
    control.setOpenOff();
    control.setMDisSendMessage();
    // The two names reach the library as one text with each name followed by a semicolon, plus the
    // count 2.
    control.SubscribeMarketData(QStringList{"rb2410", "IF2409"});
    control.ClearPosition("", 1, 0);
    control.BackHand("a1;a2;", "rb2410", '1', '1', 0);
    // The expected texts include the extra values the control adds on its own.
    // ReqFilterOrderInsert ends with 0, ReqUserLogin gets a leading 0 and a trailing empty value
    // and 1, ReqQryTransferSerial repeats the account, and the setters, SubscribeMarketData and
    // ClearPosition each gain one final value.
    EXPECT_EQ(fake.callTexts(),
              (QStringList{
                  "ReqNormalOrderInsert(A1, rb2410, 1, 3, 2, 3500.5, 1, 1, 2)",
                  "ReqFilterOrderInsert(A1, IF2409, 0, 0, 1, 3600, 1, E, 3590.2, 0)",
                  "ReqUserLogin(0, tcp://1.2.3.4:41205;, A1, pw, 9999, , auth, , 1)",
                  "ReqUserLoginMD(0, tcp://1.2.3.4:41213;, A1, pw, 9999, velmora, )",
                  "ReqQryTransferSerial(A1, A1, 中行)",
                  "setParam1(A1, 1)",
                  "setOpenOff(1)",
                  "setMDisSendMessage(1)",
                  "SubscribeMarketData(rb2410;IF2409;, 2)",
                  "ClearPosition(, 1, 0, 0)",
                  "BackHand(a1;a2;, rb2410, 1, 1, 0)",
              }));
}

TEST_F(TThostControlTest, GuardedOperationsRefuseWhileOffline)
{
    const std::vector<std::function<int()>> guarded = {
        [&] { return control.ReqQryTradingAccount("A1"); },
        [&] { return control.ReqUserPasswordUpdate("A1", "o", "n"); },
        [&] { return control.ReqTradingAccountPasswordUpdate("A1", "o", "n"); },
        [&] { return control.ReqFromBankToFutureByFuture("A1", "1", 100, "CNY", "b", "f"); },
        [&] { return control.ReqFromFutureToBankByFuture("A1", "1", 100, "CNY", "b", "f"); },
        [&] { return control.ReqQueryBankAccountMoneyByFuture("A1", "1", 0, "CNY", "b", "f"); },
        [&] { return control.ReqQryTransferSerial("A1", ""); },
        [&] { return control.ReqQryCFMMCTradingAccountKey("A1"); },
        [&] { return control.ReqCancelOrderAction("A1", "  123", "SHFE"); },
        [&] { return control.ReqCancelParkedOrderAction("A1", "1", "SHFE", "rb2410"); },
        [&] { return control.ReqRemoveParkedOrder("A1", "P1"); },
        [&] { return control.ClearPosition("A1", 0, 0); },
        [&] { return control.BackHand("A1", "rb2410", '0', '1', 0); },
    };
    // The lambdas above only capture the control, so clearing the flag here still takes effect
    // before any of them runs.
    flags.online = false;
    for (const InsertCase &insert : inserts())
        EXPECT_EQ(insert.insert(control, 1201), -99) << insert.name;
    for (std::size_t i = 0; i < guarded.size(); ++i)
        EXPECT_EQ(guarded[i](), -99) << "guarded operation " << i;

    // The recorded call texts are joined into the failure message so that any call that leaked
    // through is shown.
    EXPECT_TRUE(fake.calls().empty()) << fake.callTexts().join('\n').toStdString();
    EXPECT_TRUE(sleeps.empty());
    // One event line for each refusal: five inserts plus thirteen guarded operations gives
    // eighteen lines.
    ASSERT_EQ(eventLines.size(), qsizetype(inserts().size() + guarded.size()));
    EXPECT_EQ(eventLines.first(), QStringLiteral("A1操作失败, 网络已断开,请稍后再试."));
    EXPECT_EQ(std::count(eventErrors.begin(), eventErrors.end(), true),
              std::ptrdiff_t(eventErrors.size()))
        << "every refusal is written as an error kept in the log";
}

TEST_F(TThostControlTest, UnguardedOperationsCallWhileOffline)
{
    flags.online = false;
    // The instrument query goes through offline and returns the fake's default result, 0.
    EXPECT_EQ(control.ReqQryInstrument("A1"), 0);
    control.ReqQrySettlementInfo("A1", "20240105");
    control.ReqQryParkedOrder("A1");
    control.ReqSettlementInfoConfirm("A1");
    // Each out-value starts at -1 so the check below proves that AccountInvestorOffset wrote all
    // three.
    int openable = -1, today = -1, closable = -1;
    fake.setInvestorOffset(3, 2, 1);
    EXPECT_EQ(control.AccountInvestorOffset("A1", '1', '0', "rb2410", 0, openable, today, closable),
              0);
    EXPECT_EQ((std::vector<int>{openable, today, closable}), (std::vector<int>{3, 2, 1}));
    // Four queries plus the offset call make five library calls, and none of them produces an
    // event line.
    EXPECT_EQ(fake.calls().size(), 5u);
    EXPECT_TRUE(eventLines.isEmpty());
}

TEST_F(TThostControlTest, TheInstrumentsQueryRepeatsWhileTheLibraryRefusesAndNothingElseDoes)
{
    // refused every time: 11 calls half a second apart, the last result returned
    fake.setResult("ReqQryInstrument", -3);
    // When every call is refused with -3, there is one first call and ten retries, 11 calls in all
    // with ten 500 ms sleeps between them, and the last result is returned.
    EXPECT_EQ(control.ReqQryInstrument("A1"), -3);
    EXPECT_EQ(fake.callCount("ReqQryInstrument"), 11);
    EXPECT_EQ(sleeps, std::vector<int>(10, 500));
    // accepted at the second call: stops there
    fake.clearCalls();
    sleeps.clear();
    fake.setResult("ReqQryInstrument", 0);
    // The queued 1 is used up by the first call, and the default 0 answers the second. So a
    // nonzero result other than -3 also causes a retry, and the loop stops at the first 0.
    fake.queueResults("ReqQryInstrument", {1});
    EXPECT_EQ(control.ReqQryInstrument("A1"), 0);
    EXPECT_EQ(fake.callCount("ReqQryInstrument"), 2);

    // one call each, whatever the library answers: the account services repeat theirs
    const std::vector<std::pair<const char *, std::function<int()>>> once = {
        {"ReqQryTradingAccount", [&] { return control.ReqQryTradingAccount("A1"); }},
        {"ReqQryTransferSerial", [&] { return control.ReqQryTransferSerial("A1", ""); }},
        {"ReqUserPasswordUpdate", [&] { return control.ReqUserPasswordUpdate("A1", "o", "n"); }},
        {"ReqFromBankToFutureByFuture",
         [&] { return control.ReqFromBankToFutureByFuture("A1", "1", 10, "CNY", "b", "f"); }},
    };
    for (const auto &[name, call] : once) {
        fake.clearCalls();
        // The result is set per call name, and each of these operations must return it unchanged
        // after exactly one call.
        fake.setResult(name, -3);
        EXPECT_EQ(call(), -3) << name;
        EXPECT_EQ(fake.callCount(name), 1) << name;
    }
}

TEST_F(TThostControlTest, ReleaseAndQuitSwallowFailures)
{
    // The observer throws only for destroyAndQuit, so the test shows the exception is caught
    // inside the control and the library call still happened once.
    fake.setCallObserver([](const FakeTraderApi::Call &call) {
        if (call.name == QLatin1String("destroyAndQuit"))
            throw std::runtime_error("library failure");
    });
    EXPECT_NO_THROW(control.destroyAndQuit());
    EXPECT_EQ(fake.callCount("destroyAndQuit"), 1);
    // A null pointer must not be passed on to the library's release call; strayReleaseCount counts
    // such calls.
    EXPECT_NO_THROW(control.FreeMessageData(nullptr));
    EXPECT_EQ(fake.strayReleaseCount(), 0) << "a null envelope never reaches the library";
}

} // namespace
