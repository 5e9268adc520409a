// "清仓" against the simulated broker: two accounts hold positions locked by resting closing
// orders; the clear job cancels those orders, waits for both confirmations to come back through
// the session worker and the orders store, then makes its one ClearPosition call, after which
// the grids and the broker's books must show nothing held.
#include "config/BaseConfig.h"
#include "market/DataDictionary.h"
#include "orders/cancel/CancelContext.h"
#include "orders/cancel/OrderGridRows.h"
#include "orders/cancel/TCancelOrder.h"
#include "orders/cancel/TClearPosition.h"
#include "records/RecordText.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/CancelHostDouble.h"
#include "support/RoadParts.h"
#include "support/SimTradingRig.h"

#include <QCoreApplication>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::SimTradingRig;

// The library's ClearPosition, seen on its way: the arguments and how many cancels the job had
// been told of at that moment.
struct ClearCall
{
    std::string account;
    int cancelFirstDone = -1;
    int priceMode = -1;
    int confirmedBefore = -1;
};

std::mutex g_spyLock;
Fn_ClearPosition g_realClearPosition = nullptr;
std::vector<ClearCall> g_clearCalls;
QStringList g_confirmedKeys;

int spyClearPosition(const char *account, int cancelFirstDone, int priceMode, int reserved)
{
    {
        std::lock_guard lock(g_spyLock);
        g_clearCalls.push_back(
            {account ? account : "", cancelFirstDone, priceMode, int(g_confirmedKeys.size())});
    }
    return g_realClearPosition(account, cancelFirstDone, priceMode, reserved);
}

std::vector<ClearCall> clearCalls()
{
    std::lock_guard lock(g_spyLock);
    return g_clearCalls;
}

QStringList confirmedKeys()
{
    std::lock_guard lock(g_spyLock);
    return g_confirmedKeys;
}

class ClearEndToEnd : public ::testing::Test
{
protected:
    static constexpr int kBought = 3;
    static constexpr int kLocked = 2;

    ClearEndToEnd()
    {
        settings.isClearAll = true;
        settings.isCancelFirst = 0; // "先撤未成交平仓单"
        settings.isClearPrice = 0;  // counter-side price
    }

    void SetUp() override
    {
        ASSERT_TRUE(SimTradingRig::simulatedLibrary());
        std::lock_guard lock(g_spyLock);
        g_clearCalls.clear();
        g_confirmedKeys.clear();
    }

    // The jobs as the main window wires them: the orders store reports each confirmed cancel
    // to the clear job; the library call goes through the spy.
    void wire(SimTradingRig &rig)
    {
        cancelContext.emplace(CancelContext{rig.control(), prompter, settings, host});
        road = std::make_unique<test::RoadParts>(rig.control());
        cancel = std::make_unique<TCancelOrder>(*cancelContext, road->road);
        clear = std::make_unique<TClearPosition>(*cancelContext, *cancel);
        g_realClearPosition = rig.api().ClearPosition;
        rig.api().ClearPosition = &spyClearPosition;
        rig.context.hooks().clearPositionCancelConfirmed = [this](const QString &key) {
            {
                std::lock_guard lock(g_spyLock);
                g_confirmedKeys.append(key);
            }
            clear->OnCancelConfirmed(key);
        };
    }

    // Wires the jobs, logs every account in and has each hold locked lots of cu.
    void logInAndLock(SimTradingRig &rig)
    {
        wire(rig);
        ASSERT_TRUE(rig.logIn());
        const QString cu = SimTradingRig::instrument("cu");
        ASSERT_FALSE(cu.isEmpty());
        ASSERT_TRUE(SimTradingRig::setQuote(cu, 75000, 74990, 50, 75010, 50));
        ASSERT_NO_FATAL_FAILURE(tradeAndLock(rig, cu));
    }

    // Every account buys kBought lots (filled), rests an opening bid below the market and a
    // closing sell far above it that locks kLocked of its lots.
    void tradeAndLock(SimTradingRig &rig, const QString &cu)
    {
        TThostControl &control = rig.control();
        for (const QString &id : rig.accountIds()) {
            EXPECT_GE(control.ReqNormalOrderInsert(id, cu, '0', QStringLiteral("0"), kBought, 75010,
                                                   QStringLiteral("1")),
                      1);
            EXPECT_GE(control.ReqNormalOrderInsert(id, cu, '0', QStringLiteral("0"), 1, 74000,
                                                   QStringLiteral("1")),
                      1);
            EXPECT_GE(control.ReqNormalOrderInsert(id, cu, '1', QStringLiteral("3"), kLocked, 76000,
                                                   QStringLiteral("1")),
                      1);
        }
        ASSERT_TRUE(SimTradingRig::idle());
        const int accounts = int(rig.accountIds().size());
        ASSERT_TRUE(SimTradingRig::waitFor([&] {
            if (rig.pending.rowCount() != 2 * accounts || rig.positionTotals.rowCount() != accounts)
                return false;
            for (int row = 0; row < accounts; ++row) {
                if (SimTradingRig::cell(rig.positionTotals, row, u"colPositonCollectCanClose")
                        .toInt() != kBought - kLocked)
                    return false;
            }
            return true;
        })) << "positions not locked as ordered";
    }

    // The pending grid as the clear action reads it.
    static QList<CancelRow> pendingRows(const RecordTableModel &pending)
    {
        return OrderGridRows::Rows(&pending, OrderGridRows::Grid::Pending);
    }

    // Cancel keys of the closing rows of the given accounts, sorted.
    static QStringList closingKeys(const QList<CancelRow> &rows, const QStringList &accounts)
    {
        QStringList keys;
        for (const CancelRow &row : rows) {
            if (row.offset == OffsetFlagText('3') && accounts.contains(row.account))
                keys.append(TCancelOrder::CancelKey(row));
        }
        keys.sort();
        return keys;
    }

    // Lots held per account: by the position summary grid, and by the broker's open position
    // details.
    static QMap<QString, int> gridHeld(const SimTradingRig &rig)
    {
        QMap<QString, int> held;
        for (int row = 0; row < rig.positionTotals.rowCount(); ++row)
            held[SimTradingRig::text(rig.positionTotals, row, u"colChiCangUserID")] +=
                SimTradingRig::cell(rig.positionTotals, row, u"colChiCangTotalPosition").toInt();
        return held;
    }
    static QMap<QString, int> bookHeld(const SimTradingRig &rig)
    {
        QMap<QString, int> held;
        for (const auto &d :
             rig.bookRecords<CThostFtdcInvestorPositionDetailField>(KindPositionDetail)) {
            if (d.Volume >= 1)
                held[RecordText::trimmed(d.InvestorID)] += d.Volume;
        }
        return held;
    }
    // Closing lots the broker traded per account ("平今" fills).
    static QMap<QString, int> bookClosed(const SimTradingRig &rig)
    {
        QMap<QString, int> closed;
        for (const auto &t : rig.bookRecords<CThostFtdcTradeField>(KindTrade)) {
            if (t.OffsetFlag != '0')
                closed[RecordText::trimmed(t.InvestorID)] += t.Volume;
        }
        return closed;
    }

    BaseConfig settings;
    ScriptedPrompter prompter;
    test::CancelHostDouble host;
    // Made with the rig's library wrapper.
    std::optional<CancelContext> cancelContext;
    // Outlive the rig (a local of each test): its worker calls the job until it stops. Made
    // with the rig's library wrapper.
    std::unique_ptr<test::RoadParts> road;
    std::unique_ptr<TCancelOrder> cancel;
    std::unique_ptr<TClearPosition> clear;
};

TEST_F(ClearEndToEnd, ClearAllCancelsTheLockingClosesThenClearsEveryAccountOnce)
{
    const QStringList ids{QStringLiteral("c2e1"), QStringLiteral("c2e2")};
    SimTradingRig rig(ids);
    ASSERT_NO_FATAL_FAILURE(logInAndLock(rig));

    const QList<CancelRow> rows = pendingRows(rig.pending);
    const QStringList expectedKeys = closingKeys(rows, ids);
    ASSERT_EQ(expectedKeys.size(), 2);
    prompter.answer(true);
    EXPECT_EQ(clear->ClearPositionAction(TClearPosition::Scope::All, QString(),
                                         rig.positionTotals.rowCount() > 0, rows),
              TClearPosition::Result::Waiting);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("确认对所有账户进行清仓操作?")});
    // The confirmations reach the job through the GUI thread's events: none can have come yet.
    const TClearPosition::State waiting = clear->state();
    EXPECT_TRUE(waiting.active);
    EXPECT_TRUE(waiting.account.isEmpty());
    EXPECT_EQ(waiting.pendingCancels, expectedKeys);
    EXPECT_TRUE(clearCalls().empty());

    ASSERT_TRUE(SimTradingRig::waitFor([&] { return !clear->state().active; }))
        << "still waiting for " << clear->state().pendingCancels.join(',').toStdString();
    QStringList confirmed = confirmedKeys();
    confirmed.sort();
    EXPECT_EQ(confirmed, expectedKeys);

    const auto flat = [&] {
        return SimTradingRig::idle() && rig.positionTotals.rowCount() == 0 &&
               bookHeld(rig).isEmpty() && rig.pending.rowCount() == 2;
    };
    EXPECT_TRUE(SimTradingRig::waitFor(flat))
        << "grid holds " << rig.positionTotals.rowCount() << " positions, books "
        << bookHeld(rig).size() << " accounts";
    EXPECT_EQ(gridHeld(rig), (QMap<QString, int>{}));
    EXPECT_EQ(bookHeld(rig), (QMap<QString, int>{}));
    // Each account's whole position was closed by the clear; the opening bids still work.
    EXPECT_EQ(bookClosed(rig), (QMap<QString, int>{{ids[0], kBought}, {ids[1], kBought}}));
    for (int row = 0; row < rig.pending.rowCount(); ++row)
        EXPECT_EQ(SimTradingRig::text(rig.pending, row, u"colGuaDanClose"), OffsetFlagText('0'));

    // One call, for every account, made once both cancels had been confirmed.
    const std::vector<ClearCall> calls = clearCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].account, "");
    EXPECT_EQ(calls[0].cancelFirstDone, 1);
    EXPECT_EQ(calls[0].priceMode, 0);
    EXPECT_EQ(calls[0].confirmedBefore, 2);
    EXPECT_FALSE(clear->state().active);
}

TEST_F(ClearEndToEnd, ClearOneAccountLeavesTheOtherAlone)
{
    const QStringList ids{QStringLiteral("c2e1"), QStringLiteral("c2e2")};
    SimTradingRig rig(ids);
    ASSERT_NO_FATAL_FAILURE(logInAndLock(rig));

    const QList<CancelRow> rows = pendingRows(rig.pending);
    prompter.answer(true);
    EXPECT_EQ(clear->ClearPositionAction(TClearPosition::Scope::Account, ids[0], true, rows),
              TClearPosition::Result::Waiting);
    EXPECT_EQ(clear->state().pendingCancels, closingKeys(rows, {ids[0]}));
    ASSERT_TRUE(SimTradingRig::waitFor([&] { return !clear->state().active; }));

    const auto settled = [&] {
        return SimTradingRig::idle() && gridHeld(rig) == bookHeld(rig) &&
               bookHeld(rig) == QMap<QString, int>{{ids[1], kBought}} &&
               rig.pending.rowCount() == 3;
    };
    EXPECT_TRUE(SimTradingRig::waitFor(settled));
    EXPECT_EQ(bookHeld(rig), (QMap<QString, int>{{ids[1], kBought}}));
    EXPECT_EQ(gridHeld(rig), bookHeld(rig));
    EXPECT_EQ(bookClosed(rig), (QMap<QString, int>{{ids[0], kBought}}));
    // The other account's closing order still locks its position.
    EXPECT_EQ(closingKeys(pendingRows(rig.pending), ids), closingKeys(rows, {ids[1]}));

    const std::vector<ClearCall> calls = clearCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].account, ids[0].toStdString());
    EXPECT_EQ(calls[0].confirmedBefore, 1);
}

} // namespace
} // namespace velmora
