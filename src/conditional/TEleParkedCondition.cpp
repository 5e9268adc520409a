/*
 * Keeps the operator's local conditional and parked entries, arms each one in a lookup list for
 * its kind, fires it on a market tick, an exchange status change, a clock check or by hand, and
 * sends it out as a chase order through the host. Price entries sit per instrument in six lists
 * (price source by relation), each keyed by level price; open entries sit per exchange text, time
 * entries per exchange and time text, and manual entries in one list. All of this state is guarded
 * by m_lock, while the observer, the subscription update and the order submission are called after
 * the lock is released, on copies of the entries. Entries are saved as pipe-separated lines in an
 * INI section, and loading keeps only rows created today, turning any armed row into an expired
 * one.
 */
#include "conditional/TEleParkedCondition.h"

#include "config/IniFile.h"
#include "core/MarketSubscriptions.h"
#include "market/DataDictionary.h"
#include "market/TEleInstrument.h"
#include "records/RecordText.h"

#include <QFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

// The INI section that holds one "rowN" key per entry.
const QString kSection = QStringLiteral("LocalCondition");
// EntryLine writes exactly this many fields, and ParseEntryLine rejects a line with fewer.
constexpr int kFieldCount = 29;
constexpr int kDaySeconds = 24 * 60 * 60;

// Maps price sources 0 to 2 to their labels, in the same order OnTick reads last, bid and ask
// prices; any other value gives empty text.
QString sourceText(int source)
{
    switch (source) {
    case ParkedEntry::LastPrice:
        return QStringLiteral("最新价");
    case ParkedEntry::BidPrice:
        return QStringLiteral("买一价");
    case ParkedEntry::AskPrice:
        return QStringLiteral("卖一价");
    }
    return {};
}

// Any relation other than AtMost is shown as ">=".
QString relationText(int relation)
{
    return relation == ParkedEntry::AtMost ? QStringLiteral("<=") : QStringLiteral(">=");
}

// The library marks a missing price with 1.7e308; an empty book side shows 0.
bool usablePrice(double price, bool bookSide)
{
    // Rejects NaN, infinities and the library's missing-price marker.
    if (!std::isfinite(price) || price >= 1.7e308)
        return false;
    // A zero is rejected only for a bid or ask side; a last price of 0 still counts.
    return !(bookSide && price == 0.0);
}

// Seconds since midnight, or -1 when the text is not HH:mm:ss; for example "09:30:05" gives 34205.
int secondsOf(const QString &hhmmss)
{
    const QTime time = QTime::fromString(hhmmss, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

// A time entry is due once the clock has gone at least as far from the arming time as the
// entry's own time is: the next time the clock reaches it, even past midnight.
bool timeDue(const ParkedEntry &entry, const QString &clock)
{
    // Example: armed at 21:00:00 (75600) for 01:00:00 (3600), wait = (3600 - 75600 + 86400) %
    // 86400 = 14400. At 00:30:00, gone = 12600, so the entry is not due; at 01:00:00, gone =
    // 14400, so it is due. A target equal to the arming time gives a wait of 0, so it is due at
    // once.
    const int target = secondsOf(entry.timeText);
    const int now = secondsOf(clock);
    const int armed = secondsOf(entry.armedClock);
    if (target < 0 || now < 0)
        return false;
    // Without an arming clock this falls back to comparing the HH:mm:ss texts directly, which
    // never wraps past midnight.
    if (armed < 0)
        return entry.timeText <= clock;
    const int wait = (target - armed + kDaySeconds) % kDaySeconds;
    const int gone = (now - armed + kDaySeconds) % kDaySeconds;
    return gone >= wait;
}

// Erases only the first pointer equal to item, keeps the order of the rest, and reports whether
// one was found.
template<typename T>
bool removeOne(std::vector<T *> &list, const T *item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// True is written as "-1"; ParseEntryLine treats any nonzero integer as true, so both values read
// back correctly.
QString boolField(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Fifteen significant digits, so that prices survive the save and load round trip.
QString doubleField(double value)
{
    return QString::number(value, 'g', 15);
}

// Shows the raw code when OffsetFlagText has no text for it.
QString offsetText(const QString &code)
{
    const QString text = OffsetFlagText(code);
    return text.isEmpty() ? code : text;
}

// Direction code "0" and "1" get words; any other code shows the dash.
QString directionWord(const QString &code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("买");
    if (code == QLatin1String("1"))
        return QStringLiteral("卖");
    return RecordText::dash();
}

} // namespace

// Snapshots the current status of exchanges 0 to 3, so that OnExchangeStatus fires open entries
// only on a later change.
TEleParkedCondition::TEleParkedCondition(ParkedConditionContext context,
                                         MarketSubscriptions &subscriptions)
    : m_context(std::move(context)), m_subscriptions(subscriptions)
{
    // Statuses reported before the store existed are not a change.
    for (int exchange = 0; exchange < 4; ++exchange)
        m_seenStatus[std::size_t(exchange)] = m_context.host.exchangeStatus(exchange);
}

TEleParkedCondition::~TEleParkedCondition() = default;

// Stored atomically and loaded again at every notification, so it can be swapped from another
// thread; pass nullptr to stop notifications.
void TEleParkedCondition::setObserver(ParkedEntryObserver *observer)
{
    m_observer.store(observer);
}

const TEleInstrument &TEleParkedCondition::instruments() const
{
    return m_context.instruments;
}

// Normalises the text through ExchangeText first. SHFE and INE share slot 0, and unknown text
// gives -1, which clockText and the Times slots treat as having no exchange clock.
int TEleParkedCondition::exchangeIndex(const QString &exchangeText) const
{
    const QString code = ExchangeText(exchangeText);
    if (code == QLatin1String("SHFE") || code == QLatin1String("INE"))
        return 0;
    if (code == QLatin1String("DCE"))
        return 1;
    if (code == QLatin1String("CZCE"))
        return 2;
    if (code == QLatin1String("CFFEX"))
        return 3;
    return -1;
}

// Strips the colons from the host's clock, trims it, needs at least six characters, and rebuilds
// HH:mm:ss from the first six. For example, both "093005" and "09:30:05" give "09:30:05", while a
// short clock or a negative index gives empty text.
QString TEleParkedCondition::clockText(int exchange) const
{
    if (exchange < 0)
        return {};
    QString digits = m_context.host.exchangeClock(exchange);
    digits.remove(QLatin1Char(':'));
    digits = digits.trimmed();
    if (digits.size() <= 5)
        return {};
    return digits.mid(0, 2) + QLatin1Char(':') + digits.mid(2, 2) + QLatin1Char(':') +
           digits.mid(4, 2);
}

// The date always comes from the local (or injected) clock; the time comes from the exchange clock
// when it has one, otherwise from local time.
QString TEleParkedCondition::exchangeTime(const QString &exchangeText) const
{
    const QDateTime now = m_context.now ? m_context.now() : QDateTime::currentDateTime();
    QString clock = clockText(exchangeIndex(exchangeText));
    if (clock.isEmpty())
        clock = now.time().toString(QStringLiteral("HH:mm:ss"));
    return now.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + clock;
}

// Empty exchange text maps to index -1, so the local entry is always the local date and time.
// Callers take this snapshot before locking.
TEleParkedCondition::Times TEleParkedCondition::times() const
{
    static const char *const names[] = {"SHFE", "DCE", "CZCE", "CFFEX"};
    Times times;
    for (int exchange = 0; exchange < 4; ++exchange)
        times.exchange[std::size_t(exchange)] =
            exchangeTime(ExchangeText(QString::fromLatin1(names[exchange])));
    times.local = exchangeTime(QString());
    return times;
}

// Rounding the price to the instrument's own format lets entries whose prices read the same share
// one level; the raw price is used if the formatted text is not a number, for example when it is
// empty.
double TEleParkedCondition::levelKey(const ParkedEntry &entry) const
{
    // The level is the condition price as the instrument writes it.
    const QString text =
        instruments().FormatInstrumentPrice(entry.instrument, entry.conditionPrice);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : entry.conditionPrice;
}

void TEleParkedCondition::status(const QString &text, bool error) const
{
    m_context.host.showEventStatus(text, error, true);
}

// --- texts ---

QString TEleParkedCondition::TriggerText(const ParkedEntry &entry) const
{
    // A price entry falls back to fifteen significant digits when the instrument cannot format its
    // condition price.
    switch (entry.kind) {
    case ParkedEntry::PriceCondition: {
        QString price = instruments().FormatInstrumentPrice(entry.instrument, entry.conditionPrice);
        if (price.isEmpty())
            price = QString::number(entry.conditionPrice, 'g', 15);
        return sourceText(entry.priceSource) + QStringLiteral(" 连续") +
               QString::number(entry.tickCount) + QStringLiteral("笔 ") +
               relationText(entry.relation) + QLatin1Char(' ') + price;
    }
    case ParkedEntry::ExchangeOpen:
        return QStringLiteral("交易所开盘时");
    case ParkedEntry::TimeReached:
        return QStringLiteral("时间达到 ") + entry.timeText;
    case ParkedEntry::Manual:
        return QStringLiteral("预埋，手动发出");
    }
    return {};
}

QString TEleParkedCondition::PriceText(const ParkedEntry &entry) const
{
    // A priceType of 0 to 3 names one of four reference prices; any other value shows typedPrice
    // as the price.
    static const char *const listed[] = {"买一价", "卖一价", "涨停价", "跌停价"};
    if (entry.priceType >= 0 && entry.priceType <= 3)
        return QString::fromUtf8(listed[entry.priceType]);
    const QString text = instruments().FormatInstrumentPrice(entry.instrument, entry.typedPrice);
    return text.isEmpty() ? QString::number(entry.typedPrice, 'g', 15) : text;
}

// --- adding and the lists ---

bool TEleParkedCondition::AddLocalEntry(ParkedEntry entry, bool fromFile)
{
    // The kind must be in range, the account and instrument must be non-blank, and the volume must
    // be positive.
    if (entry.kind < ParkedEntry::PriceCondition || entry.kind > ParkedEntry::Manual)
        return false;
    if (entry.account.trimmed().isEmpty() || entry.instrument.trimmed().isEmpty() ||
        entry.volume <= 0)
        return false;
    // A condition price of -1.0 counts as unset; the source must be 0 to 2, the relation 0 or 1,
    // and at least one tick is required.
    if (entry.kind == ParkedEntry::PriceCondition &&
        (entry.conditionPrice == -1.0 || entry.priceSource < 0 || entry.priceSource > 2 ||
         entry.relation < 0 || entry.relation > 1 || entry.tickCount < 1))
        return false;
    if (entry.kind == ParkedEntry::TimeReached && secondsOf(entry.timeText) < 0)
        return false;

    // The exchange looked up from the instrument replaces the given one only when the lookup finds
    // it.
    const QString exchange = ExchangeText(instruments().ExchangeOf(entry.instrument));
    if (!exchange.isEmpty())
        entry.exchange = exchange;
    if (entry.createTime.isEmpty())
        entry.createTime = exchangeTime(entry.exchange);
    // Entries arrive armed unless they carry a status, such as loaded rows; any other status goes
    // straight to m_finished.
    if (entry.status.isEmpty())
        entry.status = armedStatus();
    // Counting always restarts from tickCount, so a reloaded entry does not keep a partial count.
    entry.remainingTicks = entry.tickCount;
    // Empty when the exchange has no clock yet, which makes timeDue fall back to comparing texts.
    if (entry.kind == ParkedEntry::TimeReached)
        entry.armedClock = clockText(exchangeIndex(entry.exchange));

    // the level as the instrument writes its prices, worked out before the lock
    const double level = entry.kind == ParkedEntry::PriceCondition ? levelKey(entry) : 0.0;
    ParkedEntry added;
    std::optional<ArmedChange> armed;
    {
        std::lock_guard lock(m_lock);
        // A positive number not yet taken is kept, and the counter is raised to it; for example,
        // loading 7 while the counter is at 3 keeps 7, and the next new entry gets 8. A duplicate
        // number or 0 gets a fresh one.
        if (entry.number > 0 && !m_byNumber.contains(entry.number))
            m_nextNumber = std::max(m_nextNumber, entry.number);
        else
            entry.number = ++m_nextNumber;
        // m_all owns each entry; the pointers in m_byNumber and in the armed lists point into it,
        // and nothing here removes from m_all.
        m_all.push_back(std::make_unique<ParkedEntry>(std::move(entry)));
        ParkedEntry *kept = m_all.back().get();
        m_byNumber.insert(kept->number, kept);
        if (kept->status == armedStatus())
            arm(kept, level);
        else
            m_finished.push_back(kept);
        // A copy is taken under the lock so the observer is told after the lock is released.
        added = *kept;
        armed = armedChangeLocked();
    }
    // Subscriptions and the observer are told outside m_lock, in that order.
    tellArmed(armed);
    if (ParkedEntryObserver *observer = m_observer.load())
        observer->entryAdded(added);
    // Rows loaded from the file are added silently; only entries added by hand report to the event
    // line.
    if (!fromFile) {
        const QString type =
            added.kind == ParkedEntry::PriceCondition ? localConditionType() : localParkedType();
        status(added.account + QLatin1Char(' ') + type + QStringLiteral("下单成功 ") +
                   added.instrument + QLatin1Char(' ') + directionWord(added.direction) +
                   QLatin1Char(' ') + offsetText(added.offset) + QStringLiteral(" 数量：") +
                   QString::number(added.volume) + QStringLiteral("手 价格：") + PriceText(added) +
                   QStringLiteral(" 触发条件：") + TriggerText(added),
               false);
    }
    return true;
}

// Caller holds m_lock. For example, priceSource 1 with relation 1 goes to list 3. The
// per-instrument armed count covers all six lists, and when it reaches zero the instrument is
// dropped.
void TEleParkedCondition::arm(ParkedEntry *entry, double level)
{
    switch (entry->kind) {
    case ParkedEntry::PriceCondition: {
        InstrumentLists &lists = m_priceLists[entry->instrument];
        lists.lists[std::size_t(entry->priceSource * 2 + entry->relation)]
            .levels[level]
            .entries.push_back(entry);
        ++lists.armed;
        break;
    }
    case ParkedEntry::ExchangeOpen:
        m_openLists[entry->exchange].push_back(entry);
        break;
    case ParkedEntry::TimeReached:
        m_timeLists[entry->exchange][entry->timeText].push_back(entry);
        break;
    case ParkedEntry::Manual:
        m_manual.push_back(entry);
        break;
    }
}

// Caller holds m_lock. The level key is not stored on the entry, so every level of its list is
// searched. A level that empties leaves both levels and counting, and an instrument whose count
// hits zero leaves m_priceLists. Returns false when the entry is not found.
bool TEleParkedCondition::disarm(ParkedEntry *entry)
{
    switch (entry->kind) {
    case ParkedEntry::PriceCondition: {
        const auto lists = m_priceLists.find(entry->instrument);
        if (lists == m_priceLists.end())
            return false;
        PriceList &list = lists->lists[std::size_t(entry->priceSource * 2 + entry->relation)];
        // the entry's own level (its key was worked out when it was armed)
        auto level = list.levels.begin();
        while (level != list.levels.end() && !removeOne(level->second.entries, entry))
            ++level;
        if (level == list.levels.end())
            return false;
        if (level->second.entries.empty()) {
            list.counting.erase(level->first);
            list.levels.erase(level);
        }
        if (--lists->armed == 0)
            m_priceLists.erase(lists);
        return true;
    }
    case ParkedEntry::ExchangeOpen:
        return removeOne(m_openLists[entry->exchange], entry);
    case ParkedEntry::TimeReached: {
        auto &times = m_timeLists[entry->exchange];
        const auto at = times.find(entry->timeText);
        if (at == times.end() || !removeOne(at->second, entry))
            return false;
        if (at->second.empty())
            times.erase(at);
        return true;
    }
    case ParkedEntry::Manual:
        return removeOne(m_manual, entry);
    }
    return false;
}

// Only sets the status, the time and the finished list; the caller must already have taken the
// entry out of its armed list.
void TEleParkedCondition::finish(ParkedEntry *entry, const QString &statusText, const QString &time)
{
    entry->status = statusText;
    entry->triggerTime = time;
    m_finished.push_back(entry);
}

// Counted by status over all entries, not from the armed lists.
int TEleParkedCondition::armedCount() const
{
    std::lock_guard lock(m_lock);
    return int(std::count_if(m_all.begin(), m_all.end(),
                             [](const auto &e) { return e->status == armedStatus(); }));
}

// Returns a copy, so no pointer escapes the lock.
std::optional<ParkedEntry> TEleParkedCondition::entry(std::uint32_t number) const
{
    std::lock_guard lock(m_lock);
    const ParkedEntry *found = m_byNumber.value(number, nullptr);
    if (!found)
        return std::nullopt;
    return *found;
}

// Instruments with at least one armed price entry, sorted.
QStringList TEleParkedCondition::armedInstruments() const
{
    std::lock_guard lock(m_lock);
    QStringList codes = m_priceLists.keys();
    codes.sort();
    return codes;
}

// Caller holds m_lock. Returns a change only when the sorted set of armed instruments differs from
// the last one told, paired with the subscriptions' ticket read at that moment.
std::optional<TEleParkedCondition::ArmedChange> TEleParkedCondition::armedChangeLocked()
{
    QStringList codes = m_priceLists.keys();
    codes.sort();
    if (codes == m_armedTold)
        return std::nullopt;
    m_armedTold = codes;
    return ArmedChange{codes, m_subscriptions.ticket()};
}

// Does nothing for an empty optional.
void TEleParkedCondition::tellArmed(const std::optional<ArmedChange> &change)
{
    if (change)
        m_subscriptions.setOwned(SubscriptionOwner::Armed, change->instruments, change->ticket);
}

// Copies are handed over one at a time, in the order given.
void TEleParkedCondition::tellFinished(const std::vector<ParkedEntry> &finished)
{
    ParkedEntryObserver *observer = m_observer.load();
    if (!observer)
        return;
    for (const ParkedEntry &entry : finished)
        observer->entryFinished(entry);
}

// --- price conditions ---

void TEleParkedCondition::checkList(PriceList &list, bool atLeast, double price,
                                    std::vector<ParkedEntry *> &fired)
{
    // Levels are keyed by price in ascending order. A list with atLeast set is satisfied by levels
    // at or below the price; the other list by levels at or above it. counting holds the levels
    // part-way through a tick count.
    if (list.levels.empty())
        return;
    // Levels part-way through their count that the price has left start again.
    if (!list.counting.empty()) {
        // Example: an atLeast list with levels 100 and 102 counting and a price of 101 resets 102
        // only, since upper_bound(101) starts there.
        auto first = atLeast ? list.counting.upper_bound(price) : list.counting.begin();
        auto last = atLeast ? list.counting.end() : list.counting.lower_bound(price);
        for (auto it = first; it != last;) {
            const auto level = list.levels.find(*it);
            if (level != list.levels.end()) {
                for (ParkedEntry *entry : level->second.entries)
                    entry->remainingTicks = entry->tickCount;
            }
            it = list.counting.erase(it);
        }
    }
    // The price satisfies levels in [begin, upper_bound(price)) when atLeast is set, and in
    // [lower_bound(price), end) otherwise, so a level equal to the price satisfies both.
    auto it = atLeast ? list.levels.begin() : list.levels.lower_bound(price);
    const auto end = atLeast ? list.levels.upper_bound(price) : list.levels.end();
    while (it != end) {
        std::vector<ParkedEntry *> &entries = it->second.entries;
        bool counting = false;
        // Walks backwards so that erasing index i does not skip an entry. With tickCount 3, the
        // entry counts 3 to 2, then 2 to 1, and fires on the third qualifying tick; with tickCount
        // 1 it fires at once.
        for (std::size_t i = entries.size(); i-- > 0;) {
            ParkedEntry *entry = entries[i];
            if (entry->remainingTicks > 1) {
                --entry->remainingTicks;
                counting = true;
            } else {
                fired.push_back(entry);
                entries.erase(entries.begin() + std::ptrdiff_t(i));
            }
        }
        // An emptied level leaves both maps, and the iterator moves on through the erase.
        if (entries.empty()) {
            list.counting.erase(it->first);
            it = list.levels.erase(it);
            continue;
        }
        // Only a level that still has entries partway through their count is marked as counting.
        if (counting)
            list.counting.insert(it->first);
        ++it;
    }
}

void TEleParkedCondition::OnTick(const CThostFtdcDepthMarketDataField &record)
{
    std::vector<ParkedEntry *> fired;
    std::optional<ArmedChange> armed;
    {
        std::lock_guard lock(m_lock);
        if (m_priceLists.isEmpty())
            return;
        // strnlen bounds the read in case the fixed-size ID array has no NUL.
        const auto lists = m_priceLists.find(QString::fromLatin1(
            record.InstrumentID,
            qsizetype(strnlen(record.InstrumentID, sizeof record.InstrumentID))));
        if (lists == m_priceLists.end())
            return;
        // The same record handed over twice is one tick, not two.
        if (lists->hasLastTick && std::memcmp(&lists->lastTick, &record, sizeof record) == 0)
            return;
        lists->lastTick = record;
        lists->hasLastTick = true;

        // Sources 0 to 2 are last, bid and ask; an unusable price skips both lists of that source.
        const double prices[] = {record.LastPrice, record.BidPrice1, record.AskPrice1};
        for (int source = 0; source < 3; ++source) {
            if (!usablePrice(prices[source], source != 0))
                continue;
            // List source*2 is checked with atLeast set and list source*2+1 without, matching
            // arm's index of priceSource*2+relation.
            checkList(lists->lists[std::size_t(source * 2)], true, prices[source], fired);
            checkList(lists->lists[std::size_t(source * 2 + 1)], false, prices[source], fired);
        }
        if (fired.empty())
            return;
        // Dropping an instrument whose count reaches zero also drops its remembered last tick.
        lists->armed -= int(fired.size());
        if (lists->armed <= 0)
            m_priceLists.erase(lists);
        // fired now: nothing else can delete or fire them; the time follows
        for (ParkedEntry *entry : fired)
            finish(entry, firedStatus(), QString());
        armed = armedChangeLocked();
    }
    tellArmed(armed);
    // every fired entry of one tick is of one instrument, so of one exchange
    const QString time = exchangeTime(fired.front()->exchange);
    std::vector<ParkedEntry> finished;
    {
        // A second, short lock sets the time and takes the copies that the observer and fire use.
        std::lock_guard lock(m_lock);
        for (ParkedEntry *entry : fired) {
            entry->triggerTime = time;
            finished.push_back(*entry);
        }
    }
    // The observer hears about every fired entry before any of them is submitted.
    tellFinished(finished);
    for (const ParkedEntry &entry : finished)
        fire(entry);
}

// --- exchange open and time ---

void TEleParkedCondition::OnExchangeStatus()
{
    // read before the lock: the statuses (atomics) and the clocks (their own lock)
    std::array<char, 4> statuses{};
    // The statuses and clocks are read before m_lock is taken.
    for (int exchange = 0; exchange < 4; ++exchange)
        statuses[std::size_t(exchange)] = m_context.host.exchangeStatus(exchange);
    const Times now = times();
    std::vector<ParkedEntry> opened;
    {
        std::lock_guard lock(m_lock);
        for (int exchange = 0; exchange < 4; ++exchange) {
            const char status = statuses[std::size_t(exchange)];
            // The last seen status is updated even when nothing fires, so a repeated report of the
            // same status never fires twice.
            const bool changed = status != m_seenStatus[std::size_t(exchange)];
            m_seenStatus[std::size_t(exchange)] = status;
            // Only a change to '2' or '3' fires open entries.
            if (!changed || !(status == '2' || status == '3'))
                continue;
            // Every key is scanned because different exchange texts can map to one index (SHFE and
            // INE). A fired list is cleared in place, and its key stays in the map.
            for (auto it = m_openLists.begin(); it != m_openLists.end(); ++it) {
                if (exchangeIndex(it.key()) != exchange)
                    continue;
                for (ParkedEntry *entry : *it) {
                    finish(entry, firedStatus(), now.of(exchange));
                    opened.push_back(*entry);
                }
                it->clear();
            }
        }
    }
    tellFinished(opened);
    for (const ParkedEntry &entry : opened)
        fire(entry);
}

void TEleParkedCondition::CheckTimes()
{
    // The clocks are read before the lock, as in OnExchangeStatus.
    std::array<QString, 4> clocks;
    for (int exchange = 0; exchange < 4; ++exchange)
        clocks[std::size_t(exchange)] = clockText(exchange);
    {
        // A cheap check, so that times() is not built when no time entries are armed.
        std::lock_guard lock(m_lock);
        if (m_timeLists.isEmpty())
            return;
    }
    const Times now = times();
    std::vector<ParkedEntry> fired;
    {
        std::lock_guard lock(m_lock);
        for (auto list = m_timeLists.begin(); list != m_timeLists.end(); ++list) {
            const int exchange = exchangeIndex(list.key());
            // Entries whose exchange is unknown or has no clock yet are left armed for a later
            // check.
            if (list->empty() || exchange < 0 || clocks[std::size_t(exchange)].isEmpty())
                continue;
            const QString &clock = clocks[std::size_t(exchange)];
            // The first ten characters are the date part of "yyyy-MM-dd HH:mm:ss".
            const QString date = now.of(exchange).left(10);
            for (auto at = list->begin(); at != list->end();) {
                std::vector<ParkedEntry *> &entries = at->second;
                // i is not advanced after an erase, because the next entry moves into slot i.
                for (std::size_t i = 0; i < entries.size();) {
                    if (!timeDue(*entries[i], clock)) {
                        ++i;
                        continue;
                    }
                    // The trigger time is the snapshot's date plus the exchange clock that made
                    // the entry due.
                    finish(entries[i], firedStatus(), date + QLatin1Char(' ') + clock);
                    fired.push_back(*entries[i]);
                    entries.erase(entries.begin() + std::ptrdiff_t(i));
                }
                // A time key with no entries left is erased, and the iterator moves on through the
                // erase.
                at = entries.empty() ? list->erase(at) : std::next(at);
            }
        }
    }
    tellFinished(fired);
    for (const ParkedEntry &entry : fired)
        fire(entry);
}

// --- firing ---

QString TEleParkedCondition::fire(const ParkedEntry &entry)
{
    // Builds a chase order from the stored entry; an empty message from submitChase means it was
    // accepted, and any other message is shown as an error and returned.
    ChaseIntent intent;
    intent.accountOrGroup = entry.account;
    intent.isGroup = entry.groupFlag;
    intent.instrument = entry.instrument;
    intent.direction = entry.direction;
    intent.offset = entry.offset;
    intent.hedge = entry.hedge;
    intent.volume = entry.volume;
    intent.priceMode = 0;
    intent.priceSource = entry.priceType;
    intent.givenPrice = entry.typedPrice;
    intent.overTicks = entry.overTicks;
    intent.waitSeconds = entry.cancelSeconds;
    intent.maxChaseTicks = entry.repeatDifference;
    intent.limitChase = entry.differenceFlag;
    intent.reorder = entry.repeatFlag;
    intent.armReorder = entry.cancelFlag;
    intent.confirmMode = -1;
    intent.fromPanel = false;
    intent.isMarket = false;
    const QString message = m_context.host.submitChase(intent);
    if (!message.isEmpty())
        status(message, true);
    return message;
}

// --- by hand ---

bool TEleParkedCondition::Delete(std::uint32_t number)
{
    // The times are read before the lock. Returns false for an unknown number or an entry that is
    // no longer armed, so an entry already fired, deleted or expired cannot be deleted again.
    const Times now = times();
    std::vector<ParkedEntry> deleted;
    std::optional<ArmedChange> armed;
    {
        std::lock_guard lock(m_lock);
        ParkedEntry *entry = m_byNumber.value(number, nullptr);
        if (!entry || entry->status != armedStatus())
            return false;
        disarm(entry);
        finish(entry, deletedStatus(), now.of(exchangeIndex(entry->exchange)));
        deleted.push_back(*entry);
        armed = armedChangeLocked();
    }
    tellArmed(armed);
    tellFinished(deleted);
    return true;
}

// Same checks as Delete, but the entry is marked fired and submitted at once. Success is reported
// only when fire returns no message, since fire already shows any failure.
bool TEleParkedCondition::SendNow(std::uint32_t number)
{
    const Times now = times();
    std::vector<ParkedEntry> sent;
    std::optional<ArmedChange> armed;
    {
        std::lock_guard lock(m_lock);
        ParkedEntry *entry = m_byNumber.value(number, nullptr);
        if (!entry || entry->status != armedStatus())
            return false;
        disarm(entry);
        finish(entry, firedStatus(), now.of(exchangeIndex(entry->exchange)));
        sent.push_back(*entry);
        armed = armedChangeLocked();
    }
    tellArmed(armed);
    tellFinished(sent);
    if (fire(sent.front()).isEmpty())
        status(QStringLiteral("预埋条件单发送成功！"), false);
    return true;
}

// Every armed entry is taken out of its list and marked deleted; entries in any other status are
// left as they are.
void TEleParkedCondition::DeleteAll()
{
    const Times now = times();
    std::vector<ParkedEntry> deleted;
    std::optional<ArmedChange> armed;
    {
        std::lock_guard lock(m_lock);
        for (const auto &entry : m_all) {
            if (entry->status != armedStatus())
                continue;
            disarm(entry.get());
            finish(entry.get(), deletedStatus(), now.of(exchangeIndex(entry->exchange)));
            deleted.push_back(*entry);
        }
        armed = armedChangeLocked();
    }
    tellArmed(armed);
    tellFinished(deleted);
}

// Same as DeleteAll, but the entries are marked expired; LoadEntries gives armed rows the same
// status.
void TEleParkedCondition::ExpireAll()
{
    const Times now = times();
    std::vector<ParkedEntry> expired;
    std::optional<ArmedChange> armed;
    {
        std::lock_guard lock(m_lock);
        for (const auto &entry : m_all) {
            if (entry->status != armedStatus())
                continue;
            disarm(entry.get());
            finish(entry.get(), expiredStatus(), now.of(exchangeIndex(entry->exchange)));
            expired.push_back(*entry);
        }
        armed = armedChangeLocked();
    }
    tellArmed(armed);
    tellFinished(expired);
}

// --- the file ---

QString TEleParkedCondition::EntryLine(const ParkedEntry &e)
{
    // The field order must match the indexes ParseEntryLine reads, 0 to 28.
    const QStringList fields = {
        e.account,
        e.instrument,
        e.direction,
        e.offset,
        e.hedge,
        QString::number(e.volume),
        QString::number(e.cancelSeconds),
        QString::number(e.repeatDifference),
        QString::number(e.floatValue),
        QString::number(e.priceType),
        QString::number(e.overTicks),
        doubleField(e.typedPrice),
        doubleField(e.conditionPrice),
        doubleField(e.stopLoss),
        doubleField(e.stopProfit),
        boolField(e.groupFlag),
        boolField(e.cancelFlag),
        boolField(e.repeatFlag),
        boolField(e.differenceFlag),
        QString::number(e.priceSource),
        QString::number(e.tickCount),
        QString::number(e.relation),
        QString::number(e.kind),
        e.timeText,
        QString::number(e.number),
        e.createTime,
        e.status,
        e.triggerTime,
        e.exchange,
    };
    QString line;
    for (const QString &field : fields) {
        QString clean = field;
        // Every '|' is removed from the data so it cannot split a field. Each field, the last one
        // included, is followed by '|', so a line splits into 30 parts.
        clean.remove(QLatin1Char('|'));
        line += clean + QLatin1Char('|');
    }
    return line;
}

bool TEleParkedCondition::ParseEntryLine(const QString &line, ParkedEntry &e)
{
    // Parts beyond the 29th, including the empty one after the trailing '|', are ignored.
    const QStringList f = line.split(QLatin1Char('|'));
    if (f.size() < kFieldCount)
        return false;
    bool ok = true;
    const auto toInt = [&ok](const QString &text) {
        bool good = false;
        const int value = text.trimmed().toInt(&good);
        ok = ok && good;
        return value;
    };
    const auto toDouble = [&ok](const QString &text) {
        bool good = false;
        const double value = text.trimmed().toDouble(&good);
        ok = ok && good && std::isfinite(value);
        return value;
    };
    const auto toBool = [&toInt](const QString &text) { return toInt(text) != 0; };
    // The text fields are cut to fixed lengths on load.
    e.account = f[0].left(40);
    e.instrument = f[1].left(40);
    e.direction = f[2].left(8);
    e.offset = f[3].left(20);
    e.hedge = f[4].left(8);
    e.volume = toInt(f[5]);
    e.cancelSeconds = toInt(f[6]);
    e.repeatDifference = toInt(f[7]);
    e.floatValue = toInt(f[8]);
    e.priceType = toInt(f[9]);
    e.overTicks = toInt(f[10]);
    e.typedPrice = toDouble(f[11]);
    e.conditionPrice = toDouble(f[12]);
    e.stopLoss = toDouble(f[13]);
    e.stopProfit = toDouble(f[14]);
    e.groupFlag = toBool(f[15]);
    e.cancelFlag = toBool(f[16]);
    e.repeatFlag = toBool(f[17]);
    e.differenceFlag = toBool(f[18]);
    e.priceSource = toInt(f[19]);
    e.tickCount = toInt(f[20]);
    e.relation = toInt(f[21]);
    e.kind = toInt(f[22]);
    e.timeText = f[23].left(20);
    bool numberOk = false;
    // Parsed as unsigned on its own; a number of 0 makes AddLocalEntry assign a fresh one.
    e.number = f[24].trimmed().toUInt(&numberOk);
    e.createTime = f[25].left(20);
    e.status = f[26].left(20);
    e.triggerTime = f[27].left(20);
    e.exchange = f[28].left(20);
    return ok && numberOk;
}

// Writes every entry, whatever its status, as row0 to rowN-1 under the lock, then saves after the
// lock is released.
bool TEleParkedCondition::SaveEntries(const QString &fileName) const
{
    IniFile file(fileName);
    {
        std::lock_guard lock(m_lock);
        IniSection &section = file.sectionForWrite(kSection);
        (void)section;
        for (std::size_t i = 0; i < m_all.size(); ++i)
            file.setValue(kSection, QStringLiteral("row") + QString::number(i),
                          EntryLine(*m_all[i]));
    }
    return file.save();
}

void TEleParkedCondition::LoadEntries(const QString &fileName)
{
    IniFile file(fileName);
    // A missing file or a failed load leaves the store unchanged.
    if (!QFile::exists(fileName) || !file.load())
        return;
    const QDate today = (m_context.now ? m_context.now() : QDateTime::currentDateTime()).date();
    bool dropped = false;
    for (const QString &key : file.keys(kSection)) {
        const QString value = file.value(kSection, key);
        // An empty value ends the reading, so later rows are not read.
        if (value.isEmpty())
            break;
        ParkedEntry entry;
        if (!ParseEntryLine(value, entry)) {
            dropped = true; // unreadable: the rewrite leaves it out
            continue;
        }
        // Rows for an account the host does not know are skipped without setting dropped.
        if (!m_context.host.knownTarget(entry.account))
            continue;
        const QString c = entry.createTime;
        // Characters 0-3, 5-6 and 8-9 of createTime are read as the year, month and day.
        const QDate made =
            QDate::fromString(c.mid(0, 4) + c.mid(5, 2) + c.mid(8, 2), QStringLiteral("yyyyMMdd"));
        // Only rows created today are kept; a date that does not parse never equals today, so that
        // row is dropped too.
        if (made != today) {
            dropped = true;
            continue;
        }
        // A row still armed from an earlier session is loaded as expired, so it is shown but never
        // fires.
        if (entry.status == armedStatus())
            entry.status = expiredStatus();
        if (!AddLocalEntry(entry, true))
            dropped = true;
    }
    // The file is rewritten only when a row was dropped or failed to add.
    if (dropped)
        SaveEntries(fileName);
}

} // namespace velmora
