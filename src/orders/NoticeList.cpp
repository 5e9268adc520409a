/*
 * Formats trade and order notices and keeps the received texts with a 1-based cursor. Add moves
 * the cursor to the newest text, Previous and Next move it within 1..count, and Clear empties the
 * list and sets the cursor to 0.
 */
#include "orders/NoticeList.h"

namespace velmora {

QString NoticeList::RemarkLine(int kind)
{
    switch (kind) {
    case Trade:
        return QStringLiteral("备注: 成交成功提示");
    case OrderAccepted:
        return QStringLiteral("备注: 下单成功提示");
    case OrderCancelled:
        return QStringLiteral("备注: 撤单成功提示");
    default:
        return {};
    }
}

QString NoticeList::NoticeText(int kind, const QString &account, const QString &orderNumber,
                               const QString &instrument, int volume, double price, int offset,
                               int direction)
{
    QString text = QStringLiteral("账户[") + account + QStringLiteral("] 报单编号[") + orderNumber +
                   QStringLiteral("] 合约[") + instrument + QStringLiteral("] 买卖[") +
                   (direction == 0 ? QStringLiteral("买入") : QStringLiteral("卖出")) +
                   QLatin1Char(']');
    // A negative offset leaves the offset part out; an offset outside the listed values gives
    // empty brackets.
    if (offset >= 0) {
        QString offsetText;
        if (offset == 0)
            offsetText = QStringLiteral("开仓");
        else if (offset == 1 || offset == 4)
            offsetText = QStringLiteral("平仓");
        else if (offset == 2 || offset == 3)
            offsetText = QStringLiteral("平今");
        text += QStringLiteral(" 开平[") + offsetText + QLatin1Char(']');
    }
    // The volume is shown only when positive, and the price always, with two decimals.
    if (volume > 0)
        text += QStringLiteral("  数量[") + QString::number(volume) + QLatin1Char(']');
    text += QStringLiteral(" 价格[") + QString::number(price, 'f', 2) + QLatin1Char(']');
    return text + QStringLiteral("\n\r\r\n") + RemarkLine(kind);
}

void NoticeList::Add(const QString &text, int kind)
{
    m_messages.append(text);
    // m_kind keeps only the kind of the newest text, and Clear does not reset it.
    m_index = int(m_messages.size());
    m_kind = kind;
}

bool NoticeList::Previous()
{
    if (m_index <= 1)
        return false;
    --m_index;
    return true;
}

bool NoticeList::Next()
{
    if (m_index >= count())
        return false;
    ++m_index;
    return true;
}

void NoticeList::Clear()
{
    m_messages.clear();
    m_index = 0;
}

QString NoticeList::current() const
{
    // Index 0, after Clear or before any Add, shows the placeholder, and counterText then reads
    // "0/0".
    if (m_index < 1 || m_index > count())
        return QStringLiteral("无信息显示");
    return m_messages[m_index - 1];
}

QString NoticeList::counterText() const
{
    return QString::number(m_index) + QLatin1Char('/') + QString::number(count());
}

} // namespace velmora
