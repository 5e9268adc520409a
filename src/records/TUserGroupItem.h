#pragma once

#include <QList>
#include <QString>

namespace velmora {

// One account group: a named, ordered set of accounts traded as one. The refer account trades
// the typed volume; the others follow it by ratio, or by funds when a money-refer flag is set.
class TUserGroupItem
{
public:
    struct Member
    {
        QString account;
        int ratio = 1;
        bool operator==(const Member &) const = default;
    };

    QString name;
    QString referAccount; // empty only when the group has no member
    bool moneyReferDynamic = false;
    bool moneyReferStatic = false;
    bool moneyReferAvailable = false;
    QList<Member> members;
    // Members read from the file whose accounts are not active now: kept out of trading but
    // written back, so a day with fewer accounts logged in does not shrink the saved groups.
    QList<Member> dormantMembers;

    int indexOf(const QString &account) const;
    bool hasMember(const QString &account) const { return indexOf(account) >= 0; }
    // The member's ratio, 0 when it is not a member.
    int ratioOf(const QString &account) const;

    bool operator==(const TUserGroupItem &) const = default;
};

} // namespace velmora
