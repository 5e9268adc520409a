#pragma once

#include "market/THeyueList.h"
#include "market/TheyueItem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// What the window "自选合约组设置" does, without the window: it edits a copy of the group
// lines; nothing outside changes until GroupLines() is taken on OK. A refused action leaves
// the copy as it was and returns the message the window shows.
class HeyueGroupEditor
{
public:
    static constexpr int kMaxMembers = 30;
    static inline const QString kAllExchanges = QStringLiteral("所有合约");

    // The outcome of adding a member: a message to show, or the member row to focus (the new
    // one, or the one that already holds the code).
    struct AddResult
    {
        QString message;
        int row = -1;
    };

    // candidates: the instruments grid's rows; kept sorted by code.
    HeyueGroupEditor(QStringList groupLines, QList<TheyueItem> candidates);

    const QList<THeyueList> &groups() const { return m_groups; }
    const QList<TheyueItem> &candidates() const { return m_candidates; }
    // The candidates of one exchange (its display text), or all for "所有合约".
    QList<TheyueItem> FilteredCandidates(const QString &exchange) const;

    int selectedGroup() const { return m_selected; }
    const THeyueList *currentGroup() const;
    bool renameMode() const { return m_renameMode; }
    // Selects a group; a click (byOperator) also means "rename this group" for SaveGroup.
    void SelectGroup(int index, bool byOperator = true);
    // "添加": the next SaveGroup makes a new group.
    void BeginAdd();
    // "保存": renames the selected group or appends a new one and selects it. Returns the
    // message for an empty or duplicate name, else empty.
    QString SaveGroup(const QString &name);
    // "删除" is possible for a selected group that is not the only one.
    bool CanDelete(int index) const;
    QString DeleteQuestion(int index) const;
    // Removes the group (after the operator confirmed) and selects the first group.
    bool DeleteGroup(int index);

    // "<< 添加": appends a candidate to the selected group.
    AddResult AddMember(const TheyueItem &candidate);
    // "快速添加": the candidate whose code matches the typed one without regard to case.
    AddResult QuickAdd(const QString &typedCode);
    // "移除 >>": removes every member with that code.
    void RemoveMember(const QString &code);
    // "上移↑ " (-1) and "下移↓ " (+1): swaps with the neighbour; returns the member's new row.
    int MoveMember(int row, int delta);

    // "确定(&O)": the group lines of the copy.
    QStringList GroupLines() const { return THeyueList::BuildGroupLines(m_groups); }

private:
    AddResult checkRoom() const;

    QList<THeyueList> m_groups;
    QList<TheyueItem> m_candidates;
    int m_selected = -1;
    bool m_renameMode = false;
};

} // namespace velmora
