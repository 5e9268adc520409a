#pragma once

#include "gateway/ThostRecords.h"
#include "gateway/TraderApi.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace velmora {

// A test double of the trading library's function table.
//
// - Records every call (name and arguments as text, in order). Texts are decoded from GBK,
//   characters shown as themselves, numbers in their shortest form, pointers as "null" or
//   "ptr". FreeMessageData is not recorded as a call: it is counted per envelope instead.
// - Answers with scripted results: a queue of results per function, then a fixed result.
//   Defaults: ReqUserLogin, ReqUserLoginMD, IsMDlogined and PriceIsRight answer 1,
//   GetOffsetFlagByFilter '0', everything else 0.
// - Delivers scripted records through the callback registered with setMsgCallBack, in
//   envelopes it owns, and counts how often each envelope is released. Envelope memory is kept
//   until the fake is destroyed; a released envelope is overwritten (and poisoned under
//   AddressSanitizer), so a read after release shows up.
//
// Only one instance may exist at a time (the table's plain C functions find it through a
// global). Thread-safe: calls and deliveries may come from any thread.
class FakeTraderApi
{
public:
    struct Call
    {
        QString name;
        QStringList arguments;
        // "name(arg1, arg2)"
        QString text() const;
    };

    // The envelope fields of one delivery.
    struct Reply
    {
        // A constructor rather than member initialisers, so that "= {}" works as a default
        // argument inside this class.
        Reply(int errorId = 0, const QString &errorMsg = QString(), bool isLast = true)
            : errorId(errorId), errorMsg(errorMsg), isLast(isLast)
        {}
        int errorId;
        QString errorMsg;
        bool isLast;
    };

    FakeTraderApi(); // throws std::logic_error when another instance exists
    ~FakeTraderApi();
    FakeTraderApi(const FakeTraderApi &) = delete;
    FakeTraderApi &operator=(const FakeTraderApi &) = delete;

    const TraderApiTable *table() const { return &m_table; }

    // --- Calls ---
    std::vector<Call> calls() const;
    std::vector<Call> calls(const QString &name) const;
    QStringList callTexts() const;
    int callCount(const QString &name) const;
    void clearCalls();
    // Runs after each recorded call, on the calling thread, outside the fake's lock: it may
    // deliver records (e.g. an order record in answer to ReqNormalOrderInsert).
    void setCallObserver(std::function<void(const Call &call)> observer);

    // --- Results ---
    // Fixed result of a function (chars and ints are passed as numbers: setResult(name, '1')).
    void setResult(const QString &name, double value);
    // Results used one by one before the fixed result.
    void queueResults(const QString &name, const std::vector<double> &values);
    // The three figures AccountInvestorOffset writes.
    void setInvestorOffset(int openable, int closableToday, int closable);
    // The record getOneMarketData returns for its instrument (kept by the fake).
    void setMarketData(const CThostFtdcDepthMarketDataField &record);

    // --- Deliveries through the registered callback ---
    // Throws std::logic_error when no callback is registered. Returns the envelope.
    MessageEnvelope *deliver(std::uint16_t kind, const void *record, std::size_t size,
                             const QString &accountId, const Reply &reply = {});
    template<class Record>
    MessageEnvelope *deliver(std::uint16_t kind, const Record &record, const QString &accountId,
                             const Reply &reply = {})
    {
        return deliver(kind, &record, sizeof record, accountId, reply);
    }
    // A record that is one NUL-terminated GBK text (statement, notice, fund password answer).
    MessageEnvelope *deliverText(std::uint16_t kind, const QString &text, const QString &accountId,
                                 const Reply &reply = {});
    // An envelope whose Data is null.
    MessageEnvelope *deliverEmpty(std::uint16_t kind, const QString &accountId,
                                  const Reply &reply = {});
    // Kind 1246: the record itself, no envelope; it stays the fake's.
    const CThostFtdcDepthMarketDataField *
    deliverMarketData(const CThostFtdcDepthMarketDataField &record, const QString &accountId = {});
    // A kind without message (1025, 1247, 1248).
    void deliverSignal(std::uint16_t kind, const QString &accountId = {});
    TraderApiCallback callback() const;

    // --- Releases ---
    // How often FreeMessageData received this envelope.
    int releaseCount(const void *message) const;
    int envelopeCount() const;
    // Envelopes released 0 times / more than once.
    int unreleasedCount() const;
    int overReleasedCount() const;
    // FreeMessageData calls with anything that is not one of the fake's envelopes (market-data
    // records included).
    int strayReleaseCount() const;

private:
    struct Envelope;

    static double invoke(const char *name, QStringList arguments);
    static void freeMessage(void *message);
    static void registerCallback(TraderApiCallback callback);
    static const void *marketDataOf(const char *instrumentId);
    static void writeInvestorOffset(int *openable, int *closableToday, int *closable);

    void buildTable();
    MessageEnvelope *makeEnvelope(std::uint16_t kind, const void *record, std::size_t size,
                                  bool withRecord, const QString &accountId, const Reply &reply,
                                  const char **accountText);
    void hand(std::uint16_t kind, void *message, const char *accountId);

    TraderApiTable m_table{};
    mutable std::mutex m_lock;
    std::vector<Call> m_calls;
    std::function<void(const Call &)> m_observer;
    std::map<QString, double> m_results;
    std::map<QString, std::vector<double>> m_queuedResults;
    int m_openable = 0;
    int m_closableToday = 0;
    int m_closable = 0;
    std::map<QString, std::unique_ptr<CThostFtdcDepthMarketDataField>> m_marketData;
    TraderApiCallback m_callback = nullptr;
    std::unordered_map<const void *, std::unique_ptr<Envelope>> m_envelopes;
    std::vector<std::unique_ptr<CThostFtdcDepthMarketDataField>> m_deliveredMarketData;
    std::vector<std::unique_ptr<char[]>> m_accountTexts;
    int m_strayReleases = 0;
};

} // namespace velmora
