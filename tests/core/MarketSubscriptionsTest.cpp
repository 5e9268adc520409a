/*
 * Checks MarketSubscriptions, which keeps the set of owners of each instrument (owners such as
 * groups, held positions, the extra row, the ladder, the chart or armed orders). It calls the
 * market-data line to subscribe only when an instrument gets its first owner, and to unsubscribe
 * only when it loses its last one. A recording line turns each library call into text. A table of
 * step lists drives acquire, release, setOwned and resubscribeAll, and afterwards the calls and
 * the final subscribed list are compared. Further tests cover owner queries, changes from another
 * thread being applied later on the object's thread, and ticketed sets where the older ticket
 * loses.
 */
#include "core/MarketSubscriptions.h"

#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;

namespace {

// Writes each library call as "+a,b" (subscribe) or "-a" (unsubscribe).
class RecordingLine : public MarketDataLine
{
public:
    // Several codes in one call are joined with commas, so one call with two codes shows up as a
    // single entry.
    void subscribe(const QStringList &codes) override { calls.append("+" + codes.join(',')); }
    void unsubscribe(const QStringList &codes) override { calls.append("-" + codes.join(',')); }
    QStringList calls;
};

using Owner = SubscriptionOwner;

// One operation of a case. The owner and the codes are ignored for Resubscribe.
struct Step
{
    enum Kind { Acquire, Release, Set, Resubscribe } kind;
    Owner owner;
    QStringList codes;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
    QStringList calls;      // library calls, in order
    QStringList subscribed; // at the end
};

Step acquire(Owner owner, QStringList codes)
{
    return {Step::Acquire, owner, std::move(codes)};
}
Step release(Owner owner, QStringList codes)
{
    return {Step::Release, owner, std::move(codes)};
}
Step setOwned(Owner owner, QStringList codes)
{
    return {Step::Set, owner, std::move(codes)};
}
Step resubscribe()
{
    // resubscribeAll() takes neither an owner nor codes, so run() uses neither field.
    return {Step::Resubscribe, Owner::Groups, {}};
}

// Sends one step to the matching MarketSubscriptions method.
void run(MarketSubscriptions &subscriptions, const Step &step)
{
    switch (step.kind) {
    case Step::Acquire:
        subscriptions.acquire(step.owner, step.codes);
        break;
    case Step::Release:
        subscriptions.release(step.owner, step.codes);
        break;
    case Step::Set:
        subscriptions.setOwned(step.owner, step.codes);
        break;
    case Step::Resubscribe:
        subscriptions.resubscribeAll();
        break;
    }
}

} // namespace

TEST(MarketSubscriptions, TheLibraryIsCalledOnlyForAFirstOrLastOwner)
{
    // In the first case the duplicate rb2405 collapses, and both codes go out in one call as
    // "+IF2406,rb2405". The second set then drops rb2405 and adds ag2406, giving "-rb2405" and
    // "+ag2406". The expected lists are in an order that ignores letter case (ag2406 before
    // IF2406).
    const std::vector<Case> cases = {
        {"groups then a new group set",
         {setOwned(Owner::Groups, {"rb2405", "IF2406", "rb2405"}),
          setOwned(Owner::Groups, {"IF2406", "ag2406"})},
         {"+IF2406,rb2405", "-rb2405", "+ag2406"},
         {"ag2406", "IF2406"}},
        {"a held instrument survives the extra row moving away",
         {setOwned(Owner::Held, {"cu2407"}), acquire(Owner::Extra, {"cu2407"}),
          release(Owner::Extra, {"cu2407"}), acquire(Owner::Extra, {"al2407"}),
          release(Owner::Extra, {"al2407"})},
         {"+cu2407", "+al2407", "-al2407"},
         {"cu2407"}},
        {"the ladder's release keeps a held instrument; the position closed ends it",
         {acquire(Owner::Ladder, {"m2409"}), setOwned(Owner::Held, {"m2409"}),
          release(Owner::Ladder, {"m2409"}), setOwned(Owner::Held, {})},
         {"+m2409", "-m2409"},
         {}},
        {"owning twice is owning once",
         {acquire(Owner::Armed, {"y2409"}), acquire(Owner::Armed, {"y2409"}),
          release(Owner::Armed, {"y2409"})},
         {"+y2409", "-y2409"},
         {}},
        {"letter case names one instrument; the first spelling is the library's",
         {acquire(Owner::Chart, {"SR409"}), acquire(Owner::Extra, {" sr409 "}),
          release(Owner::Chart, {"sr409"}), release(Owner::Extra, {"SR409"})},
         {"+SR409", "-SR409"},
         {}},
        {"releasing what an owner never held changes nothing",
         {acquire(Owner::Groups, {"rb2405"}), release(Owner::Ladder, {"rb2405", "zz999"}),
          release(Owner::Groups, {}), acquire(Owner::Extra, {"", "  "})},
         {"+rb2405"},
         {"rb2405"}},
        {"after a reconnect everything is asked for again",
         {setOwned(Owner::Groups, {"rb2405"}), setOwned(Owner::Held, {"cu2407"}), resubscribe()},
         {"+rb2405", "+cu2407", "+cu2407,rb2405"},
         {"cu2407", "rb2405"}},
        {"nothing subscribed: a reconnect asks for nothing", {resubscribe()}, {}, {}},
    };
    // Each case gets a fresh line and a fresh MarketSubscriptions, so calls and owners never carry
    // over from one case to the next.
    for (const Case &test : cases) {
        // Names the case in any failure reported inside this loop.
        SCOPED_TRACE(test.name);
        RecordingLine line;
        MarketSubscriptions subscriptions(line);
        for (const Step &step : test.steps)
            run(subscriptions, step);
        EXPECT_EQ(line.calls, test.calls);
        EXPECT_EQ(subscriptions.subscribed(), test.subscribed);
    }
}

TEST(MarketSubscriptions, KnowsEachInstrumentsOwners)
{
    RecordingLine line;
    MarketSubscriptions subscriptions(line);
    subscriptions.setOwned(Owner::Groups, {"rb2405", "IF2406"});
    subscriptions.acquire(Owner::Held, {"rb2405", "cu2407"});
    // Asked as "RB2405", this still matches rb2405, so owner lookups ignore letter case.
    EXPECT_TRUE(subscriptions.isOwnedBy("RB2405", Owner::Held));
    EXPECT_FALSE(subscriptions.isOwnedBy("IF2406", Owner::Held));
    // cu2407 is owned only by Held here, and that is enough to be subscribed.
    EXPECT_TRUE(subscriptions.isSubscribed("cu2407"));
    EXPECT_FALSE(subscriptions.isSubscribed("ag2406"));
    // Held owns rb2405 even though Groups owns it as well; the list comes back sorted.
    EXPECT_EQ(subscriptions.ownedBy(Owner::Held), (QStringList{"cu2407", "rb2405"}));
}

// A change made on another thread (the library's, for positions) is applied on the object's
// thread, so the library calls keep one order.
TEST(MarketSubscriptions, AChangeFromAnotherThreadIsAppliedOnTheObjectsThread)
{
    RecordingLine line;
    MarketSubscriptions subscriptions(line);
    std::thread library([&] {
        subscriptions.setOwned(Owner::Held, {"cu2407"});
        subscriptions.setOwned(Owner::Held, {"al2407"});
    });
    library.join();
    // Right after the join no call has happened yet: the changes wait for the object's thread and
    // only arrive while waitFor is waiting.
    EXPECT_TRUE(line.calls.isEmpty());
    ASSERT_TRUE(velmora::test::waitFor([&] { return line.calls.size() == 3; }));
    // The two sets are applied in the order they were made: cu2407 comes first, then the second
    // set replaces it with al2407.
    EXPECT_EQ(line.calls, (QStringList{"+cu2407", "-cu2407", "+al2407"}));
}

// Sets read on several threads arrive in any order: the one read last wins.
TEST(MarketSubscriptions, AnOlderTicketedSetIsDropped)
{
    RecordingLine line;
    MarketSubscriptions subscriptions(line);
    // Each call to ticket() gives a larger number, so older is less than newer.
    const std::uint64_t older = subscriptions.ticket();
    const std::uint64_t newer = subscriptions.ticket();
    subscriptions.setOwned(Owner::Armed, {"al2407"}, newer);
    // This set carries the older ticket and arrives after the newer one, so it is dropped: there
    // is no call for cu2407 and al2407 stays owned.
    subscriptions.setOwned(Owner::Armed, {"cu2407"}, older);
    EXPECT_EQ(subscriptions.ownedBy(Owner::Armed), QStringList{"al2407"});
    EXPECT_EQ(line.calls, QStringList{"+al2407"});
}
