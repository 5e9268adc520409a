#include "risk/AuditFeed.h"

#include "gateway/GbkText.h"
#include "gateway/ThostRecords.h"
#include "gateway/TraderApi.h"
#include "market/DataDictionary.h"

namespace velmora {

namespace {

template<std::size_t N>
QString text(const char (&field)[N])
{
    return GbkText::read(field).trimmed();
}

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

QString number(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

AuditFeed::AuditFeed(AuditTrail &trail, Now now)
    : m_trail(trail), m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); }))
{}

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
    }
    return {};
}

QString AuditFeed::resultText(const OutgoingRequest &request)
{
    using K = OutgoingRequest::Kind;
    const bool insert = request.kind == K::Insert || request.kind == K::MarketInsert ||
                        request.kind == K::ConditionalInsert || request.kind == K::ParkedInsert ||
                        request.kind == K::ParkedMarketInsert;
    if (insert ? request.result > 0 : request.result == 0)
        return QStringLiteral("已发送");
    return QStringLiteral("失败(%1)").arg(request.result);
}

void AuditFeed::request(const OutgoingRequest &request)
{
    using K = OutgoingRequest::Kind;
    AuditLine line;
    line.time = m_now();
    line.account = request.account;
    line.kind = kindText(request.kind);
    line.instrument = request.instrument;
    line.direction = directionText(request.direction);
    line.offset = offsetText(request.offset);
    const bool transfer = request.kind == K::BankToFuture || request.kind == K::FutureToBank;
    const bool priced = request.kind == K::Insert || request.kind == K::ConditionalInsert ||
                        request.kind == K::ParkedInsert;
    if (transfer) {
        // the amount; the bank's and the account's passwords never reach the request record
        line.price = number(request.price);
        line.instrument = request.bank;
    } else if (priced) {
        line.price = number(request.price);
    }
    if (request.volume > 0)
        line.volume = QString::number(request.volume);
    const bool insert =
        priced || request.kind == K::MarketInsert || request.kind == K::ParkedMarketInsert;
    if (insert && request.result > 0)
        line.orderRef = QString::number(request.result);
    line.orderSysId = request.orderSysId.trimmed();
    line.result = resultText(request);
    line.path = request.path;
    m_trail.add(std::move(line));
}

void AuditFeed::order(const QString &account, const CThostFtdcOrderField &order)
{
    const QString orderRef = text(order.OrderRef);
    const QString sysId = text(order.OrderSysID);
    const QString key = account + QLatin1Char('|') + QString::number(order.FrontID) +
                        QLatin1Char('|') + QString::number(order.SessionID) + QLatin1Char('|') +
                        orderRef;
    const QString state = QString(QLatin1Char(order.OrderStatus)) + QLatin1Char('|') +
                          QString(QLatin1Char(order.OrderSubmitStatus)) + QLatin1Char('|') +
                          QString::number(order.VolumeTraded) + QLatin1Char('|') + sysId;
    {
        std::lock_guard guard(m_lock);
        QString &last = m_lastStatus[key];
        if (last == state)
            return;
        last = state;
    }
    AuditLine line;
    line.time = m_now();
    line.account = account;
    line.kind = QStringLiteral("报单状态");
    line.instrument = text(order.InstrumentID);
    line.direction = directionText(order.Direction);
    line.offset = offsetText(QString(QLatin1Char(order.CombOffsetFlag[0])));
    line.price = number(order.LimitPrice);
    line.volume = QString::number(order.VolumeTotalOriginal);
    line.orderRef = orderRef;
    line.orderSysId = sysId;
    QString status = OrderStatusText(order.OrderStatus);
    if (order.VolumeTraded > 0)
        status += QStringLiteral(" 已成交%1").arg(order.VolumeTraded);
    const QString message = text(order.StatusMsg);
    if (!message.isEmpty() && message != status)
        status += QLatin1Char(' ') + message;
    line.result = status;
    m_trail.add(std::move(line));
}

void AuditFeed::trade(const QString &account, const CThostFtdcTradeField &trade)
{
    AuditLine line;
    line.time = m_now();
    const QString named = text(trade.AccountID);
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
    m_trail.add(std::move(line));
}

} // namespace velmora
