#pragma once

#include "gateway/ThostRecords.h"

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <tuple>

namespace velmora {

class MarketSubscriptions;

// The instruments any account holds a position in, from the position records the library
// delivers (the start-up replies and the pushes after fills alike), so a held instrument gets
// quotes whether or not a quote group lists it. Whenever the set changes it becomes the
// subscriptions' owner Held.
//
// take() runs on the library's thread and only copies figures under a leaf lock; the
// subscriptions apply the set on their own thread.
class HeldInstruments
{
public:
    explicit HeldInstruments(MarketSubscriptions &subscriptions);

    // One position record of the account (kind 1131).
    void take(const QString &account, const PositionSummaryField &position);

    QStringList instruments() const; // sorted

private:
    using Key = std::tuple<QString, QString, char, char>; // account, instrument, side, hedge

    QStringList heldLocked() const;

    MarketSubscriptions &m_subscriptions;
    mutable std::mutex m_lock;
    std::map<Key, int> m_volumes; // only keys with a position
    QStringList m_held;           // the set last handed on
};

} // namespace velmora
