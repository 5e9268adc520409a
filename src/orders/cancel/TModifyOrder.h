#pragma once

#include "core/road/RequestRoad.h"
#include "orders/cancel/CancelContext.h"
#include "orders/cancel/CancelRow.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace velmora {

// Modify in place (改单): cancels a working order and, once the cancel is confirmed by the
// orders store, enters the new order. Nothing waits on the GUI thread: the new order is sent
// from OnCancelConfirmed (session worker thread) through the pre-trade limits (nobody is asked:
// a limit that would ask refuses it); a refused cancel or new order is told on the event line.
// While the screen is locked a modify is refused before its question; a new order whose cancel
// was sent before the lock still goes.
class TModifyOrder
{
public:
    // The edited cell: its number is the one the main window's message carries.
    enum class EditColumn { Price = 1, Volume = 2 };
    enum class Result {
        Ignored,    // unknown account, unreadable row
        Refused,    // a check failed or the screen is locked: the operator was told
        Declined,   // the operator said Cancel
        CancelSent, // waiting for the cancel's confirmation
        SendFailed, // the cancel request was not accepted: nothing else is sent
    };

    struct Request
    {
        QString account;
        QString orderNumber;
        QString exchangeCode;
        char direction = '0';
        QString hedge;  // hedge flag code
        QString offset; // offset flag code
        QString instrument;
        EditColumn edited = EditColumn::Price;
        int volume = 0;
        double price = 0;
    };

    TModifyOrder(CancelContext &context, RequestRoad &road);

    // Spin-editor step of the price column: the tick, or 1 for a tick below 1e-6.
    static double PriceStep(double priceTick);
    // Only orders still working, and only when ChangeOrder is on, may be edited.
    static bool CanEdit(const QString &status);
    // The new order for an edited row: the edited value, the row's other value unchanged (the
    // remaining volume for a price edit). nullopt when a text maps to no code.
    static std::optional<Request> FromRow(const CancelRow &row, EditColumn column, double value);

    Result ModifyOrder(const Request &request);
    // Several orders moved together (a group's orders at one price): each is checked, the
    // question is asked once, then each is modified. CancelSent when every cancel went out.
    Result ModifyOrders(const QList<Request> &requests,
                        RequestOrigin origin = RequestOrigin::ModifyEditor);
    // The orders store saw the cancel confirmed / refused (any thread).
    void OnCancelConfirmed(const QString &cancelKey);
    void OnCancelRefused(const QString &cancelKey, const QString &reason);
    bool isWaiting(const QString &cancelKey) const;

private:
    void event(const QString &text, bool error) const;
    Result send(const Request &request, RequestOrigin origin);

    CancelContext &m_context;
    RequestRoad &m_road;
    mutable std::mutex m_lock;
    QHash<QString, Request> m_waiting; // by cancel key
};

} // namespace velmora
