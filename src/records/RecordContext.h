#pragma once

#include "market/TEleInstrument.h"
#include "records/AccountDirectory.h"
#include "records/RecordHooks.h"

#include <atomic>

namespace velmora {

// What the record stores share: the account list, the instruments, the hooks into the rest of
// the terminal and the own-session flag. One instance for the process; the stores keep a
// reference. Set up before the worker starts; only the flag changes afterwards.
class RecordContext
{
public:
    explicit RecordContext(const AccountDirectory *accounts = nullptr,
                           const TEleInstrument *instruments = &TEleInstrument::instance())
        : m_accounts(accounts), m_instruments(instruments)
    {}

    void setAccounts(const AccountDirectory *accounts) { m_accounts = accounts; }
    std::optional<AccountFacts> findAccount(const QString &accountId) const
    {
        return m_accounts ? m_accounts->find(accountId) : std::nullopt;
    }
    QStringList activeAccounts() const
    {
        return m_accounts ? m_accounts->activeAccounts() : QStringList();
    }

    void setInstruments(const TEleInstrument *instruments) { m_instruments = instruments; }
    // A price as the instrument's grids write it; empty for an unknown instrument.
    QString instrumentPrice(const QString &instrument, double price) const
    {
        return m_instruments ? m_instruments->FormatInstrumentPrice(instrument, price) : QString();
    }
    // The decimals instrumentPrice() writes the instrument's prices with; -1 for an unknown
    // instrument.
    int instrumentDecimals(const QString &instrument) const
    {
        const InstrumentEntry *entry =
            m_instruments ? m_instruments->FindInstrument(instrument) : nullptr;
        return entry ? entry->priceDecimals : -1;
    }

    RecordHooks &hooks() { return m_hooks; }
    const RecordHooks &hooks() const { return m_hooks; }

    // True once an order or order-action record of this terminal's own session arrived. Until
    // then the replay of the day's records at login stays silent.
    bool ownSession() const { return m_ownSession.load(std::memory_order_acquire); }
    void setOwnSession() { m_ownSession.store(true, std::memory_order_release); }

private:
    const AccountDirectory *m_accounts = nullptr;
    const TEleInstrument *m_instruments = nullptr;
    RecordHooks m_hooks;
    std::atomic<bool> m_ownSession{false};
};

} // namespace velmora
