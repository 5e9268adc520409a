/*
 * Keeps named account groups in order. Each group has an ordered member list with a ratio per
 * member, one reference account and three money-reference flags. Groups are found by a linear scan
 * on name, and each change method returns false when the group or member is missing or the change
 * is refused. An optional account check, given at construction or later, decides which accounts
 * may join. The reference account follows members as they are added and removed.
 */
#include "records/TEUserGroupMng.h"

#include <algorithm>

namespace velmora {

TEUserGroupMng::TEUserGroupMng(AccountCheck isActiveAccount)
    : m_isActiveAccount(std::move(isActiveAccount))
{}

void TEUserGroupMng::setAccountCheck(AccountCheck isActiveAccount)
{
    m_isActiveAccount = std::move(isActiveAccount);
}

// appendGroup and RenameGroup refuse duplicate names, so the first match is the only one; -1 when
// absent.
int TEUserGroupMng::indexOfGroup(const QString &name) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].name == name)
            return i;
    }
    return -1;
}

const TUserGroupItem *TEUserGroupMng::FindGroup(const QString &name) const
{
    const int i = indexOfGroup(name);
    return i < 0 ? nullptr : &m_groups[i];
}

TUserGroupItem *TEUserGroupMng::FindGroup(const QString &name)
{
    const int i = indexOfGroup(name);
    return i < 0 ? nullptr : &m_groups[i];
}

bool TEUserGroupMng::AddGroup(const QString &name)
{
    TUserGroupItem group;
    group.name = name;
    return appendGroup(group);
}

bool TEUserGroupMng::appendGroup(const TUserGroupItem &group)
{
    // Empty names and names already in use are refused, which keeps every name lookup unambiguous.
    if (group.name.isEmpty() || indexOfGroup(group.name) >= 0)
        return false;
    m_groups.append(group);
    return true;
}

// Renaming to the same name succeeds with no change. That check must come before the duplicate
// test, which would otherwise find the group itself and refuse.
bool TEUserGroupMng::RenameGroup(const QString &oldName, const QString &newName)
{
    TUserGroupItem *group = FindGroup(oldName);
    if (group == nullptr || newName.isEmpty())
        return false;
    if (newName == oldName)
        return true;
    if (indexOfGroup(newName) >= 0)
        return false;
    group->name = newName;
    return true;
}

bool TEUserGroupMng::DeleteGroup(const QString &name)
{
    const int i = indexOfGroup(name);
    if (i < 0)
        return false;
    m_groups.removeAt(i);
    return true;
}

// Refused for a missing group, an empty account, an existing member, or an account the check
// rejects; with no check set, any non-empty account passes. A joining account is dropped from
// dormantMembers. The first member added to a group without a reference becomes its reference.
bool TEUserGroupMng::AddMember(const QString &group, const QString &account, int ratio)
{
    TUserGroupItem *item = FindGroup(group);
    if (item == nullptr || account.isEmpty() || item->hasMember(account))
        return false;
    if (m_isActiveAccount && !m_isActiveAccount(account))
        return false;
    item->members.append({account, ratio});
    item->dormantMembers.removeIf(
        [&account](const TUserGroupItem::Member &m) { return m.account == account; });
    if (item->referAccount.isEmpty())
        item->referAccount = account;
    return true;
}

bool TEUserGroupMng::RemoveMember(const QString &group, const QString &account)
{
    TUserGroupItem *item = FindGroup(group);
    if (item == nullptr)
        return false;
    const int i = item->indexOf(account);
    if (i < 0)
        return false;
    item->members.removeAt(i);
    // Removing the reference hands the role to the first remaining member, or clears it once the
    // group is empty.
    if (item->referAccount == account)
        item->referAccount = item->members.isEmpty() ? QString() : item->members.first().account;
    return true;
}

bool TEUserGroupMng::SetRatio(const QString &group, const QString &account, int ratio)
{
    TUserGroupItem *item = FindGroup(group);
    if (item == nullptr)
        return false;
    const int i = item->indexOf(account);
    if (i < 0)
        return false;
    item->members[i].ratio = ratio;
    return true;
}

int TEUserGroupMng::GetRatio(const QString &group, const QString &account) const
{
    const TUserGroupItem *item = FindGroup(group);
    // An unknown group gives ratio 0.
    return item == nullptr ? 0 : item->ratioOf(account);
}

bool TEUserGroupMng::MoveMember(const QString &group, const QString &account, int direction)
{
    TUserGroupItem *item = FindGroup(group);
    // direction must be -1 (toward the front) or 1 (toward the back). Moving past either end
    // fails: the first member with -1 gives j = -1.
    if (item == nullptr || (direction != -1 && direction != 1))
        return false;
    const int i = item->indexOf(account);
    const int j = i + direction;
    if (i < 0 || j < 0 || j >= item->members.size())
        return false;
    item->members.swapItemsAt(i, j);
    return true;
}

bool TEUserGroupMng::SetRefer(const QString &group, const QString &account)
{
    TUserGroupItem *item = FindGroup(group);
    // A non-member, or the account that is already the reference, gives false.
    if (item == nullptr || !item->hasMember(account) || item->referAccount == account)
        return false;
    item->referAccount = account;
    return true;
}

QString TEUserGroupMng::GetRefer(const QString &group) const
{
    const TUserGroupItem *item = FindGroup(group);
    return item == nullptr ? QString() : item->referAccount;
}

bool TEUserGroupMng::SetMoneyRefer(const QString &group, bool dynamic, bool available,
                                   bool staticFund)
{
    TUserGroupItem *item = FindGroup(group);
    if (item == nullptr)
        return false;
    item->moneyReferDynamic = dynamic;
    item->moneyReferAvailable = available;
    item->moneyReferStatic = staticFund;
    return true;
}

bool TEUserGroupMng::GetMoneyRefer(const QString &group, const QString &kind) const
{
    const TUserGroupItem *item = FindGroup(group);
    if (item == nullptr)
        return false;
    // kind picks the flag: empty for dynamic, "1" for static, "2" for available; any other text
    // gives false.
    if (kind.isEmpty())
        return item->moneyReferDynamic;
    if (kind == QLatin1String("1"))
        return item->moneyReferStatic;
    if (kind == QLatin1String("2"))
        return item->moneyReferAvailable;
    return false;
}

bool TEUserGroupMng::IsReferAccount(const QString &account) const
{
    return !account.isEmpty() && !GroupOfRefer(account).isEmpty();
}

QString TEUserGroupMng::GroupOfRefer(const QString &account) const
{
    if (account.isEmpty())
        return {};
    // Groups are scanned in order, so when several groups share a reference account the first
    // group's name is returned.
    for (const TUserGroupItem &group : m_groups) {
        if (group.referAccount == account)
            return group.name;
    }
    return {};
}

QStringList TEUserGroupMng::ReferAccounts() const
{
    QStringList accounts;
    for (const TUserGroupItem &group : m_groups) {
        if (!group.referAccount.isEmpty())
            accounts.append(group.referAccount);
    }
    // The list is sorted by text, and an account that is the reference of several groups appears
    // once.
    accounts.sort();
    accounts.removeDuplicates();
    return accounts;
}

QStringList TEUserGroupMng::groupNames() const
{
    QStringList names;
    for (const TUserGroupItem &group : m_groups)
        names.append(group.name);
    return names;
}

} // namespace velmora
