// The account services' requests off the GUI thread: each repeated by its own policy while the
// library refuses it, never after a refusal a second try cannot change, its result back on the
// GUI thread, and nothing for a window that has gone.
#include "core/road/ServiceRequests.h"
#include "gateway/testing/FakeTraderApi.h"
#include "support/RoadParts.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace velmora;
using velmora::test::RoadParts;
using velmora::test::waitFor;

namespace {

class ServiceRequestsTest : public ::testing::Test
{
protected:
    ServiceRequestsTest() : control(fake.table(), flags) { flags.online = true; }

    // The pauses asked for, as the service thread makes them (without waiting).
    std::vector<int> pauses() const
    {
        std::lock_guard guard(m_lock);
        return m_pauses;
    }

    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    RoadParts parts{control};
    mutable std::mutex m_lock;
    std::vector<int> m_pauses;
    ServiceRequests requests{parts.road, control, [this](std::stop_token, int milliseconds) {
                                 std::lock_guard guard(m_lock);
                                 m_pauses.push_back(milliseconds);
                                 return true;
                             }};
    QObject window;
};

struct PolicyCase
{
    const char *call;
    ServiceRequests::Policy policy;
    std::function<void(ServiceRequests &, QObject *, ServiceRequests::Done)> send;
};

TEST_F(ServiceRequestsTest, EachRequestIsRepeatedByItsPolicyAndAnswersOnTheGuiThread)
{
    const std::vector<PolicyCase> cases = {
        {"ReqFromBankToFutureByFuture", ServiceRequests::BankPolicy,
         [](ServiceRequests &r, QObject *w, ServiceRequests::Done done) {
             BankRequest bank;
             bank.account = QStringLiteral("A1");
             r.bankTransfer(bank, w, std::move(done));
         }},
        {"ReqTradingAccountPasswordUpdate", ServiceRequests::PasswordPolicy,
         [](ServiceRequests &r, QObject *w, ServiceRequests::Done done) {
             r.passwordUpdate(PasswordKind::Fund, "A1", "o", "n", w, std::move(done));
         }},
        {"ReqQryTransferSerial", ServiceRequests::TransferSerialPolicy,
         [](ServiceRequests &r, QObject *w, ServiceRequests::Done done) {
             r.queryTransferSerial("A1", "", w, std::move(done));
         }},
        {"ReqQryTradingAccount", ServiceRequests::TradingAccountPolicy,
         [](ServiceRequests &r, QObject *w, ServiceRequests::Done done) {
             r.queryTradingAccount("A1", w, std::move(done));
         }},
    };
    for (const PolicyCase &c : cases) {
        SCOPED_TRACE(c.call);
        const QString name = QString::fromLatin1(c.call);
        // refused every time: every try, the pause between two, the last result
        fake.clearCalls();
        m_pauses.clear();
        fake.setResult(name, -3);
        int result = 1;
        QThread *answeredOn = nullptr;
        c.send(requests, &window, [&](int r) {
            result = r;
            answeredOn = QThread::currentThread();
        });
        ASSERT_TRUE(waitFor([&] { return result != 1; }));
        EXPECT_EQ(result, -3);
        EXPECT_EQ(answeredOn, window.thread());
        EXPECT_EQ(fake.callCount(name), c.policy.calls);
        EXPECT_EQ(pauses(), std::vector<int>(c.policy.calls - 1, c.policy.pauseMs));

        // taken at the second try: no more
        fake.clearCalls();
        fake.setResult(name, 0);
        fake.queueResults(name, {-3});
        result = 1;
        c.send(requests, &window, [&](int r) { result = r; });
        ASSERT_TRUE(waitFor([&] { return result != 1; }));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(fake.callCount(name), 2);
    }
}

TEST_F(ServiceRequestsTest, NoSecondTryOfferedWhenOfflineOrLockedAndNoAnswerForAGoneWindow)
{
    int answers = 0;
    int last = 1;
    const auto count = [&](int r) {
        ++answers;
        last = r;
    };
    flags.online = false;
    requests.queryTradingAccount("A1", &window, count);
    ASSERT_TRUE(waitFor([&] { return answers == 1; }));
    EXPECT_EQ(last, TRADERAPI_OFFLINE);
    flags.online = true;

    // the lock refuses what the operator starts at the account services
    parts.lock.setLocked(true);
    requests.passwordUpdate(PasswordKind::Trading, "A1", "o", "n", &window, count);
    ASSERT_TRUE(waitFor([&] { return answers == 2; }));
    EXPECT_EQ(last, RequestRoad::LockedResult);
    parts.lock.setLocked(false);
    EXPECT_TRUE(fake.calls().empty()) << fake.callTexts().join('\n').toStdString();

    // the window closed before the answer came: it is dropped
    auto gone = std::make_unique<QObject>();
    requests.queryTransferSerial("A1", "", gone.get(), count);
    gone.reset();
    ASSERT_TRUE(waitFor([&] { return fake.callCount("ReqQryTransferSerial") == 1; }));
    requests.queryTradingAccount("A1", &window, count); // queued after it: answered
    ASSERT_TRUE(waitFor([&] { return answers == 3; }));
    EXPECT_EQ(last, 0);
}

} // namespace
