/*
 * Edits the operator's instrument groups on a private copy. The constructor parses the group lines
 * and sorts the candidates; m_selected names the group that member operations act on, and
 * m_renameMode decides whether SaveGroup renames that group or appends a new one. Member additions
 * pass through checkRoom first, which refuses when nothing is selected or the group is full.
 * Refusals come back as message texts and leave the copy unchanged.
 */
#include "market/HeyueGroupEditor.h"

#include <algorithm>

namespace velmora {

HeyueGroupEditor::HeyueGroupEditor(QStringList groupLines, QList<TheyueItem> candidates)
    : m_groups(THeyueList::ParseGroupLines(groupLines)), m_candidates(std::move(candidates))
{
    // stable_sort keeps candidates whose codes differ only in case in their incoming order;
    // QuickAdd takes the first match, so that order decides which one it adds.
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const TheyueItem &a, const TheyueItem &b) {
                         return a.code.compare(b.code, Qt::CaseInsensitive) < 0;
                     });
    // With no groups the selection stays -1, and every member operation refuses or does nothing
    // until SaveGroup appends a group.
    if (!m_groups.isEmpty())
        m_selected = 0;
}

QList<TheyueItem> HeyueGroupEditor::FilteredCandidates(const QString &exchange) const
{
    if (exchange == kAllExchanges)
        return m_candidates;
    QList<TheyueItem> filtered;
    for (const TheyueItem &item : m_candidates) {
        if (item.exchange == exchange)
            filtered.append(item);
    }
    return filtered;
}

const THeyueList *HeyueGroupEditor::currentGroup() const
{
    return m_selected >= 0 && m_selected < m_groups.size() ? &m_groups.at(m_selected) : nullptr;
}

void HeyueGroupEditor::SelectGroup(int index, bool byOperator)
{
    // An out-of-range index keeps the previous selection and rename mode; byOperator false changes
    // the selection but leaves rename mode as it was.
    if (index < 0 || index >= m_groups.size())
        return;
    m_selected = index;
    if (byOperator)
        m_renameMode = true;
}

void HeyueGroupEditor::BeginAdd()
{
    m_renameMode = false;
}

QString HeyueGroupEditor::SaveGroup(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("合约组不能为空");
    // The comparison is exact and includes the selected group itself, so renaming a group to its
    // current name is refused as a duplicate.
    for (const THeyueList &group : std::as_const(m_groups)) {
        if (group.name() == trimmed)
            return QStringLiteral("合约组名重复");
    }
    // With rename mode on but no valid selection, the name falls through to an append.
    if (m_renameMode && currentGroup()) {
        m_groups[m_selected].setName(trimmed);
    } else {
        m_groups.append(THeyueList(trimmed));
        m_selected = int(m_groups.size()) - 1;
    }
    // Only a successful save clears rename mode; a refused one keeps it for the next try.
    m_renameMode = false;
    return {};
}

bool HeyueGroupEditor::CanDelete(int index) const
{
    return index >= 0 && index < m_groups.size() && m_groups.size() > 1;
}

QString HeyueGroupEditor::DeleteQuestion(int index) const
{
    const QString name =
        index >= 0 && index < m_groups.size() ? m_groups.at(index).name() : QString();
    // An index out of range yields an empty name inside the brackets.
    return QStringLiteral("确实要删除合约组") + QStringLiteral("[%1]? ").arg(name);
}

bool HeyueGroupEditor::DeleteGroup(int index)
{
    if (!CanDelete(index))
        return false;
    m_groups.removeAt(index);
    // The selection moves to the first group whichever group was removed; CanDelete ensures that
    // at least one group remains.
    m_selected = 0;
    m_renameMode = false;
    return true;
}

HeyueGroupEditor::AddResult HeyueGroupEditor::checkRoom() const
{
    const THeyueList *group = currentGroup();
    if (!group)
        return {QStringLiteral("请先添加合约组")};
    if (group->count() >= kMaxMembers) {
        return {QStringLiteral("合约组中的合约数量已至上限") + QString::number(kMaxMembers) +
                QStringLiteral(", 请先删除再添加新合约组合")};
    }
    return {};
}

HeyueGroupEditor::AddResult HeyueGroupEditor::AddMember(const TheyueItem &candidate)
{
    AddResult result = checkRoom();
    if (!result.message.isEmpty())
        return result;
    // A blank code adds nothing and returns an empty message with row -1.
    if (candidate.code.trimmed().isEmpty())
        return result;
    THeyueList &group = m_groups[m_selected];
    // A code already in the group is not added again; its existing row is returned for focus
    // instead.
    result.row = int(group.indexOf(candidate.code));
    if (result.row < 0) {
        group.items().append(
            {candidate.code, candidate.name, candidate.exchange, candidate.product});
        result.row = int(group.count()) - 1;
    }
    return result;
}

HeyueGroupEditor::AddResult HeyueGroupEditor::QuickAdd(const QString &typedCode)
{
    AddResult result = checkRoom();
    if (!result.message.isEmpty())
        return result;
    const QString typed = typedCode.trimmed();
    const auto candidate =
        std::find_if(m_candidates.cbegin(), m_candidates.cend(), [&typed](const TheyueItem &item) {
            // An empty typed code never matches, so it ends in the "输入有误" message with empty
            // brackets.
            return !typed.isEmpty() && item.code.compare(typed, Qt::CaseInsensitive) == 0;
        });
    if (candidate == m_candidates.cend()) {
        return {QStringLiteral("合约代码") + QStringLiteral("[%1]").arg(typed) +
                QStringLiteral("输入有误, 请重新输入")};
    }
    THeyueList &group = m_groups[m_selected];
    // Unlike AddMember, an existing member is refused with a message, and the match here ignores
    // case: typing "ab01" finds candidate "AB01" and is refused when "Ab01" is already a member.
    for (const TheyueItem &member : std::as_const(group.items())) {
        if (member.code.compare(candidate->code, Qt::CaseInsensitive) == 0) {
            return {QStringLiteral("合约代码") + QStringLiteral("[%1]").arg(typed) +
                    QStringLiteral("已存在, 请重新输入")};
        }
    }
    group.items().append(*candidate);
    result.row = int(group.count()) - 1;
    return result;
}

void HeyueGroupEditor::RemoveMember(const QString &code)
{
    if (!currentGroup())
        return;
    // Exact, case-sensitive comparison; every matching member is removed.
    m_groups[m_selected].items().removeIf(
        [&code](const TheyueItem &item) { return item.code == code; });
}

int HeyueGroupEditor::MoveMember(int row, int delta)
{
    if (!currentGroup())
        return row;
    QList<TheyueItem> &items = m_groups[m_selected].items();
    const int target = row + delta;
    // With four members, row 2 and delta +1 swap rows 2 and 3 and return 3; row 0 and delta -1
    // give target -1 and return 0 unchanged.
    if (row < 0 || row >= items.size() || target < 0 || target >= items.size())
        return row;
    items.swapItemsAt(row, target);
    return target;
}

} // namespace velmora
