/*
 * Rebuilds the login window's market address entries from the active accounts and the address
 * book, one entry per address group of each section it reaches.
 */
#include "session/MarketAddressList.h"

#include "session/TAccountlist.h"
#include "session/TVMAddr.h"

namespace velmora {

void MarketAddressList::rebuild(const TAccountlist &accounts, const TVMAddr &book, int addressType)
{
    m_entries.clear();
    QString previousSection;
    bool anyProduced = false;
    for (TAccount *account : accounts.activeAccounts()) {
        // Only runs of consecutive accounts sharing a section are skipped; sections A, A, B, A
        // give entries for A, B and then A again.
        if (anyProduced && account->sectionName() == previousSection)
            continue;
        const TVMAddr::Section *section = book.findSection(account->sectionName(), addressType);
        // A section not found for this address type, or one without groups, leaves previousSection
        // as it was.
        if (!section || section->groups.isEmpty())
            continue;
        for (const TVMAddr::Group &group : section->groups) {
            TMarketAddress entry;
            entry.name = section->name + QLatin1Char('[') + group.name + QLatin1Char(']');
            entry.account = account;
            // Fronts longer than FrontsLimit characters are cut at that length.
            entry.marketFronts = group.marketAddresses.join(QLatin1Char(';')).left(FrontsLimit);
            m_entries.append(entry);
        }
        previousSection = account->sectionName();
        anyProduced = true;
    }
}

QStringList MarketAddressList::names() const
{
    QStringList result;
    for (const TMarketAddress &entry : m_entries)
        result.append(entry.name);
    return result;
}

} // namespace velmora
