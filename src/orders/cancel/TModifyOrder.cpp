/*
 * Modifies a working order in place: the old order is cancelled, and the replacement is entered
 * only after the orders store confirms the cancel. FromRow turns an edited grid row into a
 * Request. ModifyOrders keeps the requests of known accounts, checks every one, asks once, and has
 * send register each request in m_waiting under its cancel key before the cancel goes out. Later
 * the orders store calls OnCancelConfirmed or OnCancelRefused with that key. Whichever path
 * removes the entry under m_lock first acts on it, so each request yields at most one new order or
 * one error line. m_waiting is the state the GUI and worker threads share.
 */
#include "orders/cancel/TModifyOrder.h"

#include "config/BaseConfig.h"
#include "gateway/TThostControl.h"
#include "market/DataDictionary.h"
#include "orders/cancel/TCancelOrder.h"
#include "session/Prompter.h"

#include <cmath>

namespace velmora {

TModifyOrder::TModifyOrder(CancelContext &context, RequestRoad &road)
    : m_context(context), m_road(road)
{}

double TModifyOrder::PriceStep(double priceTick)
{
    // Zero, negative and tiny ticks all step by 1.0; a tick of 0.2 steps by 0.2.
    return priceTick < 1e-6 ? 1.0 : priceTick;
}

bool TModifyOrder::CanEdit(const QString &status)
{
    // One status must match exactly, while the other only needs to appear inside the text, so
    // longer status texts that contain it also pass.
    return status == QStringLiteral("未成交") || status.contains(QStringLiteral("部分成交"));
}

std::optional<TModifyOrder::Request> TModifyOrder::FromRow(const CancelRow &row, EditColumn column,
                                                           double value)
{
    Request request;
    request.account = row.account;
    request.orderNumber = row.orderNumber;
    request.exchangeCode = ExchangeText(row.exchange);
    request.offset = OffsetFlagText(row.offset);
    request.hedge = HedgeFlagText(row.hedge);
    request.instrument = row.instrument;
    // Any direction text without "买" becomes '1', including an unrecognised one.
    request.direction = row.direction.contains(QStringLiteral("买")) ? '0' : '1';
    request.edited = column;
    request.price = row.price;
    // Starting from the row's price and remaining volume means a price edit re-enters only the
    // unfilled part at the new price.
    request.volume = row.remaining;
    if (column == EditColumn::Price)
        request.price = value;
    else
        request.volume = int(std::trunc(value));
    // A flag or exchange text with no code leaves an empty string, and an order number that is all
    // blanks counts as empty; either yields nullopt.
    if (request.account.isEmpty() || request.orderNumber.trimmed().isEmpty() ||
        request.exchangeCode.isEmpty() || request.offset.isEmpty() || request.hedge.isEmpty())
        return std::nullopt;
    return request;
}

void TModifyOrder::event(const QString &text, bool error) const
{
    m_context.host.eventLine(text, error, true);
}

TModifyOrder::Result TModifyOrder::ModifyOrder(const Request &request)
{
    return ModifyOrders({request});
}

TModifyOrder::Result TModifyOrder::ModifyOrders(const QList<Request> &requests,
                                                RequestOrigin origin)
{
    QList<Request> known;
    for (const Request &request : requests) {
        // Requests of unknown accounts are dropped without a message; if none remain, the result
        // is Ignored even while the screen is locked.
        if (m_context.host.isKnownAccount(request.account))
            known.append(request);
    }
    if (known.isEmpty())
        return Result::Ignored;
    if (m_road.refuses(origin))
        return Result::Refused;
    BaseConfig &settings = m_context.settings;
    auto refuse = [this](const char *text) {
        m_context.prompter.information(QString::fromUtf8(text));
        return Result::Refused;
    };
    // All requests are checked before the question, and the first failure refuses the whole batch,
    // so no cancel is sent for any of them.
    for (const Request &request : std::as_const(known)) {
        if (request.volume <= 0)
            return refuse("数量值错误,请返回确认");
        // The volume limit applies only to requests whose offset code is "0".
        if (request.offset == QStringLiteral("0") && request.volume > settings.volumeLimit)
            return refuse("下单手数大于最大下单数量,请检查");
        if (!m_context.control.PriceIsRight(request.instrument, request.price))
            return refuse("价格不允许超出涨停价或跌停价,请返回确认");
    }
    if (settings.confirmUpdateOrder) {
        const Prompter::Answer answer =
            m_context.prompter.cancelDialog(QStringLiteral("下单参数已更改,是否执行改单操作?"));
        if (!answer.ok)
            return Result::Declined;
        // Turning the question off writes the shared settings and tells the host, so later
        // modifies go straight to sending.
        if (answer.dontAskAgain) {
            settings.confirmUpdateOrder = false;
            m_context.host.settingsChanged();
        }
    }
    Result result = Result::CancelSent;
    // Every request is sent even after one fails; a single failure turns the overall result into
    // SendFailed.
    for (const Request &request : std::as_const(known)) {
        if (send(request, origin) != Result::CancelSent)
            result = Result::SendFailed;
    }
    return result;
}

TModifyOrder::Result TModifyOrder::send(const Request &request, RequestOrigin origin)
{
    const QString key =
        TCancelOrder::CancelKey(request.account, request.orderNumber, request.exchangeCode);
    {
        // Registered before the request: the confirmation may arrive on the worker thread
        // before the call returns.
        std::lock_guard guard(m_lock);
        m_waiting.insert(key, request);
    }
    const int result = m_road.cancel(
        {request.account, request.orderNumber, request.exchangeCode, QString()}, {origin});
    // The road returned non-zero, but a confirmation or refusal may already have taken the entry
    // on the worker thread. The error line is written only if this path is the one that removed
    // the key.
    if (result != 0) {
        bool stillWaiting = false;
        {
            std::lock_guard guard(m_lock);
            stillWaiting = m_waiting.remove(key) > 0;
        }
        if (stillWaiting)
            event(QStringLiteral("改单失败: 账户[%1] 报单编号[%2] 撤单请求未能发出(%3),未下新单")
                      .arg(request.account, request.orderNumber.trimmed(), QString::number(result)),
                  true);
        return Result::SendFailed;
    }
    return Result::CancelSent;
}

void TModifyOrder::OnCancelConfirmed(const QString &cancelKey)
{
    // The entry is taken and erased under the lock, and the new order is sent outside it, so a
    // second confirmation for the same key finds nothing and sends nothing.
    Request request;
    {
        std::lock_guard guard(m_lock);
        auto it = m_waiting.find(cancelKey);
        if (it == m_waiting.end())
            return;
        request = it.value();
        m_waiting.erase(it);
    }
    OrderRequest order;
    order.account = request.account;
    order.instrument = request.instrument.trimmed();
    order.direction = request.direction;
    order.offset = request.offset;
    order.hedge = request.hedge;
    order.volume = request.volume;
    order.price = request.price;
    QString refusal;
    // The new order goes through the road under the ModifyNewOrder origin. A refusal reports the
    // road's reason text, any other negative result reports its number, and zero or positive
    // results write nothing.
    const int result = m_road.insert(order, {RequestOrigin::ModifyNewOrder}, &refusal);
    if (result == RequestRoad::RefusedResult)
        event(QStringLiteral("改单: 账户[%1] 原报单[%2]已撤, 新报单未发出, %3")
                  .arg(request.account, request.orderNumber.trimmed(), refusal),
              true);
    else if (result < 0)
        event(QStringLiteral("改单: 账户[%1] 原报单[%2]已撤, 新报单发送失败(%3)")
                  .arg(request.account, request.orderNumber.trimmed(), QString::number(result)),
              true);
}

void TModifyOrder::OnCancelRefused(const QString &cancelKey, const QString &reason)
{
    // A refusal consumes the waiting entry just as a confirmation does, so a later confirmation
    // for the same key does nothing.
    Request request;
    {
        std::lock_guard guard(m_lock);
        auto it = m_waiting.find(cancelKey);
        if (it == m_waiting.end())
            return;
        request = it.value();
        m_waiting.erase(it);
    }
    event(QStringLiteral("改单失败: 账户[%1] 报单编号[%2] 撤单被拒绝(%3),未下新单")
              .arg(request.account, request.orderNumber.trimmed(), reason),
          true);
}

bool TModifyOrder::isWaiting(const QString &cancelKey) const
{
    std::lock_guard guard(m_lock);
    return m_waiting.contains(cancelKey);
}

} // namespace velmora
