/*
 * Checks ConnectionState, which decides from SessionFlags and a supplied list of account states
 * whether the session has just come online, and posts messages to the main window through a
 * callback. Each test builds the unit with make(). make() hands over the fixture's flags and two
 * lambdas: one reads accounts at each call, the other appends to posted. So fields changed after
 * construction still change what the next call sees. Each test reads the outcome from the return
 * value, from the shared flags and from the posted log.
 */
#include "session/worker/ConnectionState.h"
#include "session/worker/MainWindowMessage.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace velmora;

namespace {

using Account = ConnectionState::AccountState;

// One call of the post callback: the message code and the account name it was given.
struct Posted
{
    std::uint16_t message;
    QString account;
};

class ConnectionStateTest : public ::testing::Test
{
protected:
    // Both lambdas capture this, so the fixture must outlive the returned state. The account
    // lambda returns the current accounts each time it is called, not a snapshot from
    // construction.
    ConnectionState make()
    {
        return ConnectionState(
            flags, [this] { return accounts; },
            [this](std::uint16_t message, const QString &account) {
                posted.push_back({message, account});
            });
    }

    SessionFlags flags;
    QList<Account> accounts;
    std::vector<Posted> posted;
};

TEST_F(ConnectionStateTest, OnlineNeedsMarketDataAndEveryActiveAccountLoggedIn)
{
    // In each account, the third field is a number and the second marks the account active. The
    // cases count 10, 12 and 101 as logged in, count 1, 0 and -1 as not, and ignore accounts whose
    // second field is false.
    struct Case
    {
        const char *name;
        bool marketUp;
        QList<Account> accounts;
        bool online;
    };
    const Case cases[] = {
        {"market data down", false, {{"A", true, 10}}, false},
        {"one active account lost", true, {{"A", true, 10}, {"B", true, 1}}, false},
        {"login sent", true, {{"A", true, 0}}, false},
        {"failed login", true, {{"A", true, -1}}, false},
        {"inactive accounts do not count", true, {{"A", true, 12}, {"B", false, 0}}, true},
        {"start-up done counts", true, {{"A", true, 101}, {"B", true, 10}}, true},
        {"no active account", true, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // online is cleared so each case starts from offline, and mainWindowShown is set so that
        // going online also posts.
        flags.online = false;
        flags.marketDataUp = c.marketUp;
        flags.mainWindowShown = true;
        accounts = c.accounts;
        posted.clear();
        ConnectionState state = make();
        EXPECT_EQ(state.testOnline(), c.online);
        EXPECT_EQ(flags.online.load(), c.online);
        // Exactly one post comes on the change to online, none when the state stays offline.
        ASSERT_EQ(posted.size(), c.online ? 1u : 0u);
        if (c.online) {
            EXPECT_EQ(posted[0].message, MsgOnline);
        }
    }
}

TEST_F(ConnectionStateTest, TheMainWindowIsToldOnceAndOnlyAfterItHasShown)
{
    flags.marketDataUp = true;
    accounts = {{"A", true, 10}};
    // testOnline reports only the change: true on the first rise, false while already online, and
    // true again once online has been cleared. It posts only after mainWindowShown is set.
    ConnectionState state = make();
    EXPECT_TRUE(state.testOnline()); // during login: online, no window to tell
    EXPECT_TRUE(posted.empty());

    flags.mainWindowShown = true;
    EXPECT_FALSE(state.testOnline()); // already online
    EXPECT_TRUE(posted.empty());

    flags.online = false; // a lost connection
    EXPECT_TRUE(state.testOnline());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MsgOnline);
}

TEST_F(ConnectionStateTest, ExchangeNumbersMapToTheirExchangesAndMarkChangesAfterTheFirstShow)
{
    ConnectionState state = make();
    state.setExchangeStatus(2, '2'); // before the first show: kept, not announced
    EXPECT_EQ(state.exchangeStatusOf(SessionFlags::Czce), '2');
    // The change mark stays '0' before the first show.
    EXPECT_EQ(flags.exchangeStatusChanged[SessionFlags::Czce].load(), '0');
    EXPECT_TRUE(posted.empty());

    // From now on, each change both marks exchangeStatusChanged with '1' and posts
    // MsgExchangeStatus.
    flags.mainWindowShown = true;
    // Exchange numbers as the unit receives them, paired with the SessionFlags index each must
    // land on.
    const struct
    {
        int number;
        int exchange;
    } mapping[] = {{1, SessionFlags::Shfe},
                   {2, SessionFlags::Czce},
                   {3, SessionFlags::Dce},
                   {4, SessionFlags::Cffex}};
    for (const auto &m : mapping) {
        posted.clear();
        state.setExchangeStatus(m.number, '4');
        EXPECT_EQ(state.exchangeStatusOf(m.exchange), '4') << m.number;
        EXPECT_EQ(flags.exchangeStatusChanged[m.exchange].load(), '1') << m.number;
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, MsgExchangeStatus);
    }

    posted.clear();
    state.setExchangeStatus(5, '2'); // unknown exchange: ignored
    state.setExchangeStatus(0, '2');
    EXPECT_TRUE(posted.empty());
    // isTradingStatus accepts '3' and rejects '4'; no other value is checked here.
    EXPECT_FALSE(ConnectionState::isTradingStatus('4'));
    EXPECT_TRUE(ConnectionState::isTradingStatus('3'));
}

TEST_F(ConnectionStateTest, ExchangeStatusIsReadFromTheDelivery)
{
    flags.mainWindowShown = true;
    ConnectionState state = make();
    // The record carries exchange number 3 and status '3', so it lands on Dce.
    ExchangeStatusField record{3, '3'};
    MessageEnvelope envelope{};
    envelope.Data = &record;
    // exchangeStatus reads the record through the envelope's Data pointer.
    state.exchangeStatus(DeliveryItem{&envelope, "A"});
    EXPECT_EQ(state.exchangeStatusOf(SessionFlags::Dce), '3');

    envelope.ErrorID = -1; // no usable record
    record.TradingStatus = '6';
    state.exchangeStatus(DeliveryItem{&envelope, "A"});
    // A null envelope is skipped as well. After both calls the Dce status is still '3'.
    state.exchangeStatus(DeliveryItem{nullptr, "A"});
    EXPECT_EQ(state.exchangeStatusOf(SessionFlags::Dce), '3');
}

} // namespace
