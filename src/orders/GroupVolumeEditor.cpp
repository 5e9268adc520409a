/*
 * Edits a private copy of the group volume rows. Submit checks one field at a time and returns the
 * first failure with the field to focus, Remove and GroupIndexOfRow work by row index, and ApplyTo
 * is the only path back to the list.
 */
#include "orders/GroupVolumeEditor.h"

namespace velmora {

GroupVolumeEditor::GroupVolumeEditor(const GroupVolumeList &list, QStringList groupNames,
                                     CanonicalCode canonicalCode)
    : m_rows(list.entries()), m_groupNames(std::move(groupNames)),
      m_canonicalCode(std::move(canonicalCode))
{}

VolumeEditResult GroupVolumeEditor::Submit(const QString &group, const QString &codeText,
                                           const QString &volumeText)
{
    const QString groupName = group.trimmed();
    if (groupName.isEmpty())
        return {QStringLiteral("请选择批次号"), VolumeEditResult::GroupField};
    const QString typed = codeText.trimmed();
    if (typed.isEmpty())
        return {QStringLiteral("品种代码不能空"), VolumeEditResult::CodeField};
    // Without a canonicalizer the code stays empty, so every submit then fails on the code field.
    const QString code = m_canonicalCode ? m_canonicalCode(typed) : QString();
    if (code.isEmpty())
        return {QStringLiteral("品种代码不正确"), VolumeEditResult::CodeField};
    bool ok = false;
    const int volume = volumeText.trimmed().toInt(&ok);
    if (!ok)
        return {QStringLiteral("默认下单数量输入错误"), VolumeEditResult::VolumeField};
    if (volume < 1)
        return {QStringLiteral("默认下单数量最小值为1"), VolumeEditResult::VolumeField};
    if (volume > MaxVolume)
        return {QStringLiteral("默认下单数量最大值为32767"), VolumeEditResult::VolumeField};

    bool found = false;
    // There is no break, so every row already holding this group and code gets the volume; two
    // rows for group A and code IF both become 3 after Submit("A", "IF", "3").
    for (GroupVolumeList::Entry &row : m_rows) {
        if (row.group == groupName && row.code == code) {
            row.volume = volume;
            found = true;
        }
    }
    if (!found)
        m_rows.append({groupName, code, volume});
    return {};
}

bool GroupVolumeEditor::Remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_rows.removeAt(row);
    return true;
}

int GroupVolumeEditor::GroupIndexOfRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    return int(m_groupNames.indexOf(m_rows[row].group));
}

void GroupVolumeEditor::ApplyTo(GroupVolumeList &list) const
{
    // setEntries cuts group and code to MaxTextLength characters on the way in.
    list.setEntries(m_rows);
}

} // namespace velmora
