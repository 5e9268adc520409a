#include "records/TEleWeiTuo.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordContext.h"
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
    OrderValueCount
};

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
    static const ColumnNumbers numbers = columnNumbers(GridId::WeiTuo, kOrdersColumns);
    return numbers;
}

const ColumnNumbers &pendingColumns()
{
    static const ColumnNumbers numbers = columnNumbers(GridId::GuaDan, kPendingColumns);
    return numbers;
}

bool isWorking(char status)
{
    return status == '1' || status == '2' || status == '3' || status == '4' || status == 'b';
}

using OrderValues = std::array<QVariant, OrderValueCount>;

OrderValues orderValues(const CThostFtdcOrderField &order, const QString &investorName,
                        const RecordContext &context)
{
    const QString instrument = RecordText::trimmed(order.InstrumentID);
    const QString sysId = RecordText::field(order.OrderSysID);
    const char status = order.OrderStatus;
    OrderValues v;
    v[Instrument] = instrument;
    v[SysId] = sysId.trimmed();
    v[Direction] = RecordText::directionCell(order.Direction);
    v[Offset] = OffsetFlagText(order.CombOffsetFlag[0]);
    v[Status] = status == 'a' ? QString() : OrderStatusText(status);
    v[VolumeOriginal] = order.VolumeTotalOriginal;
    v[Price] = order.OrderPriceType == '1' ? QStringLiteral("市价")
                                           : context.instrumentPrice(instrument, order.LimitPrice);
    v[VolumeTraded] = order.VolumeTraded;
    v[VolumeRemaining] = order.VolumeTotal;
    v[InsertTime] = RecordText::field(order.InsertTime);
    v[CancelTime] = RecordText::field(order.CancelTime);
    v[Sequence] = order.SequenceNo;
    v[Hedge] = HedgeFlagText(order.CombHedgeFlag[0]);
    v[Exchange] = ExchangeText(RecordText::trimmed(order.ExchangeID));
    v[PriceCondition] = PriceTypeText(order.OrderPriceType);
    v[TimeCondition] = TimeConditionText(order.TimeCondition);
    v[VolumeCondition] = VolumeConditionText(order.VolumeCondition);
    v[MinVolume] = order.MinVolume;
    v[ForceCloseReason] = ForceCloseReasonText(order.ForceCloseReason);
    v[Account] = RecordText::trimmed(order.InvestorID);
    v[OrderType] = OrderTypeText(order.OrderType);
    v[Trigger] = ContingentConditionText(order.ContingentCondition);
    v[TradingDay] = RecordText::field(order.TradingDay);
    v[InsertDate] = RecordText::field(order.InsertDate);
    v[StopPrice] = context.instrumentPrice(instrument, order.StopPrice);
    v[FrozenMargin] = order.FrozenMargin;
    v[FrozenCommission] = order.FrozenCommission;
    v[StatusMessage] = RecordText::field(order.StatusMsg);
    v[SysIdAsDelivered] = sysId;
    v[AveragePrice] = context.instrumentPrice(instrument, order.TradeAvgPrice);
    v[Product] = RecordText::trimmed(order.ProductID);
    v[Operator] = RecordText::trimmed(order.UserID);
    v[InvestorName] = investorName;
    return v;
}

TblCacheEntry makeEntry(const TblCache &cache, const QString &key, const ColumnNumbers &columns,
                        const OrderValues &values)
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
    return offset >= '0' && offset <= '9' ? offset - '0' : 0;
}

} // namespace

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
        const std::optional<AccountFacts> facts = m_context.findAccount(account);
        if (!facts)
            return;
        const auto *order = EnvelopeReader::record<CThostFtdcOrderField>(envelope);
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

void TEleWeiTuo::handleOrder(const CThostFtdcOrderField &order, const QString &account,
                             const AccountFacts &facts)
{
    const RecordHooks &hooks = m_context.hooks();
    if (order.ContingentCondition != '1') {
        if (hooks.serverConditionalOrder)
            hooks.serverConditionalOrder(account, order);
        return;
    }
    if (hooks.chaseOrderStatus)
        hooks.chaseOrderStatus(account, order);

    const QString key = OrderKey(account, order);
    const QString sysId = RecordText::trimmed(order.OrderSysID);
    const char status = order.OrderStatus;

    // A cancel counts once per order, however often the record comes back.
    bool firstCancel = false;
    if (!sysId.isEmpty() && status == '5') {
        const QString cancelSeenKey = key + QLatin1Char('1');
        if (!m_cancelSeen.contains(cancelSeenKey)) {
            m_cancelSeen.insert(cancelSeenKey);
            firstCancel = true;
            const QString cancelKey = CancelKey(account, order);
            if (hooks.clearPositionCancelConfirmed)
                hooks.clearPositionCancelConfirmed(cancelKey);
            if (hooks.backhandCancelConfirmed)
                hooks.backhandCancelConfirmed(cancelKey);
            if (hooks.modifyCancelConfirmed)
                hooks.modifyCancelConfirmed(cancelKey);
        }
    }

    const OrderValues values = orderValues(order, facts.investorName, m_context);

    // Orders grid: one row per order key for the day.
    {
        OrderValues ordersValues = values;
        if (status == 'a')
            ordersValues[StatusMessage] = QStringLiteral("报单已提交,等待交易所响应...");
        TblCacheEntry entry = makeEntry(m_orders, key, ordersColumns(), ordersValues);
        if (m_orders.RecallKey(key) >= 0)
            m_orders.StageUpdate(std::move(entry));
        else
            m_orders.StageInsert(std::move(entry));
    }

    bool firstRealStatus = false;
    if (status != 'a' && !m_statusSeen.contains(key)) {
        m_statusSeen.insert(key);
        firstRealStatus = true;
    }
    if (sysId.isEmpty() && (status == '5' || status == 'd'))
        firstRealStatus = true;

    // Pending grid: only orders the exchange knows, and only while they work.
    if (!sysId.isEmpty()) {
        const bool hasRow = m_pending.RecallKey(key) >= 0;
        if (isWorking(status)) {
            TblCacheEntry entry = makeEntry(m_pending, key, pendingColumns(), values);
            if (hasRow)
                m_pending.StageUpdate(std::move(entry));
            else
                m_pending.StageInsert(std::move(entry));
        } else if (hasRow || m_pending.StagedInsert(key) || m_pending.StagedUpdate(key)) {
            m_pending.StageDelete(key);
        }
    }

    const bool own = order.FrontID == facts.frontId && order.SessionID == facts.sessionId;
    if (own) {
        m_context.setOwnSession();
        if (hooks.batchWindowInUse && hooks.batchWindowInUse()) {
            m_batchWindowDirty = true;
            if (hooks.batchWindowOrder)
                hooks.batchWindowOrder(key, order, firstRealStatus);
        }
    }

    if (!m_context.ownSession() || !((own && firstRealStatus) || firstCancel))
        return;

    if (status == 'd' || sysId.isEmpty()) {
        setStatus(account + QLatin1Char(' ') + RecordText::field(order.StatusMsg), false);
        return;
    }
    const QString details = QLatin1Char(' ') + values[Instrument].toString() + QLatin1Char(' ') +
                            values[Direction].toString() + QLatin1Char(' ') +
                            values[Offset].toString() + QStringLiteral(" 数量") +
                            QString::number(order.VolumeTotalOriginal) + QStringLiteral("手 价格") +
                            RecordText::messagePrice(order.LimitPrice);
    EventNoticeQueue::Kind kind;
    if (firstCancel) {
        setStatus(account + QStringLiteral(" 撤单成功:") + details, false);
        kind = EventNoticeQueue::OrderCancelled;
    } else {
        setStatus(account + QStringLiteral(" 下单成功:") + details, true);
        kind = EventNoticeQueue::OrderAccepted;
    }
    if (hooks.noticeWanted && hooks.noticeWanted(kind)) {
        EventNoticeQueue::Entry notice;
        notice.accountId = account;
        notice.orderSysId = sysId;
        notice.instrument = values[Instrument].toString();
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

void TEleWeiTuo::OnOrderActionError(const MessageEnvelope *envelope, const QString &account)
{
    try {
        const QString error = EnvelopeReader::errorText(envelope).trimmed();
        const auto *action = EnvelopeReader::record<CThostFtdcOrderActionField>(envelope);
        const QString reason =
            error.isEmpty() && action ? RecordText::trimmed(action->StatusMsg) : error;
        // A modify waiting for this cancel must hear of the refusal, whoever's session it was.
        const RecordHooks &hooks = m_context.hooks();
        if (action != nullptr && hooks.cancelRefused) {
            const QString key = account + RecordText::trimmed(action->OrderSysID) +
                                RecordText::field(action->ExchangeID);
            hooks.cancelRefused(key, reason);
        }
        if (!error.isEmpty()) {
            setStatus(account + QStringLiteral(" 撤单失败: ") + error, false);
            return;
        }
        const std::optional<AccountFacts> facts = m_context.findAccount(account);
        if (!facts || action == nullptr)
            return;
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
    if (m_noticesPending) {
        m_noticesPending = false;
        if (hooks.postDrainNotices)
            hooks.postDrainNotices();
    }
    if (!m_statusText.isEmpty()) {
        if (hooks.showEventStatus)
            hooks.showEventStatus(m_statusText, !m_normalStyle, true);
        m_normalStyle = true;
        m_statusText.clear();
    }
}

void TEleWeiTuo::FlushBatchWindow()
{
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

void TEleWeiTuo::ApplyPending()
{
    if (m_pendingModel)
        m_pending.ApplyTo(*m_pendingModel);
}

int TEleWeiTuo::pendingRowBy(bool newest) const
{
    if (m_pendingModel == nullptr)
        return -1;
    const int rows = m_pendingModel->rowCount();
    if (rows <= 1)
        return rows - 1;
    const int timeColumn = m_pendingModel->columnOf(u"colNotTradeOrderTime");
    const int sequenceColumn = m_pendingModel->columnOf(u"colGuaDanSequence");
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
