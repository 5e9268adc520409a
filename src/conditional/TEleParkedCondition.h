#pragma once

#include "conditional/ParkedConditionContext.h"
#include "conditional/ParkedEntry.h"
#include "conditional/ParkedEntryObserver.h"
#include "core/TickIntake.h"
#include "gateway/ThostRecords.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace velmora {

class MarketSubscriptions;
class TEleInstrument;

// The local conditional and parked entries: armed by price level, exchange open, a clock time
// or by hand, and fired from here (the grid "条件预埋" that lists them, with the broker's own
// conditional and parked orders, is ParkedGridView).
//
// Price conditions are checked on every tick (OnTick, the core tick thread), exchange open on
// a status change (OnExchangeStatus, the session worker), times by CheckTimes (the core tick
// thread's timer) and by hand (SendNow, the GUI thread). A fired entry goes out on the thread
// that fired it (the order engine's armed path never waits for the GUI thread). The
// instruments of armed price entries are the subscriptions' owner Armed, so their ticks come
// whether or not anything else shows them.
//
// Threads: any; one lock guards the lists. Nothing is sent, no clock read and no observer
// told while it is held.
class TEleParkedCondition : public TickConsumer
{
public:
    // Type texts of the grid's "类型" column.
    static QString localConditionType() { return QStringLiteral("条件单(本地)"); }
    static QString localParkedType() { return QStringLiteral("预埋单(本地)"); }
    static QString serverConditionType() { return QStringLiteral("条件单(服务器)"); }
    static QString serverParkedType() { return QStringLiteral("预埋单(服务器)"); }
    static QString armedStatus() { return QStringLiteral("未触发"); }
    static QString firedStatus() { return QStringLiteral("已触发"); }
    static QString deletedStatus() { return QStringLiteral("已删除"); }
    static QString expiredStatus() { return QStringLiteral("已失效"); }

    TEleParkedCondition(ParkedConditionContext context, MarketSubscriptions &subscriptions);
    ~TEleParkedCondition() override;
    TEleParkedCondition(const TEleParkedCondition &) = delete;
    TEleParkedCondition &operator=(const TEleParkedCondition &) = delete;

    const ParkedConditionContext &context() const { return m_context; }
    // The grid that shows the entries (one at a time; null: none).
    void setObserver(ParkedEntryObserver *observer);

    // Adds one entry (the entry window, once per account, and the file loader). The entry's
    // number, create time and status are kept when given (number > 0, texts not empty).
    // False when refused (unknown kind, a price entry without a condition price).
    bool AddLocalEntry(ParkedEntry entry, bool fromFile = false);

    // Every market-data record, in arrival order.
    void OnTick(const CThostFtdcDepthMarketDataField &record);
    void onTick(const CThostFtdcDepthMarketDataField &record) override { OnTick(record); }
    // The exchange statuses changed: the exchange-open entries of an exchange that went into
    // continuous trading fire.
    void OnExchangeStatus();
    // Fires the time entries whose time has come (clocks read once per call).
    void CheckTimes();

    // By hand: an armed entry is deleted / sent now; false when the number names no armed
    // entry.
    bool Delete(std::uint32_t number);
    bool SendNow(std::uint32_t number);
    // Every armed entry is deleted.
    void DeleteAll();
    // After a trading connection was lost: every armed entry expires.
    void ExpireAll();

    // "LocalParkedCondition.ini".
    bool SaveEntries(const QString &fileName) const;
    void LoadEntries(const QString &fileName);

    // Texts of one entry, as the grid shows them.
    QString TriggerText(const ParkedEntry &entry) const;
    QString PriceText(const ParkedEntry &entry) const;
    static QString EntryLine(const ParkedEntry &entry);
    static bool ParseEntryLine(const QString &line, ParkedEntry &entry);

    // Armed local entries (for tests and the status).
    int armedCount() const;
    // A copy of an entry; nothing for an unknown number.
    std::optional<ParkedEntry> entry(std::uint32_t number) const;
    // The instruments of the armed price entries (sorted).
    QStringList armedInstruments() const;

private:
    struct Level
    {
        std::vector<ParkedEntry *> entries;
    };
    // One of the six lists of an instrument; `counting` holds the levels whose entries are
    // part-way through their consecutive ticks, so a tick that moves away from a level
    // resets only those instead of every level.
    struct PriceList
    {
        std::map<double, Level> levels;
        std::set<double> counting;
    };
    struct InstrumentLists
    {
        std::array<PriceList, 6> lists;
        int armed = 0;
        bool hasLastTick = false;
        CThostFtdcDepthMarketDataField lastTick{};
    };
    // The exchanges' times "yyyy-MM-dd HH:MM:SS", read before the lock is taken.
    struct Times
    {
        std::array<QString, 4> exchange;
        QString local;
        const QString &of(int index) const { return index < 0 ? local : exchange[index]; }
    };

    const TEleInstrument &instruments() const;
    int exchangeIndex(const QString &exchangeText) const;
    QString clockText(int exchange) const; // "HH:MM:SS", empty when not usable
    QString exchangeTime(const QString &exchangeText) const;
    Times times() const;
    double levelKey(const ParkedEntry &entry) const;

    void arm(ParkedEntry *entry, double level);
    bool disarm(ParkedEntry *entry);
    void finish(ParkedEntry *entry, const QString &status, const QString &time);
    void checkList(PriceList &list, bool atLeast, double price, std::vector<ParkedEntry *> &fired);

    // Sends one entry (status already "已触发"); the engine's message in error style.
    QString fire(const ParkedEntry &entry);
    void status(const QString &text, bool error) const;
    // Under the lock: the armed instruments when they changed since last told, with their
    // ticket; told to the subscriptions after the lock.
    struct ArmedChange
    {
        QStringList instruments;
        std::uint64_t ticket = 0;
    };
    std::optional<ArmedChange> armedChangeLocked();
    void tellArmed(const std::optional<ArmedChange> &change);
    void tellFinished(const std::vector<ParkedEntry> &finished);

    ParkedConditionContext m_context;
    MarketSubscriptions &m_subscriptions;
    std::atomic<ParkedEntryObserver *> m_observer{nullptr};

    mutable std::mutex m_lock;
    std::uint32_t m_nextNumber = 0;
    QHash<QString, InstrumentLists> m_priceLists;
    QHash<QString, std::vector<ParkedEntry *>> m_openLists;
    QHash<QString, std::map<QString, std::vector<ParkedEntry *>>> m_timeLists;
    std::vector<ParkedEntry *> m_manual;
    std::vector<ParkedEntry *> m_finished;
    std::vector<std::unique_ptr<ParkedEntry>> m_all;
    QHash<std::uint32_t, ParkedEntry *> m_byNumber;
    std::array<char, 4> m_seenStatus{'\0', '\0', '\0', '\0'};
    QStringList m_armedTold; // the armed instruments last told to the subscriptions
};

} // namespace velmora
