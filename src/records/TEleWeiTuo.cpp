/*
 * Turns each order record of an account into staged rows for two grids: every order of the day,
 * keyed by OrderKey, and the pending orders the exchange still works. On the worker, OnOrder
 * copies the record, and handleOrder builds one value set indexed by OrderValue, stages it into
 * both caches through column numbers resolved by name, calls the context's hooks, and leaves
 * status text and a notice flag for FlushMessages. ApplyOrders and ApplyPending later write the
 * staged rows on the GUI thread. ApplyPending also clears the batch's set of removed pending rows.
 * The seen-cancel, seen-status and gone sets are worker state keyed by interned order keys.
 */
#include "records/TEleWeiTuo.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordContext.h"
#include "records/RecordFieldTexts.h"
#include "records/RecordText.h"

#include <QLoggingCategory>

#include <array>
#include <exception>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcOrders, "velmora.records.orders")

// The values an order shows, in the order of the orders grid; both grids take them by name.
enum OrderValue {
    Instrument,
    SysId,
    Direction,
    Offset,
    Status,
    VolumeOriginal,
    Price,
    VolumeTraded,
    VolumeRemaining,
    InsertTime,
    CancelTime,
    Sequence,
    Hedge,
    Exchange,
    PriceCondition,
    TimeCondition,
    VolumeCondition,
    MinVolume,
    ForceCloseReason,
    Account,
    OrderType,
    Trigger,
    TradingDay,
    InsertDate,
    StopPrice,
    FrozenMargin,
    FrozenCommission,
    StatusMessage,
    SysIdAsDelivered,
    AveragePrice,
    Product,
    Operator,
    InvestorName,
    // OrderValueCount stays last: it sizes both name arrays and OrderCells, and it bounds every
    // loop over values.
    OrderValueCount
};

// Entry i names the orders-grid column for OrderValue i, and columnNumbers pairs them by position,
// so this list must follow the enum's order exactly.
constexpr std::array<const char16_t *, OrderValueCount> kOrdersColumns = {
    u"colWeiTuoInstrument",  u"colWeiTuoSysID",         u"colWeiTuoSell",
    u"colWeiTuoClose",       u"colWeiTuoOrderStatus",   u"colWeiTuoNumber",
    u"colWeiTuoPrice",       u"cxViewWeiTuoColumn13",   u"colWeiTuoNumberTotal",
    u"cxViewWeiTuoColumn3",  u"cxViewWeiTuoColumn4",    u"cxViewWeiTuoColumn5",
    u"colWeiTuoHedge",       u"colWeiTuoExhcangeID",    u"cxViewWeiTuoColumn8",
    u"cxViewWeiTuoColumn9",  u"cxViewWeiTuoColumn14",   u"cxViewWeiTuoColumn15",
    u"cxViewWeiTuoColumn16", u"colOrderUserID",         u"cxViewWeiTuoColumn18",
    u"cxViewWeiTuoColumn19", u"cxViewWeiTuoColumn20",   u"cxViewWeiTuoColumn21",
    u"cxViewWeiTuoColumn22", u"colWeiTuoFrozenMargin",  u"colWeiTuoFrozenCommission",
    u"colWeiTuoStatusMsg",   u"colWeiTuoOrderSysIDOrg", u"colOrderTradeAvgPrice",
    u"colOrderProductID",    u"colOrderOperator",       u"colOrderName",
};

// Same pairing for the pending grid; both grids receive the same cell values and differ only in
// column names.
constexpr std::array<const char16_t *, OrderValueCount> kPendingColumns = {
    u"colGuaDanInstrument",
    u"ColGuaDanSysID",
    u"colGuaDanSell",
    u"colGuaDanClose",
    u"colGuaDanStatus",
    u"colGuaDanNumber",
    u"colGuaDanPrice",
    u"colNotTradeTradeNumber",
    u"colGuanDanNumberTotal",
    u"colNotTradeOrderTime",
    u"colNotTradeCancelTime",
    u"colGuaDanSequence",
    u"colGuaDanHedge",
    u"colGuaDanExchangeID",
    u"colNotTradePriceCondition",
    u"colNotTradeValidType",
    u"colNotTradeTradeType",
    u"colNotTradeTradeMin",
    u"colNotTradeForceCloseReason",
    u"colNotTradeUserID",
    u"colNotTradeOrderType",
    u"colNotTradeTriggerCondition",
    u"colNotTradeTradeDate",
    u"colNotTradeOrderDate",
    u"colNotTradeStopPrice",
    u"colNotTradeFreezeMargin",
    u"colNotTradeFreezeCommossion",
    u"colNotTradeStatusMsg",
    u"colGuaDanOrderSysIDOrg",
    u"colNotTradeTradeAvgPrice",
    u"colNotTradeProductID",
    u"colNotTradeOperator",
    u"colNotTradeName",
};

using ColumnNumbers = std::array<int, OrderValueCount>;

// Resolves each name to its index in the grid's column set; a name indexOf cannot find stays
// negative and is logged, and makeEntry later skips that value.
ColumnNumbers columnNumbers(GridId grid, const std::array<const char16_t *, OrderValueCount> &names)
{
    ColumnNumbers numbers{};
    const GridColumnSet &columns = GridCatalog::columns(grid);
    for (int i = 0; i < OrderValueCount; ++i) {
        numbers[size_t(i)] = columns.indexOf(QStringView(names[size_t(i)]));
        if (numbers[size_t(i)] < 0)
            qCWarning(lcOrders) << "grid" << columns.viewName() << "has no column"
                                << QStringView(names[size_t(i)]);
    }
    return numbers;
}

const ColumnNumbers &ordersColumns()
{
    // Resolved once, on first use, and shared by every later record.
    static const ColumnNumbers numbers = columnNumbers(GridId::WeiTuo, kOrdersColumns);
    return numbers;
}

const ColumnNumbers &pendingColumns()
{
    static const ColumnNumbers numbers = columnNumbers(GridId::GuaDan, kPendingColumns);
    return numbers;
}

// Statuses that keep an order in the pending grid; a record with any other status removes its
// pending row.
bool isWorking(char status)
{
    return status == '1' || status == '2' || status == '3' || status == '4' || status == 'b';
}

using OrderCells = std::array<GridCell, OrderValueCount>;

// The dictionary texts an order shows, by code.
struct OrderCodes
{
    CodeTexts offset{&OffsetFlagText};
    CodeTexts status{&OrderStatusText};
    CodeTexts hedge{&HedgeFlagText};
    CodeTexts priceType{&PriceTypeText};
    CodeTexts timeCondition{&TimeConditionText};
    CodeTexts volumeCondition{&VolumeConditionText};
    CodeTexts forceClose{&ForceCloseReasonText};
    CodeTexts orderType{&OrderTypeText};
    CodeTexts trigger{&ContingentConditionText};
    TextId buy = TextPool::instance().intern(RecordText::directionCell('0'));
    TextId sell = TextPool::instance().intern(RecordText::directionCell('1'));
    TextId noDirection = TextPool::instance().intern(RecordText::dash());
    TextId marketPrice = TextPool::instance().intern(QStringLiteral("市价"));
    TextId submitted = TextPool::instance().intern(QStringLiteral("报单已提交,等待交易所响应..."));

    // One shared instance, built on the first call, so the dictionary lookups and interned texts
    // are set up once.
    static const OrderCodes &get()
    {
        static const OrderCodes codes;
        return codes;
    }
    TextId direction(char code) const
    {
        // Code '0' and code '1' map to the two direction texts; any other code shows a dash.
        return code == '0' ? buy : code == '1' ? sell : noDirection;
    }
};

// Copies each value into its grid column and leaves out values whose column the grid lacks.
TblCacheEntry makeEntry(const TblCache &cache, TextId key, const ColumnNumbers &columns,
                        const OrderCells &values)
{
    TblCacheEntry entry = cache.MakeEntry(key);
    for (int i = 0; i < OrderValueCount; ++i) {
        if (columns[size_t(i)] >= 0)
            entry.set(columns[size_t(i)], values[size_t(i)]);
    }
    return entry;
}

int offsetDigit(char offset)
{
    // Example: '3' gives 3; a non-digit offset, such as a zero byte, gives 0.
    return offset >= '0' && offset <= '9' ? offset - '0' : 0;
}

} // namespace

// Each cache is shaped by its grid's column set, the same set columnNumbers resolves against.
TEleWeiTuo::TEleWeiTuo(RecordContext &context)
    : m_context(context), m_orders(GridCatalog::columns(GridId::WeiTuo)),
      m_pending(GridCatalog::columns(GridId::GuaDan))
{}

void TEleWeiTuo::bindModels(RecordTableModel *orders, RecordTableModel *pending)
{
    m_ordersModel = orders;
    m_pendingModel = pending;
}

QString TEleWeiTuo::OrderKey(const QString &account, const CThostFtdcOrderField &order)
{
    return account + QString::number(order.FrontID) + QString::number(order.SessionID) +
           RecordText::field(order.OrderRef);
}

QString TEleWeiTuo::CancelKey(const QString &account, const CThostFtdcOrderField &order)
{
    return account + RecordText::trimmed(order.OrderSysID) + RecordText::field(order.ExchangeID);
}

void TEleWeiTuo::setStatus(const QString &text, bool normal)
{
    m_statusText = text;
    m_normalStyle = normal;
}

void TEleWeiTuo::OnOrder(const MessageEnvelope *envelope, const QString &account)
{
    try {
        // Records of an account the context does not know are dropped without a log line.
        const std::optional<AccountFacts> facts = m_context.findAccount(account);
        if (!facts)
            return;
        const auto *order = EnvelopeReader::record<CThostFtdcOrderField>(envelope);
        // With no order record the envelope carries only an error, which reaches the status line
        // only once the context has marked its own session.
        if (order == nullptr) {
            const QString error = EnvelopeReader::errorText(envelope);
            if (!error.isEmpty() && m_context.ownSession())
                setStatus(account + QStringLiteral(": 操作失败:") + error, false);
            return;
        }
        // Copy first: the library may change the record once the worker releases it.
        const CThostFtdcOrderField copy = *order;
        handleOrder(copy, account, *facts);
    } catch (const std::exception &e) {
        qCWarning(lcOrders) << "order record of" << account << "dropped:" << e.what();
    } catch (...) {
        qCWarning(lcOrders) << "order record of" << account << "dropped";
    }
}

TextId TEleWeiTuo::orderKey(const QString &account, const CThostFtdcOrderField &order)
{
    // OrderKey() once per order: afterwards its parts' bytes find the key.
    KeyBytes bytes;
    bytes.add(account);
    bytes.add(order.FrontID);
    bytes.add(order.SessionID);
    bytes.add(order.OrderRef);
    return m_fields.made(bytes.view(), [&] {
        KeyText key; // OrderKey()
        key.add(account);
        key.add(order.FrontID);
        key.add(order.SessionID);
        key.addField(order.OrderRef);
        return key.text();
    });
}

GridCell TEleWeiTuo::priceCell(TextId instrument, double price)
{
    return m_prices.cell(instrument, price, m_context);
}

void TEleWeiTuo::handleOrder(const CThostFtdcOrderField &order, const QString &account,
                             const AccountFacts &facts)
{
    const RecordHooks &hooks = m_context.hooks();
    // Orders whose ContingentCondition is not '1' go only to the conditional-order hook and never
    // reach the grids or the status line.
    if (order.ContingentCondition != '1') {
        if (hooks.serverConditionalOrder)
            hooks.serverConditionalOrder(account, order);
        return;
    }
    if (hooks.chaseOrderStatus)
        hooks.chaseOrderStatus(account, order);

    const TextId key = orderKey(account, order);
    const TextId sysId = m_fields.trimmed(order.OrderSysID);
    const bool hasSysId = sysId != TextPool::Empty;
    const char status = order.OrderStatus;

    // A cancel counts once per order, however often the record comes back.
    bool firstCancel = false;
    // Status '5' with a system number: the first such record per key fires the three cancel hooks
    // with the CancelKey, and repeats of it fire nothing.
    if (hasSysId && status == '5' && !m_cancelSeen.contains(key)) {
        m_cancelSeen.insert(key);
        firstCancel = true;
        const QString cancelKey = CancelKey(account, order);
        if (hooks.clearPositionCancelConfirmed)
            hooks.clearPositionCancelConfirmed(cancelKey);
        if (hooks.backhandCancelConfirmed)
            hooks.backhandCancelConfirmed(cancelKey);
        if (hooks.modifyCancelConfirmed)
            hooks.modifyCancelConfirmed(cancelKey);
    }

    const OrderCodes &codes = OrderCodes::get();
    const TextId instrument = m_fields.trimmed(order.InstrumentID);
    // One value set serves both grids; the orders-grid copy differs only in its status message.
    OrderCells v;
    v[Instrument] = GridCell::text(instrument);
    v[SysId] = GridCell::text(sysId);
    v[Direction] = GridCell::text(codes.direction(order.Direction));
    v[Offset] = GridCell::text(codes.offset(order.CombOffsetFlag[0]));
    // Status 'a' shows an empty status cell, and the orders grid then carries the submitted text
    // in its status-message column.
    v[Status] = GridCell::text(status == 'a' ? TextPool::Empty : codes.status(status));
    v[VolumeOriginal] = GridCell::integer(order.VolumeTotalOriginal);
    // Price type '1' shows the fixed market-price text rather than LimitPrice.
    v[Price] = order.OrderPriceType == '1' ? GridCell::text(codes.marketPrice)
                                           : priceCell(instrument, order.LimitPrice);
    v[VolumeTraded] = GridCell::integer(order.VolumeTraded);
    v[VolumeRemaining] = GridCell::integer(order.VolumeTotal);
    v[InsertTime] = GridCell::text(m_fields.field(order.InsertTime));
    v[CancelTime] = GridCell::text(m_fields.field(order.CancelTime));
    v[Sequence] = GridCell::integer(order.SequenceNo);
    v[Hedge] = GridCell::text(codes.hedge(order.CombHedgeFlag[0]));
    v[Exchange] = GridCell::text(exchangeText(m_fields.trimmed(order.ExchangeID)));
    v[PriceCondition] = GridCell::text(codes.priceType(order.OrderPriceType));
    v[TimeCondition] = GridCell::text(codes.timeCondition(order.TimeCondition));
    v[VolumeCondition] = GridCell::text(codes.volumeCondition(order.VolumeCondition));
    v[MinVolume] = GridCell::integer(order.MinVolume);
    v[ForceCloseReason] = GridCell::text(codes.forceClose(order.ForceCloseReason));
    v[Account] = GridCell::text(m_fields.trimmed(order.InvestorID));
    v[OrderType] = GridCell::text(codes.orderType(order.OrderType));
    v[Trigger] = GridCell::text(codes.trigger(order.ContingentCondition));
    v[TradingDay] = GridCell::text(m_fields.field(order.TradingDay));
    v[InsertDate] = GridCell::text(m_fields.field(order.InsertDate));
    v[StopPrice] = priceCell(instrument, order.StopPrice);
    v[FrozenMargin] = GridCell::number(order.FrozenMargin);
    v[FrozenCommission] = GridCell::number(order.FrozenCommission);
    v[StatusMessage] = GridCell::text(m_fields.field(order.StatusMsg));
    v[SysIdAsDelivered] = GridCell::text(m_fields.field(order.OrderSysID));
    v[AveragePrice] = priceCell(instrument, order.TradeAvgPrice);
    v[Product] = GridCell::text(m_fields.trimmed(order.ProductID));
    v[Operator] = GridCell::text(m_fields.trimmed(order.UserID));
    // The investor name comes from the account facts, not from the record.
    v[InvestorName] = GridCell::text(m_fields.text(facts.investorName));

    // Orders grid: one row per order key for the day.
    {
        OrderCells ordersValues = v;
        if (status == 'a')
            ordersValues[StatusMessage] = GridCell::text(codes.submitted);
        TblCacheEntry entry = makeEntry(m_orders, key, ordersColumns(), ordersValues);
        if (m_orders.RecallKey(key) >= 0)
            m_orders.StageUpdate(std::move(entry));
        else
            m_orders.StageInsert(std::move(entry));
    }

    bool firstRealStatus = false;
    // firstRealStatus is set by the first record of a key whose status is not 'a'.
    if (status != 'a' && !m_statusSeen.contains(key)) {
        m_statusSeen.insert(key);
        firstRealStatus = true;
    }
    // Without a system number, a '5' or 'd' record counts as new every time, so each such record
    // can reach the status line.
    if (!hasSysId && (status == '5' || status == 'd'))
        firstRealStatus = true;

    // Pending grid: only orders the exchange knows, and only while they work. A row this batch
    // removes is no row: an order working again in the same batch comes back as a new row.
    if (hasSysId) {
        // Example within one batch: a working order's row exists; a non-working record stages a
        // delete and adds the key to m_pendingGone; a later working record then sees hasRow false
        // and stages an insert rather than updating the deleted row.
        const bool hasRow = m_pending.RecallKey(key) >= 0 && !m_pendingGone.contains(key);
        if (isWorking(status)) {
            TblCacheEntry entry = makeEntry(m_pending, key, pendingColumns(), v);
            if (hasRow)
                m_pending.StageUpdate(std::move(entry));
            else
                m_pending.StageInsert(std::move(entry));
        } else if (hasRow || m_pending.StagedInsert(key) || m_pending.StagedUpdate(key)) {
            // A non-working order is removed whether its row exists or was only staged this batch;
            // only an existing row is noted as gone.
            m_pending.StageDelete(key);
            if (hasRow)
                m_pendingGone.insert(key);
        }
    }

    // The record belongs to this session when its front and session ids match the account's.
    const bool own = order.FrontID == facts.frontId && order.SessionID == facts.sessionId;
    if (own) {
        // Marked before the check below, so this very record can already produce status text.
        m_context.setOwnSession();
        // While the batch window is in use, each own order goes to it, and the dirty flag asks
        // FlushBatchWindow for one refresh after the batch.
        if (hooks.batchWindowInUse && hooks.batchWindowInUse()) {
            m_batchWindowDirty = true;
            if (hooks.batchWindowOrder)
                hooks.batchWindowOrder(TextPool::instance().text(key), order, firstRealStatus);
        }
    }

    // Status text and notices need the own-session mark, plus either this session's first real
    // status or any first cancel, including one from another session.
    if (!m_context.ownSession() || !((own && firstRealStatus) || firstCancel))
        return;

    // Status 'd', or no system number, reports failure with the record's status message in the
    // alert style.
    if (status == 'd' || !hasSysId) {
        setStatus(account + QLatin1Char(' ') + RecordText::field(order.StatusMsg), false);
        return;
    }
    const QString instrumentText = TextPool::instance().text(instrument);
    // Both outcomes share this description: instrument, direction, offset, original volume and
    // limit price.
    const QString details = QLatin1Char(' ') + instrumentText + QLatin1Char(' ') +
                            RecordText::directionCell(order.Direction) + QLatin1Char(' ') +
                            OffsetFlagText(order.CombOffsetFlag[0]) + QStringLiteral(" 数量") +
                            QString::number(order.VolumeTotalOriginal) + QStringLiteral("手 价格") +
                            RecordText::messagePrice(order.LimitPrice);
    EventNoticeQueue::Kind kind;
    // A first cancel takes precedence over an acceptance and uses the alert style; an acceptance
    // keeps the normal style.
    if (firstCancel) {
        setStatus(account + QStringLiteral(" 撤单成功:") + details, false);
        kind = EventNoticeQueue::OrderCancelled;
    } else {
        setStatus(account + QStringLiteral(" 下单成功:") + details, true);
        kind = EventNoticeQueue::OrderAccepted;
    }
    // Notices are queued only for kinds the hooks want; m_noticesPending makes FlushMessages post
    // one drain request.
    if (hooks.noticeWanted && hooks.noticeWanted(kind)) {
        EventNoticeQueue::Entry notice;
        notice.accountId = account;
        notice.orderSysId = TextPool::instance().text(sysId);
        notice.instrument = instrumentText;
        // Direction '0' gives 0, and any other code gives 1.
        notice.direction = order.Direction == '0' ? 0 : 1;
        notice.offset = offsetDigit(order.CombOffsetFlag[0]);
        notice.price = order.LimitPrice;
        notice.volume = order.VolumeTotalOriginal;
        notice.kind = kind;
        if (hooks.queueNotice)
            hooks.queueNotice(notice);
        m_noticesPending = true;
    }
}

TextId TEleWeiTuo::exchangeText(TextId exchangeId)
{
    // Each exchange id is translated and interned once; later records reuse the cached text id.
    auto known = m_exchangeTexts.constFind(exchangeId);
    if (known == m_exchangeTexts.constEnd())
        known = m_exchangeTexts.insert(exchangeId, TextPool::instance().intern(ExchangeText(
                                                       TextPool::instance().text(exchangeId))));
    return *known;
}

void TEleWeiTuo::OnOrderActionError(const MessageEnvelope *envelope, const QString &account)
{
    try {
        // A non-empty envelope error wins; otherwise the reason falls back to the action's own
        // status message.
        const QString error = EnvelopeReader::errorText(envelope).trimmed();
        const auto *action = EnvelopeReader::record<CThostFtdcOrderActionField>(envelope);
        const QString reason =
            error.isEmpty() && action ? RecordText::trimmed(action->StatusMsg) : error;
        // A modify waiting for this cancel must hear of the refusal, whoever's session it was.
        const RecordHooks &hooks = m_context.hooks();
        if (action != nullptr && hooks.cancelRefused) {
            // Built like CancelKey from the action's fields, so it matches the key the cancel
            // hooks were given.
            const QString key = account + RecordText::trimmed(action->OrderSysID) +
                                RecordText::field(action->ExchangeID);
            hooks.cancelRefused(key, reason);
        }
        // An envelope error reaches the status line without the own-session check.
        if (!error.isEmpty()) {
            setStatus(account + QStringLiteral(" 撤单失败: ") + error, false);
            return;
        }
        const std::optional<AccountFacts> facts = m_context.findAccount(account);
        if (!facts || action == nullptr)
            return;
        // A refused action from this session's front and session marks the context's own session
        // before the check below.
        if (action->FrontID == facts->frontId && action->SessionID == facts->sessionId)
            m_context.setOwnSession();
        if (m_context.ownSession())
            setStatus(account + QStringLiteral(" 撤单失败: ") + reason, false);
    } catch (...) {
        qCWarning(lcOrders) << "failed cancel of" << account << "dropped";
    }
}

void TEleWeiTuo::FlushMessages()
{
    const RecordHooks &hooks = m_context.hooks();
    // Posts at most one drain request for all notices queued since the last flush.
    if (m_noticesPending) {
        m_noticesPending = false;
        if (hooks.postDrainNotices)
            hooks.postDrainNotices();
    }
    if (!m_statusText.isEmpty()) {
        // The second argument is true for the alert style that setStatus(…, false) chose; the
        // style then resets to normal for the next text.
        if (hooks.showEventStatus)
            hooks.showEventStatus(m_statusText, !m_normalStyle, true);
        m_normalStyle = true;
        m_statusText.clear();
    }
}

void TEleWeiTuo::FlushBatchWindow()
{
    // Refreshes the batch window at most once per batch, and only when an own order reached it.
    if (!m_batchWindowDirty)
        return;
    m_batchWindowDirty = false;
    if (m_context.hooks().batchWindowRefresh)
        m_context.hooks().batchWindowRefresh();
}

void TEleWeiTuo::ApplyOrders()
{
    if (m_ordersModel)
        m_orders.ApplyTo(*m_ordersModel);
}

// The gone set is cleared even when no model is bound, so the next batch starts with no key marked
// as removed.
void TEleWeiTuo::ApplyPending()
{
    if (m_pendingModel)
        m_pending.ApplyTo(*m_pendingModel);
    // The worker waits while this runs: its note of rows removed this batch starts afresh.
    m_pendingGone.clear();
}

int TEleWeiTuo::pendingRowBy(bool newest) const
{
    // With no model or no rows the result is -1; a single row gives 0.
    if (m_pendingModel == nullptr)
        return -1;
    const int rows = m_pendingModel->rowCount();
    if (rows <= 1)
        return rows - 1;
    const int timeColumn = m_pendingModel->columnOf(u"colNotTradeOrderTime");
    const int sequenceColumn = m_pendingModel->columnOf(u"colGuaDanSequence");
    // Order-time text followed by the sequence number in decimal; an empty cell adds nothing.
    const auto sortKey = [&](int row) {
        const QVariant time = m_pendingModel->cell(row, timeColumn);
        const QVariant sequence = m_pendingModel->cell(row, sequenceColumn);
        return (time.isNull() ? QString() : time.toString()) +
               (sequence.isNull() ? QString() : QString::number(sequence.toLongLong()));
    };
    // Walked in the order the grid shows its rows (newest first, the last table row on top).
    // Oldest: ties go to the later shown row; newest: ties stay with the earlier one.
    int best = rows - 1;
    QString bestKey = sortKey(best);
    for (int row = rows - 2; row >= 0; --row) {
        const QString key = sortKey(row);
        // Example, oldest, three rows keyed "09:30:015", "09:30:027", "09:30:015": best starts at
        // row 2, row 1 loses, and row 0 ties and takes over, giving 0; for newest the result is
        // row 1.
        if (newest ? key > bestKey : key <= bestKey) {
            best = row;
            bestKey = key;
        }
    }
    return best;
}

int TEleWeiTuo::OldestPendingRow() const
{
    return pendingRowBy(false);
}

int TEleWeiTuo::NewestPendingRow() const
{
    return pendingRowBy(true);
}

} // namespace velmora
