/*
 * Finds a member account by linear scan, giving its index, or giving its ratio with 0 for
 * non-members.
 */
#include "records/TUserGroupItem.h"

namespace velmora {

int TUserGroupItem::indexOf(const QString &account) const
{
    for (int i = 0; i < members.size(); ++i) {
        if (members[i].account == account)
            return i;
    }
    return -1;
}

int TUserGroupItem::ratioOf(const QString &account) const
{
    const int i = indexOf(account);
    return i < 0 ? 0 : members[i].ratio;
}

} // namespace velmora
