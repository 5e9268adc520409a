#pragma once

#include <QString>

namespace velmora {

class IniFile;
class TEUserGroupMng;

// "userGroup.ini": one section per account group, "Group" followed by its index from 0, with
// the keys "groupname", "groupRefer", "moneyRefer", "TotayStaticFund", "Available" and
// "UserList" (every member as account, ":", ratio, ";").
//
// Loading reads every "Group"+number section in the order of the numbers, however many there
// are, so no saved group is lost across a restart. Saving rewrites the file with the groups
// alone; the available-funds flag is always written false.
class UserGroupFile
{
public:
    // Replaces the groups of `groups` with the file's. A missing file gives no groups.
    static void load(const QString &path, TEUserGroupMng &groups);
    static bool save(const QString &path, const TEUserGroupMng &groups);

    // The same on a file already in memory.
    static void read(const IniFile &ini, TEUserGroupMng &groups);
    static void write(const TEUserGroupMng &groups, IniFile &ini);
};

} // namespace velmora
