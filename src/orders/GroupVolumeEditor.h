#pragma once

#include "orders/GroupVolumeList.h"
#include "orders/VolumeEditField.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// The logic of the window "批量品种默认量设置": rows edited on a copy of the group volume
// list, written back only by ApplyTo (确定(&O)).
class GroupVolumeEditor
{
public:
    using CanonicalCode = std::function<QString(const QString &code)>;

    static constexpr int MaxVolume = 32767;

    // groupNames: the account groups, in their order (the selector's list).
    GroupVolumeEditor(const GroupVolumeList &list, QStringList groupNames,
                      CanonicalCode canonicalCode);

    const QList<GroupVolumeList::Entry> &rows() const { return m_rows; }
    const QStringList &groupNames() const { return m_groupNames; }

    // 提交(&S), checked in order: a group is chosen; the trimmed code is not empty; its
    // canonical code exists; the volume is an integer from 1 to 32767. Then the rows of that
    // group and code get the volume, or one row is appended.
    VolumeEditResult Submit(const QString &group, const QString &codeText,
                            const QString &volumeText);
    bool Remove(int row);
    // The selector index of a row's group; -1 when the group no longer exists.
    int GroupIndexOfRow(int row) const;
    void ApplyTo(GroupVolumeList &list) const;

private:
    QList<GroupVolumeList::Entry> m_rows;
    QStringList m_groupNames;
    CanonicalCode m_canonicalCode;
};

} // namespace velmora
