#pragma once

#include "chart/BarBuilder.h"

#include <QHash>
#include <QString>

#include <memory>

namespace velmora {

class BarStore;

// Records the bars of every instrument the terminal receives ticks for, and keeps them in the
// bar store. An instrument's bars start from what the store holds of its latest trading day, so
// a restart on the same day goes on where it stopped. One thread (the one the ticks come on).
class BarRecorder
{
public:
    // Where the recorder learns an instrument's trading sessions.
    class SessionLookup
    {
    public:
        virtual ~SessionLookup() = default;
        virtual TradingSessions sessionsOf(const QString &instrument) const = 0;
    };

    BarRecorder(const SessionLookup &sessions, BarStore &store);
    ~BarRecorder();

    BarBuilder::Change record(const ChartTick &tick);
    // The instrument's bars, read from the store the first time.
    const BarBuilder &bars(const QString &instrument);
    // The stored day bars of the instrument's earlier days, oldest first.
    std::vector<Bar> earlierDays(const QString &instrument) const;
    int instrumentCount() const { return int(m_builders.size()); }

private:
    BarBuilder &builder(const QString &instrument);

    const SessionLookup &m_sessions;
    BarStore &m_store;
    QHash<QString, std::shared_ptr<BarBuilder>> m_builders;
};

} // namespace velmora
