/*
 * Keeps one BarBuilder per instrument, made on first use from the session lookup and seeded from
 * the store's latest stored day. It writes every bar a tick changed back to the store. record() is
 * the write path; bars() and earlierDays() serve the chart's reads.
 */
#include "chart/BarRecorder.h"

#include "chart/BarStore.h"

namespace velmora {

BarRecorder::BarRecorder(const SessionLookup &sessions, BarStore &store)
    : m_sessions(sessions), m_store(store)
{}

BarRecorder::~BarRecorder() = default;

BarBuilder &BarRecorder::builder(const QString &instrument)
{
    auto found = m_builders.find(instrument);
    if (found != m_builders.end())
        return **found;
    auto made = std::make_shared<BarBuilder>(m_sessions.sessionsOf(instrument));
    BarStore::Day stored = m_store.loadLatestDay(instrument);
    if (stored.tradingDay > 0)
        made->restore(stored.tradingDay, std::move(stored.minutes));
    // The shared_ptr keeps each builder at a fixed address while the hash grows, so references
    // returned by bars() stay valid.
    return **m_builders.insert(instrument, std::move(made));
}

const BarBuilder &BarRecorder::bars(const QString &instrument)
{
    return builder(instrument);
}

std::vector<Bar> BarRecorder::earlierDays(const QString &instrument) const
{
    return m_store.loadDays(instrument);
}

BarBuilder::Change BarRecorder::record(const ChartTick &tick)
{
    BarBuilder &bars = builder(tick.instrument);
    const BarBuilder::Change change = bars.apply(tick);
    if (change.changedBars()) {
        const std::vector<Bar> &minutes = bars.bars();
        // Every bar from firstChanged to the end is queued, which covers filled quiet minutes as
        // well as the new bar; the day bar follows.
        for (std::size_t i = std::size_t(change.firstChanged); i < minutes.size(); ++i)
            m_store.putMinute(tick.instrument, bars.tradingDay(), minutes[i]);
        m_store.putDay(tick.instrument, bars.dayBar());
    }
    return change;
}

} // namespace velmora
