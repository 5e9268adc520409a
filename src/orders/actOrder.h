#pragma once

#include "core/road/RequestRoad.h"
#include "orders/ChaseIntent.h"
#include "orders/GroupVolumeList.h"
#include "orders/OrderEngineContext.h"
#include "orders/OrderIntent.h"
#include "orders/OrderSettings.h"
#include "orders/ProductVolumeTable.h"
#include "orders/TOrderItem.h"
#include "records/TEUserGroupMng.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <stop_token>

namespace velmora {

class TEleInstrument;
class TUserGroupItem;

// The order engine: where a new order of the panels, hot keys, double clicks, the ladder and
// the conditional orders is made. It validates an order intention field by field, fans a group
// order out into one request per member account, asks for confirmation, splits when configured
// and sends every request along the request road (lock, limits, pieces, library, audit),
// gathering the per-account failures into one information box.
//
// Owns the default volume tables (product and group). Lives on the GUI thread. An order armed
// before (a local conditional order firing, SubmitChaseOrder) runs on the thread it fires on
// and never waits for the GUI thread: off the GUI thread it reads the order settings and the
// account groups as the GUI thread last published them (publishFacts()), the funds from the
// thread-safe fund source, and posts its failure box. Every call keeps its own request list
// and chase template; nothing is shared between submissions but the last error.
class actOrder : public QObject
{
    Q_OBJECT

public:
    // Validation codes: the first failing check of SubmitOrder.
    enum ErrorCode : int {
        NoError = 0,
        GroupMissing = 1,
        ReferFundZero = 2,
        ReferRatioInvalid = 3,
        AccountMissing = 4,
        BadInstrument = 101,
        BadDirection = 201,
        BadOffset = 301,
        BadVolume = 401,
        OverVolumeLimit = 402,
        MarketOnShfe = 501,
        PriceOutOfLimits = 502,
        ParkedFollowPrice = 503,
        ConditionalFollowPrice = 504,
        BadHedge = 601,
        BadCondition = 701,
        NothingToClose = 702,
        NothingToCloseToday = 703,
        // Not a validation code: a call from another thread whose stop was requested before
        // the GUI thread took it (or whose application was gone). Nothing was sent.
        Abandoned = -1,
        // Not a validation code: the screen is locked and the operator started it. Nothing was
        // sent.
        ScreenLocked = -2,
    };
    // Callers of the quick entries (also their confirmation dialog modes).
    enum Source { HotKey = 4, QuoteDoubleClick = 10, PositionDoubleClick = 11 };
    // Situations of the over-price table.
    enum OverPriceRange {
        RangeFastOrder = 0,
        RangeQuoteDoubleClick = 1,
        RangePositionDoubleClick = 2,
        RangeQuoteFill = 3,
        RangePositionFill = 4,
        RangeFollowPrice = 5,
    };

    struct Result
    {
        // Empty on success or after the operator refused; else the first validation message.
        QString message;
        int code = NoError;
    };

    actOrder(OrderEngineContext context, RequestRoad &road, QObject *parent = nullptr);

    OrderEngineContext &context() { return m_context; }
    RequestRoad &road() { return m_road; }

    // While the screen is locked the operator's own orders are refused (before any question);
    // orders armed before the lock (SubmitChaseOrder) still go.
    static constexpr const char *ScreenLockedText = RequestRoad::LockedText;
    ProductVolumeTable &productVolumes() { return m_productVolumes; }
    const ProductVolumeTable &productVolumes() const { return m_productVolumes; }
    GroupVolumeList &groupVolumes() { return m_groupVolumes; }
    const GroupVolumeList &groupVolumes() const { return m_groupVolumes; }

    // --- Entry points ---
    // The full validation, fan-out, confirmation, split and send. Per-account send failures
    // are not returned: they are shown in one information box. From another thread, `stop` is
    // that thread's own stop request: see Abandoned.
    Result SubmitOrder(const OrderIntent &intent, std::stop_token stop = {});
    // Local conditional orders: the price from the market at send time, then as SubmitOrder,
    // unattended (a limit that would ask refuses); with armReorder the orders sent are handed
    // to the re-order manager. Any thread; never waits for the GUI thread.
    Result SubmitChaseOrder(const ChaseIntent &intent);
    // GUI thread: what an order firing on another thread reads from now on (the settings and
    // the account groups). Called after every change of either.
    void publishFacts();
    // Hot key (source 4) and quote double click (10): default volumes and automatic offsets
    // per account; the panel's batch box says whether the text is a group. Problems are shown
    // in information boxes.
    void SubmitQuickOrder(const QString &accountOrGroup, const QString &instrument,
                          const QString &direction, const QString &offsetOrEmpty, int source,
                          bool confirm, double price);
    // Position double click (source 11): one account, its default close volume.
    void SubmitQuickClose(const QString &account, const QString &instrument,
                          const QString &direction, const QString &offset, int source, bool confirm,
                          double price, const QString &hedge);
    // The code of the last failed validation of SubmitOrder (0 after a clean pass).
    int lastOrderError() const { return m_lastOrderError.load(std::memory_order_relaxed); }

    // --- Volumes ---
    // The default volume of an instrument: the group's entry, the product table, then
    // OrderDefaultVolume; at least 1, except for an instrument the store does not know.
    int DefaultVolume(const QString &instrument, const QString &group) const;
    // The default volume for an offset: the default volume when opening, else the account's
    // closable (or closable-today) volume, lowered to the default volume when
    // POffsetVolumeFlag is 0; at least 1; 0 for an account that is not logged in.
    int CloseDefaultVolume(const QString &account, const QString &offset, const QString &direction,
                           const QString &hedge, const QString &group, double price,
                           const QString &instrument) const;
    // Truncated toward zero; with calcVolumeDecimal 1 a fraction of 0.5 or more adds one.
    int RoundVolume(double x) const;
    // numerator / denominator rounded as RoundVolume, exactly (ratios are integers).
    int RoundRatio(qint64 numerator, qint64 denominator) const;

    // --- Over-price ---
    int OverPriceTicks(const QString &instrument, char direction, int range) const;
    // Ticks times the price tick, negative for a sell.
    double OverPriceOffset(const QString &instrument, char direction, int range) const;

    // --- Building blocks ---
    // The confirmation dialog for a list; true to go on.
    bool ConfirmOrderList(const TOrderList &list, int mode);
    // By tSplit: 0 (or anything but 1) by volume intVolume, 1 by count intTimes; a stored
    // value below 1 is read as 1.
    void SplitOrderList(TOrderList &list) const;
    static TOrderList SplitByVolume(const TOrderList &list, int lotsPerSlice);
    static TOrderList SplitByCount(const TOrderList &list, int times);
    // Sends every request of a listed account with a volume; returns the failure summary
    // (empty when every request went out).
    QString SendOrderList(const TOrderList &list, bool trackBatch);
    // The contingent condition of a price kind (0 last, 1 ask, 2 bid) and a comparison
    // (0 >, 1 >=, 2 <, 3 <=); 0 when undefined.
    static char ConditionCode(int priceKind, int comparison);

private:
    // The settings and groups of an order fired off the GUI thread.
    struct Facts
    {
        OrderSettings settings;
        TEUserGroupMng groups;
    };
    struct CallScope
    {
        const ChaseTemplate *chase = nullptr; // the submission's own chase template
        bool postBoxes = false;               // the caller is not the GUI thread
        RequestOrigin origin = RequestOrigin::Panel;
        // Nobody is at the screen for this order (a conditional order firing): a limit that
        // would ask refuses it instead.
        bool unattended = false;
        // What the submission reads: the live settings and groups on the GUI thread, the
        // published ones (kept alive by `facts`) elsewhere.
        OrderSettings settings;
        const TEUserGroupMng *groups = nullptr;
        std::shared_ptr<const Facts> facts;
    };
    struct Figures
    {
        int openable = 0;
        int closableToday = 0;
        int closable = 0;
    };

    CallScope liveScope(RequestOrigin origin, bool unattended) const;
    Result submit(const OrderIntent &intent, const CallScope &scope);
    Result chase(const ChaseIntent &intent, const CallScope &scope);
    QString send(const TOrderList &list, bool trackBatch, const CallScope &scope);
    using Admitted = std::vector<std::optional<RequestRoad::Admission>>;
    // Every request of a list through the lock and the limits, each for its own account: those
    // that may go out. A refused request is reported through `refused` (account, text); the
    // asking limits ask the operator once for the whole list. Nothing goes when the lock
    // refuses the submission (`locked`).
    Admitted screen(const TOrderList &list, const CallScope &scope, bool &locked,
                    const std::function<void(const QString &, const QString &)> &refused);
    static OrderRequest requestOf(const TOrderItem &item);
    void showFailures(const QString &summary, const CallScope &scope);
    static int roundVolume(double x, const OrderSettings &settings);
    static int roundRatio(qint64 numerator, qint64 denominator, const OrderSettings &settings);
    static void splitList(TOrderList &list, const OrderSettings &settings);
    void status(const QString &text);
    Result refuse(int code, const char *text);

    const TEleInstrument &instruments() const;
    bool listed(const QString &account) const;
    bool loggedIn(const QString &account) const;
    // The group's fund kind ("" dynamic, "1" static, "2" available) or none (ratio mode).
    static bool fundKind(const TUserGroupItem &group, QString &kind);
    double fund(const QString &account, const QString &kind) const;
    Figures figures(const QString &account, const QString &hedge, const QString &direction,
                    const QString &instrument, double price) const;
    QString panelHedge() const;
    void information(const QString &text, const CallScope &scope);

    OrderEngineContext m_context;
    RequestRoad &m_road;
    ProductVolumeTable m_productVolumes;
    GroupVolumeList m_groupVolumes;
    std::atomic<int> m_lastOrderError{NoError};
    std::atomic<std::shared_ptr<const Facts>> m_facts;
};

} // namespace velmora
