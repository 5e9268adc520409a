#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The notice window's messages: the running list of order, trade and cancel notices with the
// index of the one shown (1-based; 0 while empty) and the kind of the last one added.
class NoticeList
{
public:
    // Notice kinds as the stores queue them.
    enum Kind { Trade = 6, OrderAccepted = 7, OrderCancelled = 8 };

    // "账户[..] 报单编号[..] 合约[..] 买卖[买入|卖出]", " 开平[..]" for an offset >= 0,
    // "  数量[..]" for a volume > 0, " 价格[0.00]", then LF CR CR LF and the kind's remark.
    static QString NoticeText(int kind, const QString &account, const QString &orderNumber,
                              const QString &instrument, int volume, double price, int offset,
                              int direction);
    // "备注: 成交成功提示", "备注: 下单成功提示", "备注: 撤单成功提示"; empty for other kinds.
    static QString RemarkLine(int kind);

    // Appends a message and shows it (the last one).
    void Add(const QString &text, int kind);
    // 上一条 / 下一条: false when there is nothing before / after the shown message.
    bool Previous();
    bool Next();
    // Closing the window empties the list.
    void Clear();

    int count() const { return int(m_messages.size()); }
    int index() const { return m_index; }
    int kind() const { return m_kind; }
    // The shown message, or "无信息显示".
    QString current() const;
    // "index/count".
    QString counterText() const;

private:
    QStringList m_messages;
    int m_index = 0;
    int m_kind = 0;
};

} // namespace velmora
