/*
 * Shows the conditional and parked orders in one record grid and acts on its rows. Local entries
 * arrive from the store through the observer calls, which are moved onto the view's own thread
 * before a row is written. Server conditional orders are only staged under a lock by
 * OnServerConditionalOrder and are written later by ApplyServerConditions, while the broker's
 * parked orders are written at once by OnParkedOrder. Rows are keyed by a prefix letter (L local,
 * S server condition, P parked), so a repeated record only updates the status. The delete and send
 * actions choose their path from the row's trade type.
 */
#include "conditional/ParkedGridView.h"

#include <optional>

#include "conditional/TEleParkedCondition.h"
#include "gateway/EnvelopeReader.h"
#include "market/DataDictionary.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordText.h"

#include <QMetaObject>
#include <QThread>

namespace velmora {

namespace {

// Falls back to the raw code when it has no display text.
QString gridOffsetText(const QString &code)
{
    const QString text = OffsetFlagText(code);
    return text.isEmpty() ? code : text;
}

const TEleInstrument &viewInstruments(const ParkedConditionContext &context)
{
    return context.instruments;
}

} // namespace

// Registers as the store's observer; the destructor removes the registration again.
ParkedGridView::ParkedGridView(TEleParkedCondition &store, RecordTableModel &grid, QObject *parent)
    : QObject(parent), m_store(store), m_grid(grid)
{
    m_store.setObserver(this);
}

ParkedGridView::~ParkedGridView()
{
    m_store.setObserver(nullptr);
}

const ParkedConditionContext &ParkedGridView::context() const
{
    return m_store.context();
}

// Local row key: entry 12 gives "L12", which stays apart from the S and P keys of server rows.
QString ParkedGridView::localKey(std::uint32_t number)
{
    return QStringLiteral("L") + QString::number(number);
}

void ParkedGridView::status(const QString &text, bool error) const
{
    context().host.showEventStatus(text, error, true);
}

// --- the local entries ---

void ParkedGridView::entryAdded(const ParkedEntry &entry)
{
    // Observer calls can come from any thread; they are re-posted to the view's thread with a copy
    // of the entry, so the grid is only written there.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, entry] { entryAdded(entry); }, Qt::QueuedConnection);
        return;
    }
    // already there when its final state came first
    if (m_grid.rowOfKey(localKey(entry.number)) < 0)
        writeRow(entry);
}

void ParkedGridView::entryFinished(const ParkedEntry &entry)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, entry] { entryFinished(entry); }, Qt::QueuedConnection);
        return;
    }
    // A finish seen before its add writes the whole row; the later entryAdded then finds the row
    // and leaves the final status alone.
    if (m_grid.rowOfKey(localKey(entry.number)) < 0)
        writeRow(entry);
    else
        writeStatus(entry);
}

// --- texts ---

QString ParkedGridView::ServerTriggerText(char condition, double stopPrice)
{
    // the broker's condition codes, two to a price and relation
    static constexpr struct
    {
        char codes[3];
        const char *source;
        const char *relation;
    } kTriggers[] = {
        {"56", "最新价", ">="}, {"78", "最新价", "<="}, {"9A", "卖一价", ">="},
        {"BC", "卖一价", "<="}, {"DE", "买一价", ">="}, {"FH", "买一价", "<="},
    };
    // Each table entry holds two codes for one source and relation, and a code found in no entry
    // gives an empty text. The result is the source, a space, the relation and the stop price with
    // two decimals, for example 最新价 >=3500.00.
    for (const auto &trigger : kTriggers) {
        if (condition == trigger.codes[0] || condition == trigger.codes[1])
            return QString::fromUtf8(trigger.source) + QLatin1Char(' ') +
                   QLatin1String(trigger.relation) + QString::number(stopPrice, 'f', 2);
    }
    return {};
}

// --- the grid ---

void ParkedGridView::writeRow(const ParkedEntry &e)
{
    // Writes one whole row for a local entry; the stop loss, stop profit and float cells, and the
    // hidden source and relation cells, stay unset while their field holds -1.
    TblCacheEntry row(m_grid.columnSet(), localKey(e.number));
    const QString priceText = m_store.PriceText(e);
    const TEleInstrument &instruments = viewInstruments(context());
    const auto price = [&instruments, &e](double value) {
        return instruments.FormatInstrumentPrice(e.instrument, value);
    };
    row.set(u"colParkedOrderInstrument", e.instrument);
    // A direction that is not exactly one character shows a dash.
    row.set(u"colParkedOrderSell", e.direction.size() == 1
                                       ? RecordText::directionCell(e.direction.at(0).toLatin1())
                                       : RecordText::dash());
    row.set(u"colParkedOrderClose", gridOffsetText(e.offset));
    row.set(u"colParkedOrderStatus", e.status);
    row.set(u"colParkedOrderTrigger", m_store.TriggerText(e));
    row.set(u"colParkedOrderPrice", priceText);
    // Over-ticks appear only for the bid and ask price types (0 and 1), and only when nonzero.
    if ((e.priceType == 0 || e.priceType == 1) && e.overTicks != 0)
        row.set(u"colParkedOrderSuperPrice", e.overTicks);
    row.set(u"colParkedOrderVolume", e.volume);
    if (e.stopLoss != -1.0)
        row.set(u"colParkedOrderStopLoss", price(e.stopLoss));
    if (e.floatValue != -1)
        row.set(u"colParkedOrderFloat", e.floatValue);
    if (e.stopProfit != -1.0)
        row.set(u"colParkedOrderStopProfit", price(e.stopProfit));
    row.set(u"colParkedOrderAutoWithdrawals",
            e.cancelFlag ? QString::number(e.cancelSeconds) + QStringLiteral("秒") : QString());
    row.set(u"colParkedOrderReOrder", e.repeatFlag ? QStringLiteral("√") : QString());
    row.set(u"colParkedOrderHedge", HedgeFlagText(e.hedge));
    // Only the price-condition kind counts as a local condition; every other kind shows as a local
    // parked entry.
    row.set(u"colParkedOrderTradeType", e.kind == ParkedEntry::PriceCondition
                                            ? TEleParkedCondition::localConditionType()
                                            : TEleParkedCondition::localParkedType());
    row.set(u"colParkedOrderExchange", e.exchange);
    row.set(u"colParkedOrderAccountID", e.account);
    row.set(u"colParkedOrderCreateTime", e.createTime);
    row.set(u"colParkedOrderTriggerTime", e.triggerTime);
    row.set(u"colParkedOrderAutoNumber", QString::number(e.number));
    row.set(u"colParkedOrderHideOrderType", e.kind);
    if (e.priceSource != -1)
        row.set(u"colParkedOrderHideConditionPriceType", e.priceSource);
    if (e.relation != -1)
        row.set(u"colParkedOrderHideConditionRelation", e.relation);
    std::vector<TblCacheEntry> rows;
    rows.push_back(std::move(row));
    m_grid.insertRecords(rows);
}

// Updates only the status and trigger time of a row that already exists.
void ParkedGridView::writeStatus(const ParkedEntry &e)
{
    TblCacheEntry row(m_grid.columnSet(), localKey(e.number));
    row.set(u"colParkedOrderStatus", e.status);
    row.set(u"colParkedOrderTriggerTime", e.triggerTime);
    std::vector<TblCacheEntry> rows;
    rows.push_back(std::move(row));
    m_grid.updateRecords(rows);
}

// Does not touch the grid; it stages a row for ApplyServerConditions. Only the three statuses
// below are shown, and any other status is reported as a failure with the broker's message, with
// nothing staged.
void ParkedGridView::OnServerConditionalOrder(const QString &account,
                                              const CThostFtdcOrderField &order)
{
    QString statusText;
    switch (order.OrderStatus) {
    case 'b':
        statusText = TEleParkedCondition::armedStatus();
        break;
    case '5':
        statusText = TEleParkedCondition::deletedStatus();
        break;
    case 'c':
        statusText = TEleParkedCondition::firedStatus();
        break;
    default:
        status(account + QStringLiteral(" 服务器预埋条件单失败！") +
                   RecordText::trimmed(order.StatusMsg) + QStringLiteral(" 状态:") +
                   OrderStatusText(order.OrderStatus),
               true);
        return;
    }
    const QString number = RecordText::trimmed(order.OrderSysID);
    if (number.isEmpty())
        return; // not yet accepted: the accepted record follows with its number
    const QString instrument = RecordText::trimmed(order.InstrumentID);
    const QString exchange = ExchangeText(RecordText::trimmed(order.ExchangeID));
    const QString offset = gridOffsetText(RecordText::code(order.CombOffsetFlag[0]));
    QString price = viewInstruments(context()).FormatInstrumentPrice(instrument, order.LimitPrice);
    // An empty result from the instrument's formatting falls back to the plain message price.
    if (price.isEmpty())
        price = RecordText::messagePrice(order.LimitPrice);
    const QString date = RecordText::trimmed(order.InsertDate);

    StagedServerRow row;
    // The key joins S, the account, the order number and the exchange text with '|', so the same
    // number on two exchanges stays two rows.
    row.key =
        QStringLiteral("S") + account + QLatin1Char('|') + number + QLatin1Char('|') + exchange;
    row.status = statusText;
    // An eight-character insert date gets dashes after its fourth and sixth characters; a date of
    // any other length is kept as it came, and a space and the insert time follow either way.
    row.cells = {
        {QStringLiteral("colParkedOrderInstrument"), instrument},
        {QStringLiteral("colParkedOrderSell"), RecordText::directionCell(order.Direction)},
        {QStringLiteral("colParkedOrderClose"), offset},
        {QStringLiteral("colParkedOrderTrigger"),
         ServerTriggerText(order.ContingentCondition, order.StopPrice)},
        {QStringLiteral("colParkedOrderPrice"), price},
        {QStringLiteral("colParkedOrderVolume"), order.VolumeTotalOriginal},
        {QStringLiteral("colParkedOrderHedge"),
         HedgeFlagText(RecordText::code(order.CombHedgeFlag[0]))},
        {QStringLiteral("colParkedOrderTradeType"), TEleParkedCondition::serverConditionType()},
        {QStringLiteral("colParkedOrderExchange"), exchange},
        {QStringLiteral("colParkedOrderAccountID"), account},
        {QStringLiteral("colParkedOrderCreateTime"),
         (date.size() == 8
              ? date.left(4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') + date.mid(6, 2)
              : date) +
             QLatin1Char(' ') + RecordText::trimmed(order.InsertTime)},
        {QStringLiteral("colParkedOrderTriggerTime"), RecordText::trimmed(order.SuspendTime)},
        {QStringLiteral("colParkedOrderAutoNumber"), number},
    };
    row.message = account + QStringLiteral(" 下单成功: ") + instrument + QLatin1Char(' ') +
                  DirectionText(order.Direction) + QLatin1Char(' ') + offset +
                  QStringLiteral(" 数量") + QString::number(order.VolumeTotalOriginal) +
                  QStringLiteral("手 价格") + price;
    // The staged list is shared with ApplyServerConditions, which swaps it out under the same
    // lock.
    std::lock_guard lock(m_stagedLock);
    m_staged.push_back(std::move(row));
}

void ParkedGridView::ApplyServerConditions()
{
    std::vector<StagedServerRow> staged;
    {
        std::lock_guard lock(m_stagedLock);
        // Swapping leaves an empty list behind, so the grid is written outside the lock and rows
        // staged meanwhile wait for the next call.
        staged.swap(m_staged);
    }
    // In arrival order: an order's "triggered" record must not be overwritten by the
    // "not triggered" one of the same batch.
    for (StagedServerRow &row : staged) {
        std::vector<TblCacheEntry> rows;
        rows.emplace_back(m_grid.columnSet(), row.key);
        rows.back().set(u"colParkedOrderStatus", row.status);
        // A known key only has its status replaced and shows no message; a new row gets every cell
        // and shows its success message once.
        if (m_grid.rowOfKey(row.key) >= 0) {
            m_grid.updateRecords(rows);
            continue;
        }
        for (const auto &[column, value] : row.cells)
            rows.back().set(column, value);
        m_grid.insertRecords(rows);
        status(row.message, false);
    }
}

void ParkedGridView::OnParkedOrder(const MessageEnvelope *envelope, const QString &account)
{
    // Without a parked-order record, the envelope's error text, if any, is shown and nothing is
    // written.
    const auto *record = EnvelopeReader::record<CThostFtdcParkedOrderField>(envelope);
    if (!record) {
        const QString error = EnvelopeReader::errorText(envelope);
        if (!error.isEmpty())
            status(account + QStringLiteral(" 服务器预埋失败:") + error, true);
        return;
    }
    // Records for accounts the host does not know are dropped.
    if (!context().host.knownTarget(account))
        return;
    const CThostFtdcParkedOrderField parked = *record;
    QString statusText = TEleParkedCondition::armedStatus();
    // Status '2' shows as fired, '3' as deleted, and any other value as armed.
    if (parked.Status == '2')
        statusText = TEleParkedCondition::firedStatus();
    else if (parked.Status == '3')
        statusText = TEleParkedCondition::deletedStatus();
    const QString number = RecordText::trimmed(parked.ParkedOrderID);
    const QString key = QStringLiteral("P") + account + QLatin1Char('|') + number;

    std::vector<TblCacheEntry> rows;
    rows.emplace_back(m_grid.columnSet(), key);
    TblCacheEntry &row = rows.back();
    row.set(u"colParkedOrderStatus", statusText);
    // A row already in the grid only gets its new status, and no message.
    if (m_grid.rowOfKey(key) >= 0) {
        m_grid.updateRecords(rows);
        return;
    }
    const QString instrument = RecordText::trimmed(parked.InstrumentID);
    const QString offset = gridOffsetText(RecordText::code(parked.CombOffsetFlag[0]));
    QString price = viewInstruments(context()).FormatInstrumentPrice(instrument, parked.LimitPrice);
    if (price.isEmpty())
        price = RecordText::messagePrice(parked.LimitPrice);
    row.set(u"colParkedOrderInstrument", instrument);
    row.set(u"colParkedOrderAutoNumber", number);
    row.set(u"colParkedOrderSell",
            parked.Direction == '0' ? QStringLiteral("买   ") : QStringLiteral("   卖"));
    row.set(u"colParkedOrderClose", offset);
    row.set(u"colParkedOrderHedge", HedgeFlagText(RecordText::code(parked.CombHedgeFlag[0])));
    row.set(u"colParkedOrderVolume", parked.VolumeTotalOriginal);
    row.set(u"colParkedOrderPrice", price);
    row.set(u"colParkedOrderExchange", ExchangeText(RecordText::trimmed(parked.ExchangeID)));
    row.set(u"colParkedOrderAccountID", account);
    row.set(u"colParkedOrderTrigger", QStringLiteral("交易所开盘时"));
    row.set(u"colParkedOrderTradeType", TEleParkedCondition::serverParkedType());
    m_grid.insertRecords(rows);
    // The message appears only for the own session's records with status '1' or '3', and only when
    // the row is new.
    if (context().host.ownSession() && (parked.Status == '1' || parked.Status == '3')) {
        status(account +
                   (parked.Status == '1' ? QStringLiteral(" 预埋成功: ")
                                         : QStringLiteral(" 删除预埋成功: ")) +
                   instrument + QLatin1Char(' ') + DirectionText(parked.Direction) +
                   QLatin1Char(' ') + offset + QStringLiteral(" 数量") +
                   QString::number(parked.VolumeTotalOriginal) + QStringLiteral("手 价格") + price,
               false);
    }
}

// Returns the row's trimmed status, or nothing after a status message when the record is outside
// the grid or the row is already deleted or fired.
std::optional<QString> ParkedGridView::openRowStatus(int record, const QString &noRowText) const
{
    if (record < 0 || record >= m_grid.rowCount()) {
        status(noRowText, true);
        return std::nullopt;
    }
    const QString rowStatus =
        GetCell(&m_grid, record, u"colParkedOrderStatus").toString().trimmed();
    if (rowStatus == TEleParkedCondition::deletedStatus()) {
        status(QStringLiteral("该预埋条件单已删除！"), true);
        return std::nullopt;
    }
    if (rowStatus == TEleParkedCondition::firedStatus()) {
        status(QStringLiteral("该预埋条件单已触发！"), true);
        return std::nullopt;
    }
    return rowStatus;
}

void ParkedGridView::DeleteSelected(int record)
{
    const std::optional<QString> rowStatus =
        openRowStatus(record, QStringLiteral("请选择所要删除的预埋条件单！"));
    if (!rowStatus)
        return;
    // No message is shown for these rows.
    if (*rowStatus != TEleParkedCondition::armedStatus())
        return; // expired: history only
    const QString type = GetCell(&m_grid, record, u"colParkedOrderTradeType").toString();
    const QString account = GetCell(&m_grid, record, u"colParkedOrderAccountID").toString();
    const QString number =
        GetCell(&m_grid, record, u"colParkedOrderAutoNumber").toString().trimmed();
    // The trade type picks the path: server parked rows go to the broker's removal, server
    // conditions go to a cancel with the row's exchange, and anything else goes to the store by
    // its number.
    if (type == TEleParkedCondition::serverParkedType()) {
        context().host.removeParkedOrder(account, number);
        return;
    }
    if (type == TEleParkedCondition::serverConditionType()) {
        context().host.cancelOrder(
            account, number,
            ExchangeText(GetCell(&m_grid, record, u"colParkedOrderExchange").toString()));
        return;
    }
    // toUInt gives 0 for a number that does not parse.
    m_store.Delete(number.toUInt());
}

// The store deletes the local entries in one call; the loop then removes each armed server row
// through the host, and local rows fall through both type checks.
void ParkedGridView::DeleteAll()
{
    // An empty grid is reported before any question is asked.
    if (m_grid.rowCount() == 0) {
        status(QStringLiteral("无本地预埋条件单！"), true);
        return;
    }
    if (!context().host.confirm(QStringLiteral("确认删除当前所有本地预埋条件单?")))
        return;
    m_store.DeleteAll();
    for (int record = 0; record < m_grid.rowCount(); ++record) {
        if (GetCell(&m_grid, record, u"colParkedOrderStatus").toString() !=
            TEleParkedCondition::armedStatus())
            continue;
        const QString type = GetCell(&m_grid, record, u"colParkedOrderTradeType").toString();
        const QString account = GetCell(&m_grid, record, u"colParkedOrderAccountID").toString();
        const QString number =
            GetCell(&m_grid, record, u"colParkedOrderAutoNumber").toString().trimmed();
        if (type == TEleParkedCondition::serverParkedType())
            context().host.removeParkedOrder(account, number);
        else if (type == TEleParkedCondition::serverConditionType())
            context().host.cancelOrder(
                account, number,
                ExchangeText(GetCell(&m_grid, record, u"colParkedOrderExchange").toString()));
    }
}

// Server rows are refused with a message before their status is checked; a local row must be armed
// to be sent.
void ParkedGridView::SendNow(int record)
{
    const std::optional<QString> rowStatus =
        openRowStatus(record, QStringLiteral("请选择所要发送的预埋条件单！"));
    if (!rowStatus)
        return;
    const QString type = GetCell(&m_grid, record, u"colParkedOrderTradeType").toString();
    if (type == TEleParkedCondition::serverParkedType() ||
        type == TEleParkedCondition::serverConditionType()) {
        status(QStringLiteral("服务器的预埋条件单不能立即发送！"), true);
        return;
    }
    if (*rowStatus != TEleParkedCondition::armedStatus())
        return;
    const QString number =
        GetCell(&m_grid, record, u"colParkedOrderAutoNumber").toString().trimmed();
    m_store.SendNow(number.toUInt());
}

} // namespace velmora
