/*
 * Turns outgoing requests and gateway callbacks into AuditLine rows of display text. request,
 * trade and cancelRefused map one input to one line. order keeps m_lastStatus per account, front,
 * session and order ref. It returns a line only when the status, submit status, traded volume or
 * system id differs from the last one seen for that key, so repeated order callbacks give one line
 * per change.
 */
#include "risk/AuditFeed.h"

#include "gateway/GbkText.h"
#include "gateway/ThostRecords.h"
#include "gateway/TraderApi.h"
#include "market/DataDictionary.h"

namespace velmora {

namespace {

// Reads a fixed-size char field through GbkText and trims it.
template<std::size_t N>
QString text(const char (&field)[N])
{
    return GbkText::read(field).trimmed();
}

// '0' is buy and '1' is sell; any other code gives an empty text.
QString directionText(char direction)
{
    if (direction == '0')
        return QStringLiteral("买");
    if (direction == '1')
        return QStringLiteral("卖");
    return {};
}

QString offsetText(const QString &code)
{
    return code.isEmpty() ? QString() : OffsetFlagText(code);
}

// 'g' with 15 significant digits drops trailing zeros, e.g. 3650.2 prints as "3650.2".
QString number(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

// A kind outside the listed cases gives an empty text.
QString AuditFeed::kindText(OutgoingRequest::Kind kind)
{
    using K = OutgoingRequest::Kind;
    switch (kind) {
    case K::Insert:
        return QStringLiteral("报单");
    case K::MarketInsert:
        return QStringLiteral("市价报单");
    case K::ConditionalInsert:
        return QStringLiteral("条件单");
    case K::ParkedInsert:
        return QStringLiteral("预埋单");
    case K::ParkedMarketInsert:
        return QStringLiteral("预埋市价单");
    case K::Cancel:
        return QStringLiteral("撤单");
    case K::CancelParked:
        return QStringLiteral("撤条件单");
    case K::RemoveParked:
        return QStringLiteral("删除预埋单");
    case K::ClearPosition:
        return QStringLiteral("清仓");
    case K::BackHand:
        return QStringLiteral("反手");
    case K::BankToFuture:
        return QStringLiteral("银行转期货");
    case K::FutureToBank:
        return QStringLiteral("期货转银行");
    case K::BankBalance:
        return QStringLiteral("查询银行余额");
    case K::TradingPassword:
        return QStringLiteral("修改交易密码");
    case K::FundPassword:
        return QStringLiteral("修改资金密码");
    }
    return {};
}

// A refusal text takes priority. Otherwise insert kinds count as sent when result > 0, and every
// other kind when result == 0. An insert with result 17 gives "已发送", and a cancel with result -1
// gives "失败(-1)".
QString AuditFeed::resultText(const OutgoingRequest &request)
{
    using K = OutgoingRequest::Kind;
    if (!request.refusal.isEmpty())
        return request.refusal;
    const bool insert = request.kind == K::Insert || request.kind == K::MarketInsert ||
                        request.kind == K::ConditionalInsert || request.kind == K::ParkedInsert ||
                        request.kind == K::ParkedMarketInsert;
    if (insert ? request.result > 0 : request.result == 0)
        return QStringLiteral("已发送");
    return QStringLiteral("失败(%1)").arg(request.result);
}

AuditLine AuditFeed::request(const OutgoingRequest &request, const QDateTime &time) const
{
    using K = OutgoingRequest::Kind;
    AuditLine line;
    line.time = time;
    line.account = request.account;
    line.kind = kindText(request.kind);
    line.instrument = request.instrument;
    line.direction = directionText(request.direction);
    line.offset = offsetText(request.offset);
    const bool bank = request.kind == K::BankToFuture || request.kind == K::FutureToBank ||
                      request.kind == K::BankBalance;
    const bool priced = request.kind == K::Insert || request.kind == K::ConditionalInsert ||
                        request.kind == K::ParkedInsert;
    // Bank rows put the bank in the instrument column and the amount in the price column. A
    // balance query has no amount.
    if (bank) {
        // the amount; the bank's and the account's passwords never reach the request record
        if (request.kind != K::BankBalance)
            line.price = number(request.price);
        line.instrument = request.bank;
    } else if (priced) {
        line.price = number(request.price);
    }
    if (request.volume > 0)
        line.volume = QString::number(request.volume);
    const bool insert =
        priced || request.kind == K::MarketInsert || request.kind == K::ParkedMarketInsert;
    // For an insert that was sent, result is shown as the order ref.
    if (insert && request.result > 0)
        line.orderRef = QString::number(request.result);
    line.orderSysId = request.orderSysId.trimmed();
    line.result = resultText(request);
    line.path = request.path;
    return line;
}

std::optional<AuditLine> AuditFeed::order(const QString &account, const CThostFtdcOrderField &order,
                                          const QDateTime &time)
{
    const QString orderRef = text(order.OrderRef);
    const QString sysId = text(order.OrderSysID);
    const QString key = account + QLatin1Char('|') + QString::number(order.FrontID) +
                        QLatin1Char('|') + QString::number(order.SessionID) + QLatin1Char('|') +
                        orderRef;
    // Never empty, because it always contains '|'. The empty entry that operator[] creates for a
    // new key therefore never matches, and the first report of an order always gives a line.
    const QString state = QString(QLatin1Char(order.OrderStatus)) + QLatin1Char('|') +
                          QString(QLatin1Char(order.OrderSubmitStatus)) + QLatin1Char('|') +
                          QString::number(order.VolumeTraded) + QLatin1Char('|') + sysId;
    QString &last = m_lastStatus[key];
    if (last == state)
        return std::nullopt;
    last = state;
    AuditLine line;
    line.time = time;
    line.account = account;
    line.kind = QStringLiteral("报单状态");
    line.instrument = text(order.InstrumentID);
    line.direction = directionText(order.Direction);
    // Only the first offset code of the combined field is shown.
    line.offset = offsetText(QString(QLatin1Char(order.CombOffsetFlag[0])));
    line.price = number(order.LimitPrice);
    line.volume = QString::number(order.VolumeTotalOriginal);
    line.orderRef = orderRef;
    line.orderSysId = sysId;
    QString status = OrderStatusText(order.OrderStatus);
    // Traded volume is appended to the status text, e.g. " 已成交2".
    if (order.VolumeTraded > 0)
        status += QStringLiteral(" 已成交%1").arg(order.VolumeTraded);
    const QString message = text(order.StatusMsg);
    // The status message is appended unless it is empty or repeats the status text.
    if (!message.isEmpty() && message != status)
        status += QLatin1Char(' ') + message;
    line.result = status;
    return line;
}

AuditLine AuditFeed::trade(const QString &account, const CThostFtdcTradeField &trade,
                           const QDateTime &time) const
{
    AuditLine line;
    line.time = time;
    const QString named = text(trade.AccountID);
    // The trade's own account id is used when present; otherwise the caller's account.
    line.account = named.isEmpty() ? account : named;
    line.kind = QStringLiteral("成交");
    line.instrument = text(trade.InstrumentID);
    line.direction = directionText(trade.Direction);
    line.offset = offsetText(QString(QLatin1Char(trade.OffsetFlag)));
    line.price = number(trade.Price);
    line.volume = QString::number(trade.Volume);
    line.orderRef = text(trade.OrderRef);
    line.orderSysId = text(trade.OrderSysID);
    line.result = QStringLiteral("成交编号 ") + text(trade.TradeID);
    return line;
}

// Only the order refs and the reason are filled; instrument, direction, price and volume stay
// empty.
AuditLine AuditFeed::cancelRefused(const QString &account, const CThostFtdcOrderActionField &action,
                                   const QString &reason, const QDateTime &time) const
{
    AuditLine line;
    line.time = time;
    line.account = account;
    line.kind = QStringLiteral("撤单被拒");
    line.orderRef = text(action.OrderRef);
    line.orderSysId = text(action.OrderSysID);
    line.result = reason;
    return line;
}

} // namespace velmora
