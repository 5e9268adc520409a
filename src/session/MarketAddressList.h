#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class TAccount;
class TAccountlist;
class TVMAddr;

// One entry of the login window's "行情地址" list: a market-data address group of the
// section of an active account.
struct TMarketAddress
{
    QString name;                // section name + "[" + group name + "]"
    TAccount *account = nullptr; // the account that carries the market-data login
    QString marketFronts;        // the group's market fronts joined with ";"
};

// The market address list, rebuilt from the account list whenever it is loaded or changed.
class MarketAddressList
{
public:
    static constexpr int FrontsLimit = 1024;

    // For every active account whose section name differs from that of the previous active
    // account that produced entries: one entry per address group of that section (looked up
    // by name and the address type in force).
    void rebuild(const TAccountlist &accounts, const TVMAddr &book, int addressType);
    void clear() { m_entries.clear(); }

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const TMarketAddress &at(int index) const { return m_entries.at(index); }
    const QList<TMarketAddress> &entries() const { return m_entries; }
    QStringList names() const;

private:
    QList<TMarketAddress> m_entries;
};

} // namespace velmora
