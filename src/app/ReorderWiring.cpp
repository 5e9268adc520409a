/*
 * Wires the over-price table and the re-order manager into the terminal. The constructor registers
 * the table's load and save with the settings store under the OverPrice step. If a manager
 * instance exists, it then hands it a set of service callbacks built from the trading library, the
 * instrument table, the account list, a steady clock and the event line. The destructor detaches
 * the manager again. hookInto routes chase-order status records to it, and attachOverPriceItem
 * binds the menu action that opens the modal table editor.
 */
#include "app/ReorderWiring.h"

#include "config/SettingsStore.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "orders/ChaseTemplate.h"
#include "orders/TReOrderManager.h"
#include "orders/ui/TfrmOverPrice.h"
#include "records/RecordHooks.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"

#include <QMenu>

#include <chrono>
#include <stdexcept>

namespace velmora {

ReorderWiring::ReorderWiring(TThostControl &control, RequestRoad &road,
                             const TAccountlist &accounts, SettingsStore &store, Prompter &prompter,
                             EventLine eventLine, QObject *parent)
    : QObject(parent), m_control(control), m_accounts(accounts), m_store(store),
      m_prompter(prompter)
{
    // The table's file lives in the home folder's ini location under OverPriceTable::FileName, and
    // the loader and saver both capture this same path.
    const QString file = store.home().iniFile(QString::fromLatin1(OverPriceTable::FileName));
    store.setLoader(SettingsStep::OverPrice, [this, file] { m_overPrice.Load(file); });
    store.setSaver(SettingsStep::OverPrice, [this, file] {
        // A failed save is turned into an exception so that whoever runs this saver sees the
        // OverPrice step fail instead of losing it silently.
        if (!m_overPrice.Save(file))
            throw std::runtime_error("OverPrice.ini not written");
    });

    std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance();
    // With no manager instance, the services are never attached, but the table, its settings file
    // and its dialog still work.
    if (!manager)
        return;
    TReOrderManager::Services services;
    // The callbacks hold plain pointers to the library and the account list, so both must outlive
    // the attachment, which the destructor's detach ends.
    TThostControl *library = &control;
    const TAccountlist *list = &accounts;
    services.road = &road;
    services.marketPrice = [library](const QString &instrument, char side) {
        return library->getPriceFromMarketData(instrument, side);
    };
    services.priceTick = [](const QString &instrument) {
        return TEleInstrument::instance().PriceTick(instrument);
    };
    services.priceIsRight = [library](const QString &instrument, double price) {
        return library->PriceIsRight(instrument, price);
    };
    // The session numbers are atomics: safe from the worker.
    services.session = [list](const QString &id, int &front, int &session) {
        // An unknown or logged-out account gives false and leaves front and session as the caller
        // passed them.
        const TAccount *account = list->find(id);
        if (!account || !account->isLoggedIn())
            return false;
        front = account->frontId();
        session = account->sessionId();
        return true;
    };
    // The time comes from steady_clock, so it only measures intervals and does not jump when the
    // wall clock is changed.
    services.nowMs = [] {
        return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
    };
    // Status texts are always sent as errors and logged; with an empty event line they are
    // dropped.
    services.status = [eventLine](const QString &text) {
        if (eventLine)
            eventLine(text, true, true);
    };
    manager->attach(std::move(services));
}

ReorderWiring::~ReorderWiring()
{
    if (std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance())
        manager->detach();
}

bool ReorderWiring::managerRunning()
{
    const std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance();
    // True only when an instance exists and reports itself attached, so it stays false if the
    // constructor returned early.
    return manager && manager->attached();
}

int ReorderWiring::overPriceTicks(const QString &instrument, char direction, int range) const
{
    // The instrument's product comes from the instrument table and is passed along with the
    // instrument itself.
    return m_overPrice.Ticks(instrument, TEleInstrument::instance().ProductOf(instrument),
                             direction, range);
}

void ReorderWiring::recordChaseOrder(const ChaseTemplate &chase, const QString &account,
                                     int orderRef)
{
    if (std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance())
        manager->RecordChaseOrder(chase, account, orderRef);
}

void ReorderWiring::hookInto(RecordHooks &hooks)
{
    // The instance is fetched on every record, so records arriving after the manager is gone are
    // ignored.
    hooks.chaseOrderStatus = [](const QString &account, const CThostFtdcOrderField &order) {
        if (std::shared_ptr<TReOrderManager> manager = TReOrderManager::instance())
            manager->OnChaseOrderStatus(account, order);
    };
}

void ReorderWiring::attachOverPriceItem(QWidget *menuPlace, QWidget *dialogParent)
{
    QAction *item = menuPlace->findChild<QAction *>(QStringLiteral("mnuSetOverPrice"));
    // The assert only acts in debug builds; in release a missing action takes the early return and
    // the item stays as it was.
    Q_ASSERT(item); // the main menu is attached first
    if (!item)
        return;
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this, dialogParent] { EditOverPrice(dialogParent); });
}

void ReorderWiring::EditOverPrice(QWidget *parent)
{
    // The dialog gets the table together with a function that maps a typed code to the instrument
    // table's canonical code.
    TfrmOverPrice dialog(
        m_overPrice,
        [](const QString &code) { return TEleInstrument::instance().CanonicalCode(code); },
        m_prompter, parent);
    dialog.exec();
}

} // namespace velmora
