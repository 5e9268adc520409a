// One summary line per action that reaches several accounts, counted from the answers.
#include "core/road/GroupTally.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace velmora;
using velmora::test::waitFor;

namespace {

// Records the text and the error flag of each line the tally shows; the third argument is ignored.
struct LineRecorder : EventSink
{
    void show(const QString &text, bool error, bool) override { lines.push_back({text, error}); }
    std::vector<std::pair<QString, bool>> lines;
};

// One step of an action: a request named or failed while sending, or an answer.
struct Step
{
    // Expect names a request (account and key) of the open action, and Fail marks an account whose
    // request failed while sending. Answer answers one request by its key, and AnswerAccount
    // answers by account alone.
    enum What { Expect, Fail, Answer, AnswerAccount } what;
    const char *account;
    const char *key;
    bool ok = true;
};

struct Case
{
    const char *name;
    GroupTally::Kind kind;
    std::vector<Step> sending; // before the action is sealed (answers here come early)
    std::vector<Step> answers; // after
    const char *line;
    bool error;
};

class GroupTallyTest : public ::testing::Test
{
protected:
    // A request step goes to the action that is open; an answer step to the tally.
    void apply(const Step &step, GroupTally::Action *open, GroupTally::Kind kind)
    {
        const QString account = QString::fromUtf8(step.account);
        const QString key = QString::fromUtf8(step.key);
        // Answer steps go to the tally whether or not an action is open, which lets a case answer
        // before the request is named.
        if (step.what == Step::Answer || step.what == Step::AnswerAccount) {
            if (step.what == Step::Answer)
                tally.answer(kind, key, step.ok);
            else
                tally.answerAccount(kind, account, step.ok);
            // Every answer is followed by flush(), so the tally takes each case's answers one by
            // one in the listed order.
            tally.flush();
        } else if (open == nullptr) {
            ADD_FAILURE() << "a request step after the action was sealed";
        } else if (step.what == Step::Expect) {
            open->expect(account, key);
        } else {
            open->fail(account);
        }
    }

    void run(GroupTally::Kind kind, const std::vector<Step> &sending,
             const std::vector<Step> &answers)
    {
        {
            // The action lives only in this block, and leaving the block seals it; the answers
            // after that go to the tally alone.
            GroupTally::Action action(&tally, kind);
            for (const Step &step : sending)
                apply(step, &action, kind);
        }
        for (const Step &step : answers)
            apply(step, nullptr, kind);
    }

    LineRecorder recorder;
    // Every line the tally shows goes to recorder.
    GroupTally tally{recorder, 50};
};

using S = Step;
using K = GroupTally::Kind;

TEST_F(GroupTallyTest, OneLineCountsTheAccountsByTheirAnswers)
{
    // Trace of "one not sent": a and c are answered as successful and b failed while sending,
    // giving 2 successes and 1 failure, flagged as an error. In "no answer by the deadline" b is
    // never answered, so the line adds 未回报 1 and is an error even with 0 failures.
    const Case cases[] = {
        {"all answered",
         K::Order,
         {{S::Expect, "a", "a1"}, {S::Expect, "b", "b1"}, {S::Expect, "c", "c1"}},
         {{S::Answer, "", "b1"}, {S::Answer, "", "a1"}, {S::Answer, "", "c1"}},
         "3 个账户: 下单成功 3, 失败 0",
         false},
        {"one not sent",
         K::Order,
         {{S::Expect, "a", "a1"}, {S::Fail, "b", ""}, {S::Expect, "c", "c1"}},
         {{S::Answer, "", "a1"}, {S::Answer, "", "c1"}},
         "3 个账户: 下单成功 2, 失败 1",
         true},
        {"one refused by its answer",
         K::Cancel,
         {{S::Expect, "a", "a1"}, {S::Expect, "b", "b1"}},
         {{S::Answer, "", "a1"}, {S::Answer, "", "b1", false}},
         "2 个账户: 撤单成功 1, 失败 1",
         true},
        {"an account fails when one of its requests fails",
         K::Order,
         {{S::Expect, "a", "a1"}, {S::Expect, "a", "a2"}, {S::Expect, "b", "b1"}},
         {{S::Answer, "", "a2", false}, {S::Answer, "", "b1"}, {S::Answer, "", "a1"}},
         "2 个账户: 下单成功 1, 失败 1",
         true},
        {"answers before their request was named",
         K::Order,
         {{S::Answer, "", "a1"},
          {S::Expect, "a", "a1"},
          {S::Answer, "", "b1", false},
          {S::Expect, "b", "b1"}},
         {},
         "2 个账户: 下单成功 1, 失败 1",
         true},
        {"an answer naming only the account",
         K::Cancel,
         {{S::Expect, "a", "a1"}, {S::Expect, "b", "b1"}},
         {{S::AnswerAccount, "b", "", false}, {S::Answer, "", "a1"}},
         "2 个账户: 撤单成功 1, 失败 1",
         true},
        {"no answer by the deadline",
         K::Order,
         {{S::Expect, "a", "a1"}, {S::Expect, "b", "b1"}, {S::Expect, "c", "c1"}},
         {{S::Answer, "", "a1"}, {S::Answer, "", "c1"}},
         "3 个账户: 下单成功 2, 失败 0, 未回报 1",
         true},
    };
    for (const Case &c : cases) {
        // The same tally serves every case, so only the recorded lines are cleared between cases.
        recorder.lines.clear();
        run(c.kind, c.sending, c.answers);
        // The 5000 given to waitFor leaves time for the case with a missing answer to reach its
        // line.
        ASSERT_TRUE(waitFor([&] { return !recorder.lines.empty(); }, 5000)) << c.name;
        EXPECT_EQ(recorder.lines[0].first, QString::fromUtf8(c.line)) << c.name;
        EXPECT_EQ(recorder.lines[0].second, c.error) << c.name;
    }
}

TEST_F(GroupTallyTest, AnActionReachingOneAccountLeavesTheLineToThatAccount)
{
    // The first action reaches only account a (with two requests), so the tally writes no line for
    // it.
    run(K::Order, {{S::Expect, "a", "a1"}, {S::Expect, "a", "a2"}},
        {{S::Answer, "", "a1"}, {S::Answer, "", "a2"}});
    run(K::Order, {{S::Expect, "a", "a3"}, {S::Fail, "b", ""}}, {{S::Answer, "", "a3"}});

    ASSERT_TRUE(waitFor([&] { return !recorder.lines.empty(); }, 5000));
    EXPECT_EQ(recorder.lines[0].first, "2 个账户: 下单成功 1, 失败 1");
    // Only the second action, which reached accounts a and b, produced a line.
    EXPECT_EQ(recorder.lines.size(), 1u);
}

// Answers to other requests (an order answer to a cancel, another action's) count for nothing,
// and the line waits for the seal, after the last request of the action went out.
TEST_F(GroupTallyTest, OnlyTheActionsOwnAnswersCountAndTheLineWaitsForTheSeal)
{
    {
        GroupTally::Action action(&tally, K::Cancel);
        action.expect("a", "a1");
        action.expect("b", "b1");
        // An order answer to a cancel request and an answer to the unknown key x9 are both
        // ignored, even though both report failure.
        tally.answer(K::Order, "a1", false);
        tally.answer(K::Cancel, "x9", false);
        tally.flush();
        tally.answer(K::Cancel, "a1", true);
        tally.answer(K::Cancel, "b1", true);
        tally.flush();
        QCoreApplication::processEvents();
        // Every request has been answered, yet no line appears while the action is still open.
        EXPECT_TRUE(recorder.lines.empty());
    }
    ASSERT_TRUE(waitFor([&] { return !recorder.lines.empty(); }, 5000));
    // Both cancels count as successes; the failing answers given earlier did not count.
    EXPECT_EQ(recorder.lines[0].first, "2 个账户: 撤单成功 2, 失败 0");
}

} // namespace
