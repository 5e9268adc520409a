/*
 * Turns the library's trading-account records into funds-grid rows and a per-account cache of
 * three fund figures, and hands answers to detail queries on to the detail window.
 * OnTradingAccount stages one row per account code in the KeyedGridStage, and ApplyFunds writes
 * the staged batch to the bound model. The same call stores dynamic, static and available funds
 * under m_figuresLock, so FundValue can read them from another thread. RequestDetails marks an
 * account in m_requested; a record with QueryPurpose 1 is posted to the event loop, and
 * ShowDetails emits detailsReady only while the account is still marked, then clears the mark.
 */
#include "records/TEleAccountMoney.h"

#include "gateway/EnvelopeReader.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordContext.h"
#include "records/RecordText.h"

#include <QLoggingCategory>

#include <cmath>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcFunds, "velmora.records.funds")

} // namespace

TEleAccountMoney::TEleAccountMoney(RecordContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_funds(GridId::Money)
{}

void TEleAccountMoney::bindModel(RecordTableModel *funds)
{
    m_funds.bind(funds);
}

void TEleAccountMoney::OnTradingAccount(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const auto *record = EnvelopeReader::record<CThostFtdcTradingAccountField>(envelope);
        // A null record means the envelope carries an error instead. It is reported only when the
        // text is non-empty and the status hook is set; otherwise the envelope is dropped without
        // a trace.
        if (record == nullptr) {
            const QString error = EnvelopeReader::errorText(envelope);
            if (!error.isEmpty() && m_context.hooks().showEventStatus)
                m_context.hooks().showEventStatus(QStringLiteral("用户资金查询失败: ") + error,
                                                  false, true);
            return;
        }
        // A detail answer never touches the grid or the figures. The lambda holds its own copies
        // of the record and the account, so it does not depend on the envelope after this call
        // returns.
        if (record->QueryPurpose == 1) {
            // The window belongs to the event loop, not to the bracket: post a copy.
            const CThostFtdcTradingAccountField copy = *record;
            QMetaObject::invokeMethod(
                this, [this, account, copy] { ShowDetails(account, copy); }, Qt::QueuedConnection);
            return;
        }
        // The row and the figures are keyed by the record's trimmed AccountID, while the
        // account-list check uses the account argument. An empty code, or an account missing from
        // the list, drops the record before anything is staged or cached.
        const QString code = RecordText::trimmed(record->AccountID);
        if (!code.isEmpty()) {
            if (const std::optional<AccountFacts> facts = m_context.findAccount(account)) {
                TblCacheEntry entry = m_funds.makeEntry(code);
                entry.set(u"colMoneyID", code);
                entry.set(u"colMoneyPreBalance", record->PreBalance);
                entry.set(u"colMoneyPreCredit", record->PreCredit);
                entry.set(u"colMoneyPreMortgage", record->PreMortgage);
                entry.set(u"colMoneyMortgage", record->Mortgage);
                entry.set(u"colMoneyWithdraw", record->Withdraw);
                entry.set(u"colMoneyDeposit", record->Deposit);
                entry.set(u"colMoneyTotayStaticFund", record->StaticFund);
                entry.set(u"colMoneyCloseProfit", record->CloseProfit);
                entry.set(u"colMoneyPositionProfit", record->PositionProfit);
                entry.set(u"colMoneyCommission", record->Commission);
                entry.set(u"colMoneyCurrMargin", record->CurrMargin);
                entry.set(u"colMoneyFrozenMargin", record->FrozenMargin);
                entry.set(u"colMoneyFrozenCommission", record->FrozenCommission);
                entry.set(u"colMoneyDeliveryMargin", record->DeliveryMargin);
                entry.set(u"colMoneyCredit", record->Credit);
                entry.set(u"colMoneyAvailable", record->Available);
                entry.set(u"colMoneyWithdrawQuota", record->WithdrawQuota);
                entry.set(u"colMoneyRiskRate", record->RiskRate);
                entry.set(u"colMoneyDynamicFund", record->DynamicFund);
                // The name comes from the account list, not from the record.
                entry.set(u"colMoneyName", facts->investorName);
                entry.set(u"colMoneyExchangeRiskRate", record->ExchangeRiskRate);
                {
                    std::lock_guard lock(m_figuresLock);
                    // QHash::insert replaces any earlier figures for the code, so FundValue always
                    // sees the latest record. The lock is held only for this insert.
                    m_figures.insert(code,
                                     {record->DynamicFund, record->StaticFund, record->Available});
                }
                // Update when the grid already has the code's row, insert otherwise.
                if (m_funds.hasRow(code))
                    m_funds.update(std::move(entry));
                else
                    m_funds.insert(std::move(entry));
            }
        }
    } catch (...) {
        // Any exception drops only this record, and the drop is logged.
        qCWarning(lcFunds) << "funds record of" << account << "dropped";
    }
}

void TEleAccountMoney::ApplyFunds()
{
    m_funds.apply();
}

void TEleAccountMoney::RequestDetails(const QString &account)
{
    // An unknown account does nothing. A missing query hook still marks the account as requested.
    if (!m_context.findAccount(account))
        return;
    if (m_context.hooks().reqQryTradingAccount)
        m_context.hooks().reqQryTradingAccount(account);
    m_requested.insert(account);
}

void TEleAccountMoney::ShowDetails(const QString &account,
                                   const CThostFtdcTradingAccountField &record)
{
    // erase returns 0 when the account was never requested or its answer was already shown, so
    // only the first answer after a request reaches the window.
    if (m_requested.erase(account) == 0)
        return;
    emit detailsReady(account, record);
}

double TEleAccountMoney::FundValue(const QString &account, const QString &kind) const
{
    Figures figures;
    {
        // The figures are copied under the lock and chosen outside it.
        std::lock_guard lock(m_figuresLock);
        const auto it = m_figures.constFind(account);
        if (it == m_figures.cend())
            return 0.0;
        figures = *it;
    }
    double value = figures.dynamic;
    if (kind == QLatin1String("1"))
        value = figures.staticFund;
    else if (kind == QLatin1String("2"))
        value = figures.available;
    // A non-finite stored value reads as 0, the same as an account with no record.
    return std::isfinite(value) ? value : 0.0;
}

// Worked example: 1234567.891 gives 123456789.1 cents, which rounds to "123456789". That splits
// into whole "1234567" and fraction "89", and gets commas at 4 then 1, so the result is
// "1,234,567.89".
QString TEleAccountMoney::FormatAmount(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0.00");
    // Cents rounded half away from zero, kept as an integer so the digits are exact.
    QString digits;
    // Below 9e15 the cent count stays below 9e17, inside the long long range. Larger amounts use
    // two-decimal fixed formatting with the point removed, giving the same digit layout.
    if (std::fabs(amount) < 9.0e15)
        digits = QString::number(std::llround(std::fabs(amount) * 100.0));
    else
        digits = QString::number(std::fabs(amount), 'f', 2).remove(QLatin1Char('.'));
    // Padding to three digits leaves at least one whole digit: 0.05 gives "5", then "005", then
    // "0.05".
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    QString whole = digits.left(digits.size() - 2);
    const QString fraction = digits.right(2);
    // Inserting from the right end leftwards keeps the indices still to be visited valid.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    // what rounds to nothing is no loss: never "-0.00"
    const bool negative = amount < 0 && digits != QLatin1String("000");
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

} // namespace velmora
