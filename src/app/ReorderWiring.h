#pragma once

#include "orders/OverPriceTable.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmora {

class Prompter;
class RequestRoad;
class SettingsStore;
class TAccountlist;
class TThostControl;
struct ChaseTemplate;
struct RecordHooks;

// Over-price and the automatic re-order in the running terminal: the over-price table with its
// settings file and dialog, and the re-order manager (started with the plug-in host) attached
// to the trading library, the accounts' sessions and the event line. A child of the main
// window; the manager is detached when it goes.
class ReorderWiring : public QObject
{
public:
    using EventLine = std::function<void(const QString &text, bool error, bool log)>;

    ReorderWiring(TThostControl &control, RequestRoad &road, const TAccountlist &accounts,
                  SettingsStore &store, Prompter &prompter, EventLine eventLine, QObject *parent);
    ~ReorderWiring() override;

    OverPriceTable &overPrice() { return m_overPrice; }
    // The engine's over-price lookup and its hand-over of chase orders.
    int overPriceTicks(const QString &instrument, char direction, int range) const;
    static void recordChaseOrder(const ChaseTemplate &chase, const QString &account, int orderRef);
    // Every ordinary order record reaches the manager before the grids.
    void hookInto(RecordHooks &hooks);
    // The main menu's "品种超价设置(&C)" (an action named mnuSetOverPrice below `menuPlace`).
    void attachOverPriceItem(QWidget *menuPlace, QWidget *dialogParent);
    // The dialog, modal.
    void EditOverPrice(QWidget *parent);

    // Started by the plug-in host and attached here.
    static bool managerRunning();

private:
    TThostControl &m_control;
    const TAccountlist &m_accounts;
    SettingsStore &m_store;
    Prompter &m_prompter;
    OverPriceTable m_overPrice;
};

} // namespace velmora
