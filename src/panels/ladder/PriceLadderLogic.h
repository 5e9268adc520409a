#pragma once

#include "gateway/ThostRecords.h"
#include "orders/OrderIntent.h"
#include "orders/cancel/CancelRow.h"
#include "panels/ladder/PriceLadderModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

// What the price ladder does: it follows the active order panel's instrument, target and
// volume, keeps its band of prices around the market (centred at the start, on request, and
// when the last price leaves the shown rows, but never while the pointer is over it), sums the
// target's own working orders per price, and turns a click into an order through the order
// engine or into cancels through the cancel jobs. GUI thread.
class PriceLadderLogic : public QObject
{
    Q_OBJECT

public:
    // The order panel's fields the ladder follows.
    struct Target
    {
        QString instrument;     // as typed; the instrument store gives its code
        QString accountOrGroup; // an account, or a group when isGroup (the batch box)
        bool isGroup = false;
        int volume = 0;
        QString offset; // "0", "1", "3"
        QString hedge;  // "1", "2", "3"
        bool operator==(const Target &) const = default;
    };

    struct Services
    {
        // The instrument store's code of a typed instrument; empty for an unknown one.
        std::function<QString(const QString &text)> instrumentCode;
        std::function<double(const QString &code)> priceTick;
        std::function<int(const QString &code)> priceDecimals;
        // The library's latest record of the instrument, or null.
        std::function<std::optional<CThostFtdcDepthMarketDataField>(const QString &code)>
            lastRecord;
        // The members of a group; none for an unknown group.
        std::function<std::optional<QStringList>(const QString &group)> groupMembers;
        // The confirmation mode of an order (negative: none).
        std::function<int()> confirmMode;
        // The order engine's SubmitOrder; the cancel jobs for a list of pending orders.
        std::function<void(const OrderIntent &intent)> submit;
        std::function<void(const QList<CancelRow> &orders)> cancel;
    };

    enum class ClickKind { Nothing, Order, Cancel };
    struct Click
    {
        ClickKind kind = ClickKind::Nothing;
        OrderIntent intent;      // ClickKind::Order
        QList<CancelRow> orders; // ClickKind::Cancel
    };

    // Rows above and below the centre of the band.
    static constexpr int HalfRows = 100;

    explicit PriceLadderLogic(Services services, QObject *parent = nullptr);

    PriceLadderModel *model() { return &m_model; }
    const PriceLadderModel *model() const { return &m_model; }

    // Called with the panel's fields whenever they may have changed; a new instrument starts
    // the ladder afresh from the library's latest record.
    void setTarget(const Target &target);
    const Target &target() const { return m_target; }
    // The instrument shown (the store's code), empty for none.
    QString instrument() const { return m_code; }
    QStringList targetAccounts() const;

    // Every market-data record (the ladder's instrument is picked out).
    void applyTick(const CThostFtdcDepthMarketDataField &record);
    // The pending-orders grid's rows (every account and instrument).
    void setPendingRows(QList<CancelRow> rows);

    // The view's state: the pointer over the rows, the rows in sight.
    void setPointerOver(bool over) { m_pointerOver = over; }
    bool pointerOver() const { return m_pointerOver; }
    void setVisibleRows(int first, int last);
    // Centres the band and the view on the last price (the middle of the best prices before
    // the first trade); nothing without a market.
    void centre();

    // A click on a cell: the bid column buys at the row's price, the ask column sells, an own
    // orders cell cancels those orders. Rows outside the day's limits do nothing.
    Click click(int row, int column);

    // The ladder's view of a market-data record, in ticks of the current instrument.
    LadderQuote quoteOf(const CThostFtdcDepthMarketDataField &record) const;

signals:
    // The view should bring this row to its middle.
    void centreRequested(int row);
    // A new instrument code (empty: none).
    void instrumentChanged(const QString &code);

private:
    bool isOwn(const CancelRow &row, const QStringList &accounts) const;
    void refreshOwnOrders();
    void follow();

    Services m_services;
    PriceLadderModel m_model;
    Target m_target;
    QString m_code;
    QByteArray m_codeBytes;
    bool m_needsCentre = false;
    bool m_pointerOver = false;
    int m_firstVisible = -1;
    int m_lastVisible = -1;
    QList<CancelRow> m_pending;
    QList<CancelRow> m_own; // the target's pending orders of the instrument
};

} // namespace velmora
