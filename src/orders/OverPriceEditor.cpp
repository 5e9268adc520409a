/*
 * Validates one 提交 of the over-price dialog against a private copy of the table's entries. The
 * checks run in order: code, direction, ticks, range. The first failure shows its message and
 * names the field to focus. An entry that passes either replaces the ticks of an exact
 * code/direction/range match after a yes, or is appended. The real table changes only through
 * Apply.
 */
#include "orders/OverPriceEditor.h"

#include "session/Prompter.h"

namespace velmora {

OverPriceEditor::OverPriceEditor(const OverPriceTable &table, Prompter &prompter,
                                 std::function<QString(const QString &)> canonicalCode)
    : m_copy(table.entries()), m_prompter(prompter), m_canonicalCode(std::move(canonicalCode))
{}

char OverPriceEditor::DirectionCode(int choice)
{
    switch (choice) {
    case Buy:
        return '0';
    case Sell:
        return '1';
    default:
        return ' ';
    }
}

int OverPriceEditor::DirectionChoiceOf(char direction)
{
    if (direction == '0')
        return Buy;
    if (direction == '1')
        return Sell;
    return BothDirections;
}

OverPriceEditor::Submitted OverPriceEditor::Submit(const QString &codeText, int directionChoice,
                                                   const QString &ticksText, int range)
{
    // Without a canonicalCode function the trimmed text is used as typed. With one, an unknown
    // code comes back empty and is refused.
    const QString code = m_canonicalCode ? m_canonicalCode(codeText.trimmed()) : codeText.trimmed();
    if (code.isEmpty()) {
        m_prompter.error(QStringLiteral("合约填写错误."));
        return {Refused, CodeField};
    }
    // NoDirection (-1) and anything above Sell are refused, so DirectionCode only ever sees 0, 1
    // or 2 here.
    if (directionChoice < BothDirections || directionChoice > Sell) {
        m_prompter.error(QStringLiteral("请选择方向."));
        return {Refused, DirectionField};
    }
    bool ok = false;
    const int ticks = ticksText.trimmed().toInt(&ok);
    if (!ok) {
        m_prompter.error(QStringLiteral("超价填写错误."));
        return {Refused, TicksField};
    }
    if (ticks == 0) {
        m_prompter.error(QStringLiteral("超价不可为零."));
        return {Refused, TicksField};
    }
    // A range outside 0..5 is refused without any message.
    if (range < 0 || range >= OverPriceTable::RangeCount)
        return {Refused, NoField};

    const char direction = DirectionCode(directionChoice);
    int match = -1;
    // Scans entries with the same code and range. An exact direction match stops the scan. A
    // both-sides entry meeting a one-sided one, in either order, is refused. Separate buy and sell
    // entries may coexist.
    for (int i = 0; i < m_copy.size(); ++i) {
        const OverPriceTable::Entry &entry = m_copy.at(i);
        if (entry.code != code || entry.range != range)
            continue;
        if (entry.direction == direction) {
            match = i;
            break;
        }
        // "全部" next to a one-sided entry would make the lookup depend on list order.
        if (entry.direction == ' ' || direction == ' ') {
            m_prompter.error(QStringLiteral("已存在类似数据,请注意买,卖和全部."));
            return {Refused, NoField};
        }
    }
    if (match >= 0) {
        if (!m_prompter.yesNo(QStringLiteral("超价已存在,确定要修改吗?")))
            return {Kept, NoField, match};
        m_copy[match].ticks = ticks;
        return {Replaced, NoField, match};
    }
    m_copy.append({code, direction, ticks, range});
    return {Appended, NoField, int(m_copy.size() - 1)};
}

bool OverPriceEditor::Delete(int row)
{
    if (row < 0 || row >= m_copy.size())
        return false;
    if (!m_prompter.yesNo(QStringLiteral("确认要删除此条数据?")))
        return false;
    m_copy.removeAt(row);
    return true;
}

} // namespace velmora
