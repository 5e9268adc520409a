#pragma once

#include "gateway/Gateway.h"
#include "market/TEleInstrument.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordContext.h"
#include "records/RecordsConsumers.h"
#include "records/TEleAccountMoney.h"
#include "records/TEleComb.h"
#include "records/TElePosition.h"
#include "records/TEleTrade.h"
#include "records/TEleWeiTuo.h"
#include "session/worker/ThdAccount.h"
#include "support/LiveAccounts.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {
class LibraryLoader;
}

namespace velmora::test {

// Accounts logged in to the simulated broker (libtraderapi.so) through the real gateway, the
// session worker (ThdAccount) and the record stores, each store bound to its grid model, as the
// main window wires them. The broker starts afresh in a temporary folder with its clock stopped
// at 2025-01-06 10:00:00 (SHFE trading) and no random ticks.
//
// Life: construct (nothing runs yet), set the record hooks or patch api(), then logIn(). The
// destructor stops the worker and the broker. One rig at a time per process; GUI thread only.
class SimTradingRig
{
public:
    // Empty when the simulated library is loadable, else why not. The library is loaded once
    // per process: VELMORA_TRADERAPI, else beside the test binary.
    static QString unavailableReason();
    // Success when the simulated library is loadable. The build puts it beside the tests, so a
    // missing one fails a test instead of skipping it: ASSERT_TRUE(simulatedLibrary()).
    static ::testing::AssertionResult simulatedLibrary();
    // A control function of the simulated library (SimControl.h), or null.
    template<class Fn>
    static Fn sim(const char *name)
    {
        return reinterpret_cast<Fn>(resolve(name));
    }
    // Waits, handling the GUI thread's events (the worker's grid brackets run there), until
    // the condition holds; false on time-out.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000);

    explicit SimTradingRig(const QStringList &accountIds);
    ~SimTradingRig();
    SimTradingRig(const SimTradingRig &) = delete;
    SimTradingRig &operator=(const SimTradingRig &) = delete;

    // The function table the gateway calls: a test may route an entry through a spy of its
    // own before logIn().
    TraderApiTable &api() { return m_api; }
    Gateway &gateway() { return *m_gateway; }
    TThostControl &control() { return m_gateway->control(); }
    const QStringList &accountIds() const { return m_ids; }

    // Starts the worker, logs every account in and runs its start-up queries (settlement
    // confirmation, instruments and the chain up to the position details), logs in market data
    // and sets the online flag that guards the trading calls.
    ::testing::AssertionResult logIn();
    // Stops the session worker (the grids stay as they are).
    void stopWorker();

    // The nearest (index 0) instrument of a product, empty when there is none.
    static QString instrument(const char *product, int index = 0);
    // The broker's quote of an instrument; resting orders react as to a tick.
    static ::testing::AssertionResult setQuote(const QString &instrument, double last, double bid,
                                               int bidVolume, double ask, int askVolume);
    // Every request processed and every delivery handed to the callback.
    static bool idle(int milliseconds = 5000);

    // The broker's books: the latest stored record of each key for one record kind.
    static QString databasePath();
    static std::vector<QByteArray> bookBlobs(int kind);
    template<class Record>
    static std::vector<Record> bookRecords(int kind)
    {
        std::vector<Record> list;
        for (const QByteArray &blob : bookBlobs(kind)) {
            if (blob.size() != qsizetype(sizeof(Record)))
                continue;
            Record record;
            std::memcpy(&record, blob.constData(), sizeof(Record));
            list.push_back(record);
        }
        return list;
    }

    // A cell of a grid model by column name: null outside the table / its text, empty then.
    static QVariant cell(const RecordTableModel &model, int row, const char16_t *column);
    static QString text(const RecordTableModel &model, int row, const char16_t *column);

    LiveAccounts accounts;
    TEleInstrument instruments;
    RecordContext context;
    RecordTableModel orders;
    RecordTableModel pending;
    RecordTableModel tradeDetails;
    RecordTableModel tradeTotals;
    RecordTableModel positionTotals;
    RecordTableModel positionDetails;
    RecordTableModel combinations;
    RecordTableModel funds;
    TEleWeiTuo orderStore;
    TEleTrade tradeStore;
    TElePosition positionStore;
    TEleComb combinationStore;
    TEleAccountMoney fundsStore;
    RecordsConsumers consumers;

private:
    static void *resolve(const char *name);
    static LibraryLoader &loader();
    int steps(const QHash<QString, int> &counts, const QString &id) const;

    QStringList m_ids;
    QTemporaryDir m_data;
    TraderApiTable m_api{};
    DeliveryTaps m_taps;
    std::unique_ptr<Gateway> m_gateway;
    QObject m_guiContext;
    std::unique_ptr<ThdAccount> m_worker;
    mutable std::mutex m_stepsLock;
    QHash<QString, int> m_confirmations;
    QHash<QString, int> m_statements;
    QHash<QString, int> m_detailSteps;
};

} // namespace velmora::test
