#pragma once

#include "records/TUserGroupItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// The account groups: an ordered list of groups. One instance is the live model that order
// entry reads; the group editor works on a copy and replaces the live one when confirmed.
// Not thread-safe: groups are read and changed on the GUI thread.
//
// Operations take group names and account codes; a missing group or member makes them do
// nothing and return false or the neutral value. Names compare exactly.
class TEUserGroupMng
{
public:
    // Answers whether an account is in the account list and active (AddMember takes only
    // those). Without one, every account is accepted.
    using AccountCheck = std::function<bool(const QString &account)>;

    TEUserGroupMng() = default;
    explicit TEUserGroupMng(AccountCheck isActiveAccount);

    void setAccountCheck(AccountCheck isActiveAccount);
    const AccountCheck &accountCheck() const { return m_isActiveAccount; }

    // Adds an empty group at the end; false when the name is taken (or empty).
    bool AddGroup(const QString &name);
    bool RenameGroup(const QString &oldName, const QString &newName);
    bool DeleteGroup(const QString &name);
    void Clear() { m_groups.clear(); }

    // Only an active account of the account list that is not yet a member; the first member
    // of a group becomes its refer account.
    bool AddMember(const QString &group, const QString &account, int ratio);
    // When the refer account leaves, the first remaining member becomes the refer account.
    bool RemoveMember(const QString &group, const QString &account);
    bool SetRatio(const QString &group, const QString &account, int ratio);
    int GetRatio(const QString &group, const QString &account) const;
    // Swaps a member with its neighbour above (-1) or below (+1); false at the ends.
    bool MoveMember(const QString &group, const QString &account, int direction);

    // Only for a member other than the current refer account.
    bool SetRefer(const QString &group, const QString &account);
    QString GetRefer(const QString &group) const;

    bool SetMoneyRefer(const QString &group, bool dynamic, bool available, bool staticFund);
    // Kind "" gives the dynamic flag, "1" the static flag, "2" the available flag; any other
    // kind false.
    bool GetMoneyRefer(const QString &group, const QString &kind = QString()) const;

    bool GroupExists(const QString &name) const { return FindGroup(name) != nullptr; }
    // The group, valid until the next change of the manager; null when absent.
    const TUserGroupItem *FindGroup(const QString &name) const;
    TUserGroupItem *FindGroup(const QString &name);

    bool IsReferAccount(const QString &account) const;
    // Name of the first group whose refer account this is, or empty.
    QString GroupOfRefer(const QString &account) const;
    // Every account that is the refer account of at least one group, sorted, each once.
    QStringList ReferAccounts() const;

    const QList<TUserGroupItem> &groups() const { return m_groups; }
    QStringList groupNames() const;
    int count() const { return int(m_groups.size()); }

    // Appends a group as it stands (loading); false when the name is taken or empty.
    bool appendGroup(const TUserGroupItem &group);

private:
    int indexOfGroup(const QString &name) const;

    QList<TUserGroupItem> m_groups;
    AccountCheck m_isActiveAccount;
};

} // namespace velmora
