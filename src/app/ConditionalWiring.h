#pragma once

#include "app/Application.h"
#include "conditional/ParkedConditionContext.h"

#include <QObject>

#include <memory>

namespace velmora {

class DeliveryConsumers;
class ParkedConditionConsumer;
class ParkedGridView;
class RecordContext;
class RecordsConsumers;
class TEUserGroupMng;
class TEleParkedCondition;
class TfrmMain;
class actOrder;
class uiCtrlOrderPanel;

// The conditional and parked orders in the running terminal: the store with its ticks and its
// time checks on the core tick thread, the grid "条件预埋", the worker's calls in front of the
// instrument list, the server-condition hook of the orders store, the grid's buttons and menu
// items, the entry window behind the panel's "条件预埋" button and the saved entries.
class ConditionalWiring : public QObject, public ParkedConditionHost
{
public:
    struct Parts
    {
        TfrmMain *window = nullptr;
        RecordContext *records = nullptr;
        RecordsConsumers *consumers = nullptr;
        DeliveryConsumers *next = nullptr; // the consumer the worker's calls go on to
        TEUserGroupMng *groups = nullptr;
        std::function<double(const QString &account, const QString &kind)> fundValue;
    };

    ConditionalWiring(Application::Services &services, Parts parts);
    ~ConditionalWiring() override;

    // The order engine and the panel's fields, made after the store.
    void attachEngine(actOrder *engine, uiCtrlOrderPanel *fields);
    // Opens "条件预埋单设置" for the order prepared in the main panel.
    void openEntryWindow();

    TEleParkedCondition &store() { return *m_store; }
    // Names of the collaborators still missing (empty once fully wired).
    QStringList gaps() const;

    QString submitChase(const ChaseIntent &intent) override;
    void showEventStatus(const QString &text, bool error, bool log) override;
    QString exchangeClock(int exchange) const override;
    char exchangeStatus(int exchange) const override;
    int removeParkedOrder(const QString &account, const QString &parkedOrderId) override;
    int cancelOrder(const QString &account, const QString &orderSysId,
                    const QString &exchangeId) override;
    bool knownTarget(const QString &accountOrGroup) const override;
    bool ownSession() const override;
    bool confirm(const QString &text) override;

private:
    void attachGrid();
    int selectedRecord() const;

    Application::Services &m_services;
    Parts m_parts;
    // The window's event line: posted to the GUI thread when called from another.
    std::function<void(const QString &text, bool error, bool log)> m_eventLine;
    actOrder *m_engine = nullptr;
    uiCtrlOrderPanel *m_fields = nullptr;
    std::unique_ptr<TEleParkedCondition> m_store;
    std::unique_ptr<ParkedGridView> m_view;
    std::unique_ptr<ParkedConditionConsumer> m_consumer;
    int m_timeChecks = 0; // the core loop's repetition of CheckTimes
    bool m_onTicks = false;
    QString m_file;
};

} // namespace velmora
