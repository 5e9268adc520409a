/*
 * Tracks the rows of a batch order and can cancel or chase them. TrackBatchOrder splits an order
 * into rows; StageBatchOrder buffers order records, keeping the latest per key, and Refresh
 * applies them in arrival order to matching rows. ChaseAll cancels every working row and keeps one
 * ChaseItem per order; when that order's record shows status '5', reenter resets its row and
 * Refresh sends a new order at the chase price. Once no row is working or awaiting a status, the
 * rows are cleared and the chase ends. m_mutex guards rows, staged records and chase state;
 * requests to m_road are sent outside it.
 */
#include "orders/BatchOrderBook.h"

#include "core/road/RequestRoad.h"
#include "gateway/ThostRecords.h"
#include "market/DataDictionary.h"
#include "records/RecordText.h"

#include <algorithm>

namespace velmora {

namespace {

// Maps an offset caption back to its one-character code by exact text match; any other text gives
// an empty string, which ChaseAll counts as an incomplete row.
QString offsetCode(const QString &text)
{
    static const std::pair<const char *, const char *> codes[] = {
        {"开仓", "0"}, {"平仓", "1"}, {"强平", "2"}, {"平今", "3"}, {"平昨", "4"}};
    for (const auto &[name, code] : codes) {
        if (text == QString::fromUtf8(name))
            return QString::fromLatin1(code);
    }
    return QString();
}

// A row still waiting for its order's first word keeps the batch open.
bool awaitsStatus(const QString &status)
{
    return status.isEmpty() || status == OrderStatusText('a');
}

} // namespace

bool BatchOrderBook::IsWorking(const QString &status)
{
    // "部分成交_部分撤单" is over: nothing of it is left to cancel.
    return (status.contains(QStringLiteral("部分成交")) ||
            status.contains(QStringLiteral("未成交"))) &&
           !status.contains(QStringLiteral("撤"));
}

// Splits the volume into rows of at most SliceLots with consecutive serials; if SliceLots were 10,
// 23 lots would give 10, 10 and 3. A volume of zero or less adds no rows. The function always
// returns 0.
int BatchOrderBook::TrackBatchOrder(const TOrderItem &item)
{
    std::lock_guard lock(m_mutex);
    // ClearBatch and Close leave m_used set, so InUse reports whether a batch was ever tracked.
    m_used = true;
    const QString offset = OffsetFlagText(item.offset);
    // Rows of an order with priceType '1' start at price 0; apply later copies the price from the
    // record.
    const double price = item.priceType == '1' ? 0.0 : item.price;
    for (int left = item.volume; left > 0; left -= SliceLots) {
        Row row;
        row.account = item.account;
        row.instrument = item.instrument;
        row.direction = item.direction;
        row.offset = offset;
        row.volume = std::min(left, SliceLots);
        row.remaining = row.volume;
        row.price = price;
        row.serial = ++m_lastSerial;
        m_rows.push_back(std::move(row));
    }
    return 0;
}

void BatchOrderBook::ClearBatch()
{
    std::lock_guard lock(m_mutex);
    m_rows.clear();
}

bool BatchOrderBook::InUse() const
{
    std::lock_guard lock(m_mutex);
    return m_used;
}

void BatchOrderBook::StageBatchOrder(const QString &orderKey, const CThostFtdcOrderField &order,
                                     bool firstRealStatus)
{
    // The record's fields are copied before locking, which keeps the locked section to the map
    // update.
    Staged staged;
    staged.firstRealStatus = firstRealStatus;
    staged.account = RecordText::trimmed(order.InvestorID);
    staged.instrument = RecordText::trimmed(order.InstrumentID);
    staged.number = RecordText::trimmed(order.OrderSysID);
    staged.exchange = RecordText::trimmed(order.ExchangeID);
    staged.status = order.OrderStatus;
    staged.orderRef = RecordText::trimmed(order.OrderRef);
    staged.price = order.LimitPrice;
    staged.volume = order.VolumeTotalOriginal;
    staged.traded = order.VolumeTraded;

    std::lock_guard lock(m_mutex);
    auto it = m_staged.find(orderKey);
    // A key's first record fixes its place in m_stagedOrder; later records of the same key only
    // replace its contents.
    if (it == m_staged.end()) {
        m_stagedOrder.push_back(orderKey);
        m_staged.emplace(orderKey, std::move(staged));
        return;
    }
    // The latest record of a key counts (a cancel confirmed in the same round as its
    // acceptance must not be lost); the first real status is remembered.
    staged.firstRealStatus = staged.firstRealStatus || it->second.firstRealStatus;
    it->second = std::move(staged);
}

// Returns false when nothing is staged. Each key is applied once, in first-arrival order;
// re-entries collected under the lock are sent after it is released.
bool BatchOrderBook::Refresh()
{
    std::vector<Reentry> reentries;
    {
        std::lock_guard lock(m_mutex);
        if (m_stagedOrder.empty())
            return false;
        for (const QString &key : m_stagedOrder)
            apply(m_staged.at(key), reentries);
        m_stagedOrder.clear();
        m_staged.clear();
        // Reentry rows have an empty status at this point and so keep the batch open.
        closeIfDone();
    }
    std::vector<std::uint64_t> failed;
    for (const Reentry &reentry : reentries) {
        const ChaseItem &item = reentry.item;
        OrderRequest order;
        order.account = item.account;
        order.instrument = item.instrument;
        order.direction = item.direction;
        order.offset = item.offset;
        order.hedge = QStringLiteral("1");
        order.volume = reentry.volume;
        order.price = item.price;
        QString refusal;
        // A negative result marks the row; RefusedResult reports the road's refusal text, and any
        // other failure reports the instrument.
        const int result = m_road.insert(order, {RequestOrigin::BatchReentry}, &refusal);
        if (result >= 0)
            continue;
        failed.push_back(reentry.serial);
        m_services.status(QStringLiteral("账户 ") + item.account +
                          (result == RequestRoad::RefusedResult
                               ? QStringLiteral(": 追单未发出,") + refusal
                               : QStringLiteral(": 追单下单失败 ") + item.instrument));
    }
    // The failure text replaces the empty status that reenter left, which on its own would keep
    // closeIfDone from closing the batch for that row.
    if (!failed.empty()) {
        std::lock_guard lock(m_mutex);
        for (Row &row : m_rows) {
            if (std::find(failed.begin(), failed.end(), row.serial) != failed.end())
                row.status = QStringLiteral("追单失败");
        }
        closeIfDone();
    }
    return true;
}

// Called with m_mutex held.
void BatchOrderBook::closeIfDone()
{
    const bool open = std::any_of(m_rows.begin(), m_rows.end(), [](const Row &row) {
        return IsWorking(row.status) || awaitsStatus(row.status);
    });
    if (!open) {
        m_rows.clear();
        endChase();
    }
}

// Before a row's first real status, a record matches by account and order number; a record without
// a number matches nothing. A record flagged firstRealStatus instead claims the first row of its
// account that has neither a number nor an order ref and has the same instrument and volume, so
// equal slices are claimed one per record in row order.
void BatchOrderBook::apply(const Staged &staged, std::vector<Reentry> &reentries)
{
    Row *match = nullptr;
    for (Row &row : m_rows) {
        if (row.account.trimmed() != staged.account)
            continue;
        if (!staged.firstRealStatus) {
            if (!staged.number.isEmpty() && row.number == staged.number) {
                match = &row;
                break;
            }
        } else if (row.number.isEmpty() && row.orderRef.isEmpty() &&
                   row.instrument == staged.instrument && row.volume == staged.volume) {
            match = &row;
            break;
        }
    }
    if (!match)
        return;
    Row &row = *match;
    row.number = staged.number;
    row.price = staged.price;
    row.priceText.clear();
    row.volume = staged.volume;
    row.traded = staged.traded;
    row.tracedTrade = true;
    // For example, 10 lots with 4 traded leave 6 remaining.
    row.remaining = staged.volume - staged.traded;
    row.status = OrderStatusText(staged.status);
    row.exchange = staged.exchange;
    row.orderRef = staged.orderRef;
    // Only while a chase is running does status '5' lead to a re-entry.
    if (m_chasing && staged.status == '5')
        reenter(row, reentries);
}

// Consumes the matching ChaseItem; removing the last one clears m_chasing. When lots remain, the
// same row becomes unsent again at the chase price, with its number, ref and status cleared, so
// the next firstRealStatus record with this instrument and volume can claim it.
void BatchOrderBook::reenter(Row &row, std::vector<Reentry> &reentries)
{
    // The item of this very order: an account may have rows of several instruments.
    const auto it = std::find_if(m_chase.begin(), m_chase.end(), [&row](const ChaseItem &item) {
        return item.account == row.account && item.number == row.number;
    });
    if (it == m_chase.end())
        return;
    const ChaseItem item = *it;
    m_chase.erase(it);
    if (m_chase.empty())
        m_chasing = false;
    // The cancelled record's own figures: what traded before the cancel is not entered again.
    const int volume = row.remaining;
    // Nothing remains: the item is still consumed, and the row keeps the status apply gave it.
    if (volume <= 0)
        return;
    row.number.clear();
    row.price = item.price;
    row.priceText = m_services.formatPrice(item.instrument, item.price);
    row.volume = volume;
    row.remaining = volume;
    row.traded = 0;
    row.tracedTrade = false;
    row.status.clear();
    row.orderRef.clear();
    reentries.push_back({row.serial, item, volume});
}

void BatchOrderBook::endChase()
{
    m_chasing = false;
    m_chase.clear();
}

QStringList BatchOrderBook::CancelAll()
{
    // While the road refuses batch-window requests, nothing is sent and no errors are returned.
    if (m_road.refuses(RequestOrigin::BatchWindow))
        return {};
    QStringList errors;
    std::vector<CancelRequest> cancels;
    {
        std::lock_guard lock(m_mutex);
        for (const Row &row : m_rows) {
            if (!IsWorking(row.status))
                continue;
            // Each working row that lacks any of these fields adds one error line, so the list can
            // repeat the same text.
            if (row.number.isEmpty() || row.exchange.isEmpty() || row.account.isEmpty()) {
                errors.append(QStringLiteral("撤单错误,没有撤单的必备信息"));
                continue;
            }
            cancels.push_back({row.account, row.number, row.exchange, QString()});
        }
    }
    for (const CancelRequest &cancel : cancels)
        m_road.cancel(cancel, {RequestOrigin::BatchWindow});
    return errors;
}

// Fails on ticks that are not an integer. Otherwise it ends any previous chase and collects every
// working row. Any incomplete working row aborts the whole chase, and the error lists the
// bracketed accounts of every incomplete row.
QString BatchOrderBook::ChaseAll(const QString &ticksText)
{
    bool ok = false;
    const int ticks = ticksText.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("追价点数错误,请返回重新输入.");
    if (m_road.refuses(RequestOrigin::BatchWindow))
        return QString();

    QString errors;
    std::vector<ChaseItem> items;
    {
        std::lock_guard lock(m_mutex);
        endChase();
        for (const Row &row : m_rows) {
            if (!IsWorking(row.status))
                continue;
            const QString offset = offsetCode(row.offset);
            const bool complete = !row.number.isEmpty() && !row.exchange.isEmpty() &&
                                  !row.account.isEmpty() && !row.instrument.isEmpty() &&
                                  row.remaining > 0 &&
                                  (row.direction == '0' || row.direction == '1') &&
                                  !offset.isEmpty() && row.price > 0.0;
            if (!complete) {
                errors += QLatin1Char('[') + row.account + QStringLiteral("] ");
                continue;
            }
            // After the first error no more items are kept; the error return below discards them
            // anyway.
            if (errors.isEmpty())
                items.push_back({row.account, row.instrument, row.exchange, row.number,
                                 row.direction, offset, row.remaining, row.price});
        }
    }
    if (!errors.isEmpty())
        return errors + QStringLiteral("没有完整的挂单信息, 无法进行追单操作.");
    if (items.empty())
        return QString();

    // One price for the batch, from its first order; the library is asked outside the lock.
    const ChaseItem &first = items.front();
    const double tick = m_services.priceTick(first.instrument);
    if (!(tick > 0.0))
        return QStringLiteral("无法取得合约[") + first.instrument + QStringLiteral("]的信息");
    // Direction '0' moves up and '1' moves down: a price of 3500, a tick of 1 and 2 ticks give
    // 3502 or 3498.
    double price = first.direction == '0' ? first.price + ticks * tick : first.price - ticks * tick;
    const double upper = m_services.upperLimit(first.instrument);
    const double lower = m_services.lowerLimit(first.instrument);
    // A limit applies only when it is positive and below 1.7e308; the lower limit is applied last,
    // so it wins if the limits cross.
    if (upper > 0.0 && upper < 1.7e308)
        price = std::min(price, upper);
    if (lower > 0.0 && lower < 1.7e308)
        price = std::max(price, lower);
    for (ChaseItem &item : items)
        item.price = price;
    {
        // Stored before any cancel is sent, so a record of that cancel that Refresh applies
        // meanwhile finds its item.
        std::lock_guard lock(m_mutex);
        m_chase = items;
        m_chasing = true;
    }
    for (const ChaseItem &item : items) {
        const int result = m_road.cancel({item.account, item.number, item.exchange, QString()},
                                         {RequestOrigin::BatchWindow});
        if (result >= 0)
            continue;
        // A cancel the library refuses is never confirmed: its item would hold the chase open.
        std::lock_guard lock(m_mutex);
        std::erase_if(m_chase, [&item](const ChaseItem &chased) {
            return chased.account == item.account && chased.number == item.number;
        });
        m_chasing = !m_chase.empty();
    }
    return QString();
}

void BatchOrderBook::Close()
{
    // Staged records are kept; a later Refresh finds no rows for them and ends the chase again.
    std::lock_guard lock(m_mutex);
    m_rows.clear();
    endChase();
}

std::vector<BatchOrderBook::Row> BatchOrderBook::rows() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so callers can read it without holding the lock.
    return m_rows;
}

bool BatchOrderBook::chasing() const
{
    std::lock_guard lock(m_mutex);
    return m_chasing;
}

} // namespace velmora
