/*
 * Tests CloseLedger, which grants close volume against the position a ClosableSource reports while
 * still counting claimed closes whose order record has not arrived. A table of step scripts sets
 * the broker's books, claims volume as capped level closes or uncapped manual ones, binds claims
 * to order references, releases them or feeds order records, and checks each grant. A second test
 * delivers an order record during a books read and checks that the ledger reads the books again.
 */
#include "core/road/CloseLedger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The broker's books as a test sets them; a hook may run while they are read.
class BookedClosable : public ClosableSource
{
public:
    // Returns the books as they stood before the hook ran, so a hook that changes held models a
    // read that missed the change; each hook runs once at most.
    Closable closable(const CloseOrder &) override
    {
        const Closable now = held;
        if (duringRead) {
            auto hook = std::move(duringRead);
            duringRead = nullptr;
            hook();
        }
        ++reads;
        return now;
    }
    Closable held;
    std::function<void()> duringRead;
    // Counts completed reads of the books.
    int reads = 0;
};

// Sets only the instrument and reference; strncpy stops one byte short so the zero-initialised
// last byte ends each field.
CThostFtdcOrderField recordOf(const char *instrument, int ref)
{
    CThostFtdcOrderField record{};
    std::strncpy(record.InstrumentID, instrument, sizeof(record.InstrumentID) - 1);
    const std::string text = std::to_string(ref);
    std::strncpy(record.OrderRef, text.c_str(), sizeof(record.OrderRef) - 1);
    return record;
}

struct Step
{
    enum Kind { Broker, Claim, Bind, Release, Record };
    Kind kind;
    int a = 0; // Broker: today; Claim: volume; Bind/Release: claim number; Record: ref
    int b = 0; // Broker: yesterday; Bind: ref
    char offset = '1';
    // false marks a manual close, which is granted its whole volume.
    bool capped = true;
    int granted = 0; // Claim: expected
};

struct LedgerCase
{
    const char *name;
    // Passed as the last CloseOrder field; in the apart cases today's and yesterday's lots are
    // granted separately by offset.
    bool apart;
    std::vector<Step> steps;
};

Step broker(int today, int yesterday)
{
    return {Step::Broker, today, yesterday};
}
Step level(int volume, int granted, char offset = '1')
{
    return {Step::Claim, volume, 0, offset, true, granted};
}
Step manual(int volume, char offset = '1')
{
    return {Step::Claim, volume, 0, offset, false, volume};
}
Step bind(int claim, int ref)
{
    return {Step::Bind, claim, ref};
}
Step release(int claim)
{
    return {Step::Release, claim};
}
Step record(int ref)
{
    return {Step::Record, ref};
}

// Grants come from the broker's count less volume still claimed: with 3 held, claims of 2, 2 and 1
// get 2, 1 and 0. A bound claim stays counted until the record with its reference arrives, after
// which the new books alone count; a release, or a bind to reference 0, frees it at once.
TEST(CloseLedger, ClosesNeverAskForMoreThanIsHeld)
{
    const std::vector<LedgerCase> cases = {
        {"what is held", false, {broker(0, 3), level(2, 2)}},
        {"the position shrank: only what is left", false, {broker(0, 1), level(2, 1)}},
        {"two rows in one moment share the position",
         false,
         {broker(0, 3), level(2, 2), level(2, 1), level(1, 0)}},
        {"a manual close first: the level gets the rest",
         false,
         {broker(0, 3), manual(2), level(3, 1)}},
        {"a level first: the manual close is recorded, the next level gets nothing",
         false,
         {broker(0, 3), level(3, 3), manual(2), level(1, 0)}},
        {"in flight until its record, then the broker's books count it",
         false,
         {broker(0, 3), level(2, 2), bind(1, 7), broker(0, 1), level(2, 0), record(7),
          level(2, 1)}},
        {"a record during the call is counted once the call returns",
         false,
         {broker(0, 3), level(2, 2), record(7), broker(0, 1), level(1, 0), bind(1, 7),
          level(3, 1)}},
        {"another order's record takes nothing over",
         false,
         {broker(0, 3), level(2, 2), bind(1, 7), record(8), level(2, 1)}},
        {"a failed call gives its claim back",
         false,
         {broker(0, 3), level(2, 2), release(1), level(3, 3)}},
        {"a call that returned no reference gives its claim back",
         false,
         {broker(0, 3), level(2, 2), bind(1, 0), level(3, 3)}},
        {"today's and yesterday's lots are closed apart",
         true,
         {broker(2, 3), level(4, 3, '1'), level(4, 2, '3'), level(1, 0, '3'), level(1, 0, '1')}},
        {"a close-today in flight leaves yesterday's lots free",
         true,
         {broker(3, 2), manual(3, '3'), level(4, 0, '3'), level(4, 2, '1')}},
    };
    // Claims are numbered from 1 in step order, including claims granted nothing, and Bind and
    // Release index them that way.
    for (const LedgerCase &c : cases) {
        SCOPED_TRACE(c.name);
        CloseLedger ledger;
        BookedClosable source;
        std::vector<std::uint64_t> claims;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step &s = c.steps[i];
            switch (s.kind) {
            case Step::Broker:
                source.held = {s.a, s.b};
                break;
            case Step::Claim: {
                CloseOrder order{QStringLiteral("A1"),
                                 QStringLiteral("rb2505"),
                                 '1',
                                 s.offset,
                                 '1',
                                 s.a,
                                 c.apart};
                const CloseLedger::Claim claim = ledger.claim(order, s.capped, source);
                EXPECT_EQ(claim.granted, s.granted);
                // A claim carries a non-zero id exactly when it grants something.
                EXPECT_EQ(claim.id != 0, s.granted > 0);
                claims.push_back(claim.id);
                break;
            }
            case Step::Bind:
                ledger.bind(claims.at(s.a - 1), s.b);
                break;
            case Step::Release:
                ledger.release(claims.at(s.a - 1));
                break;
            case Step::Record:
                // Every record names the same account and instrument as the claims, so only the
                // reference decides which claim it settles.
                ledger.order(0, QStringLiteral("A1"), recordOf("rb2505", s.a));
                break;
            }
        }
    }
}

// The first claim takes 2 of 3 and is bound to reference 7. During the second claim's read the
// record for 7 arrives and the books drop to 1, yet the read still returns 3; the ledger reads
// again and grants 1, for three reads in all.
TEST(CloseLedger, ABrokerReadThatMissedAClaimTakenOverIsReadAgain)
{
    CloseLedger ledger;
    BookedClosable source;
    source.held = {0, 3};
    const CloseOrder order{QStringLiteral("A1"), QStringLiteral("rb2505"), '1', '1', '1', 2, false};
    const CloseLedger::Claim first = ledger.claim(order, true, source);
    ledger.bind(first.id, 7);
    // The record arrives while the books are read: the read still shows 3 free, the claim is
    // gone, so trusting the read would grant 2 more of 1.
    source.duringRead = [&] {
        ledger.order(0, QStringLiteral("A1"), recordOf("rb2505", 7));
        source.held = {0, 1};
    };
    EXPECT_EQ(ledger.claim(order, true, source).granted, 1);
    EXPECT_EQ(source.reads, 3);
}

} // namespace
} // namespace velmora
