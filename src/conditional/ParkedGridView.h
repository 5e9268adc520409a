#pragma once

#include "conditional/ParkedEntryObserver.h"
#include "gateway/ThostRecords.h"

#include <QObject>
#include <QString>

#include <QVariant>
#include <optional>

#include <mutex>
#include <utility>
#include <vector>

namespace velmora {

class RecordTableModel;
class TEleParkedCondition;
struct ParkedConditionContext;

// The grid "条件预埋": the store's local entries (told by the store on any thread, written
// here on the GUI thread), the mirrors of the broker's conditional and parked orders, and the
// grid's buttons (删除, 全删, 立即发送), which act on the row the operator selected.
//
// Threads: the grid is written on the view's thread (the GUI thread) only; a change told on
// another thread is posted there. OnServerConditionalOrder runs on the session worker and only
// stages; ApplyServerConditions and OnParkedOrder run inside the grid's update bracket.
class ParkedGridView : public QObject, public ParkedEntryObserver
{
public:
    // Registers itself as the store's observer until destroyed.
    ParkedGridView(TEleParkedCondition &store, RecordTableModel &grid, QObject *parent = nullptr);
    ~ParkedGridView() override;

    RecordTableModel &model() const { return m_grid; }

    void entryAdded(const ParkedEntry &entry) override;
    void entryFinished(const ParkedEntry &entry) override;

    // Worker: an order record with a contingent condition other than "immediate".
    void OnServerConditionalOrder(const QString &account, const CThostFtdcOrderField &order);
    // GUI, inside the grid's update: the staged mirror rows, in arrival order.
    void ApplyServerConditions();
    // GUI, inside the grid's update: one parked-order reply or push.
    void OnParkedOrder(const MessageEnvelope *envelope, const QString &account);

    // The buttons, by the record index of the selected row (-1 none).
    void DeleteSelected(int record);
    void DeleteAll();
    void SendNow(int record);

    static QString ServerTriggerText(char contingentCondition, double stopPrice);
    static QString localKey(std::uint32_t number);

private:
    struct StagedServerRow
    {
        QString key;
        QString status;
        std::vector<std::pair<QString, QVariant>> cells;
        QString message;
    };

    const ParkedConditionContext &context() const;
    void writeRow(const ParkedEntry &entry);
    void writeStatus(const ParkedEntry &entry);
    void status(const QString &text, bool error) const;
    // The status of a chosen row that is neither deleted nor fired; otherwise the event line
    // says why (noRowText: no row chosen) and there is none.
    std::optional<QString> openRowStatus(int record, const QString &noRowText) const;

    TEleParkedCondition &m_store;
    RecordTableModel &m_grid;
    std::mutex m_stagedLock; // leaf
    std::vector<StagedServerRow> m_staged;
};

} // namespace velmora
