#pragma once

#include "gateway/ThostRecords.h"
#include "records/KeyedGridStage.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <mutex>
#include <set>

namespace velmora {

struct MessageEnvelope;
class RecordContext;
class RecordTableModel;

// The funds store: one funds-grid row per account from the library's trading-account records,
// the detail window's data on request, and the fund values that account groups trade by.
//
// Threads: GUI only, but FundValue, which an order firing on another thread reads too.
// OnTradingAccount runs inside the funds grid's bracket and ApplyFunds at its end; a detail
// answer is handed on through the event loop (detailsReady), after the bracket, as a posted
// window message would be.
class TEleAccountMoney : public QObject
{
    Q_OBJECT

public:
    explicit TEleAccountMoney(RecordContext &context, QObject *parent = nullptr);

    void bindModel(RecordTableModel *funds);

    // One trading-account record of an account (bracket 10).
    void OnTradingAccount(const MessageEnvelope *envelope, const QString &account);
    void ApplyFunds();

    // The funds grid's query command: asks the library for the account's funds; the answer
    // opens the detail window.
    void RequestDetails(const QString &account);
    // The answer to a request: shown once (detailsReady), later answers are dropped.
    void ShowDetails(const QString &account, const CThostFtdcTradingAccountField &record);
    bool isRequested(const QString &account) const { return m_requested.count(account) > 0; }

    // The account's static equity (kind "1"), available funds ("2") or dynamic equity (any
    // other kind) as its last funds record gave them; 0 without one. Any thread.
    double FundValue(const QString &account, const QString &kind = QString()) const;

    // The detail window's amount format "#,##0.00": thousands separators, two decimals, "0.00"
    // for anything that rounds to no cent.
    static QString FormatAmount(double amount);

signals:
    // A requested detail arrived; the detail window shows it.
    void detailsReady(const QString &account, const velmora::CThostFtdcTradingAccountField &record);

private:
    RecordContext &m_context;
    struct Figures
    {
        double dynamic = 0.0;
        double staticFund = 0.0;
        double available = 0.0;
    };

    KeyedGridStage m_funds;
    std::set<QString> m_requested;
    mutable std::mutex m_figuresLock; // leaf
    QHash<QString, Figures> m_figures;
};

} // namespace velmora
