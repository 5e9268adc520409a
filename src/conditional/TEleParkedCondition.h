#pragma once

#include "conditional/ParkedConditionContext.h"
#include "conditional/ParkedEntry.h"
#include "gateway/ThostRecords.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace velmora {

class RecordTableModel;
class TEleInstrument;
struct DeliveryItem;

// Local and server conditional and parked orders, and the grid "条件预埋" that lists them.
//
// Local entries are watched here: price conditions on every tick (OnTick), exchange open
// (OnExchangeStatus), a clock time (CheckTimes, from the watcher ThdParked) and by hand
// (SendNow). Server entries are only mirrored from the broker's records.
//
// Threads: the grid is written on the GUI thread only. OnTick, the buttons, ApplyServerConditions,
// OnParkedOrder and ExpireAll run there; OnServerConditionalOrder and OnExchangeStatus run on
// the session worker and only stage; CheckTimes runs on the watcher and posts what fired to
// the GUI thread. One lock guards the lists; nothing is sent while it is held, so a message
// box opened by the engine (a nested event loop, more ticks) finds the lists consistent.
class TEleParkedCondition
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

    explicit TEleParkedCondition(ParkedConditionContext context);
    ~TEleParkedCondition();
    TEleParkedCondition(const TEleParkedCondition &) = delete;
    TEleParkedCondition &operator=(const TEleParkedCondition &) = delete;

    void bindModel(RecordTableModel *grid) { m_grid = grid; }
    RecordTableModel *model() const { return m_grid; }
    const ParkedConditionContext &context() const { return m_context; }

    // Adds one entry (the entry window, once per account, and the file loader). The entry's
    // number, create time and status are kept when given (number > 0, texts not empty).
    // False when refused (unknown kind, a price entry without a condition price).
    bool AddLocalEntry(ParkedEntry entry, bool fromFile = false);

    // GUI thread, every market-data record, after the quote board.
    void OnTick(const CThostFtdcDepthMarketDataField &record);
    // Worker: the exchange statuses changed; exchange-open entries of an exchange that went
    // into continuous trading are taken out and fired in the next ApplyServerConditions.
    void OnExchangeStatus();
    // Worker: an order record with a contingent condition other than "immediate".
    void OnServerConditionalOrder(const QString &account, const CThostFtdcOrderField &order);
    // GUI, inside the grid's update: staged mirror rows, then the exchange-open entries.
    void ApplyServerConditions();
    // GUI, inside the grid's update: one parked-order reply or push.
    void OnParkedOrder(const MessageEnvelope *envelope, const QString &account);
    // Watcher: fires the time entries whose time has come (clocks read once per call).
    void CheckTimes();

    // The buttons, by the record index of the selected row (-1 none).
    void DeleteSelected(int record);
    void DeleteAll();
    void SendNow(int record);
    // GUI, after a trading connection was lost: every armed local entry expires.
    void ExpireAll();

    // "LocalParkedCondition.ini".
    bool SaveEntries(const QString &fileName) const;
    void LoadEntries(const QString &fileName);

    // Texts of one entry, as the grid shows them.
    QString TriggerText(const ParkedEntry &entry) const;
    QString PriceText(const ParkedEntry &entry) const;
    static QString ServerTriggerText(char contingentCondition, double stopPrice);
    static QString EntryLine(const ParkedEntry &entry);
    static bool ParseEntryLine(const QString &line, ParkedEntry &entry);

    // Armed local entries (for tests and the status).
    int armedCount() const;
    const ParkedEntry *entry(std::uint32_t number) const;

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
    struct StagedServerRow
    {
        QString key;
        QString account;
        QString number;
        QString exchange;
        QString status;
        std::vector<std::pair<QString, QVariant>> cells;
        QString message;
    };

    const TEleInstrument &instruments() const;
    int exchangeIndex(const QString &exchangeText) const;
    QString clockText(int exchange) const; // "HH:MM:SS", empty when not usable
    QString exchangeTime(const QString &exchangeText) const;
    double levelKey(const ParkedEntry &entry) const;

    void arm(ParkedEntry *entry);
    bool disarm(ParkedEntry *entry);
    void finish(ParkedEntry *entry, const QString &status, const QString &time);
    void checkList(PriceList &list, bool atLeast, double price, std::vector<ParkedEntry *> &fired);

    // Sends one entry (status already "已触发"); the engine's message in error style.
    QString fire(const ParkedEntry &entry);
    void writeRow(const ParkedEntry &entry);
    void writeStatus(const ParkedEntry &entry);
    int recordOfKey(const QString &key) const;
    void status(const QString &text, bool error) const;
    static QString localKey(std::uint32_t number);

    ParkedConditionContext m_context;
    RecordTableModel *m_grid = nullptr;

    mutable std::mutex m_lock;
    std::uint32_t m_nextNumber = 0;
    QHash<QString, InstrumentLists> m_priceLists;
    QHash<QString, std::vector<ParkedEntry *>> m_openLists;
    QHash<QString, std::map<QString, std::vector<ParkedEntry *>>> m_timeLists;
    std::vector<ParkedEntry *> m_manual;
    std::vector<ParkedEntry *> m_finished;
    std::vector<std::unique_ptr<ParkedEntry>> m_all;
    QHash<std::uint32_t, ParkedEntry *> m_byNumber;
    std::vector<StagedServerRow> m_staged;
    std::vector<ParkedEntry *> m_refresh; // fired by exchange open, to be sent and shown
    std::array<char, 4> m_seenStatus{'\0', '\0', '\0', '\0'};
};

} // namespace velmora
