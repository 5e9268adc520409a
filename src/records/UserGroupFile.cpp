/*
 * Loads and saves account groups as INI sections for a TEUserGroupMng. read empties the groups and
 * takes every section whose name is "Group" plus digits, in number order. For each one it adds the
 * group, its money-refer flags, its members with their ratios and its refer account. A member that
 * AddMember refuses is kept in the group's dormantMembers instead. write erases every section of
 * the IniFile and writes one section per group, numbered from 0. save loads the existing file
 * before writing, so whatever IniFile keeps from that load carries into the saved file.
 */
#include "records/UserGroupFile.h"

#include "config/IniFile.h"
#include "records/TEUserGroupMng.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

namespace {

Q_LOGGING_CATEGORY(lcGroups, "velmora.records.groups")

const QString kSectionPrefix = QStringLiteral("Group");
const QString kName = QStringLiteral("groupname");
const QString kRefer = QStringLiteral("groupRefer");
const QString kDynamic = QStringLiteral("moneyRefer");
const QString kStatic = QStringLiteral("TotayStaticFund");
const QString kAvailable = QStringLiteral("Available");
const QString kUserList = QStringLiteral("UserList");

// "Group" + decimal number, any case; the number or -1.
long long groupIndex(const QString &sectionName)
{
    if (!sectionName.startsWith(kSectionPrefix, Qt::CaseInsensitive))
        return -1;
    const QStringView digits = QStringView(sectionName).sliced(kSectionPrefix.size());
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    return digits.toLongLong();
}

} // namespace

void UserGroupFile::load(const QString &path, TEUserGroupMng &groups)
{
    IniFile ini(path);
    ini.load();
    read(ini, groups);
}

void UserGroupFile::read(const IniFile &ini, TEUserGroupMng &groups)
{
    groups.Clear();

    // Pairs of section number and section, collected so the groups can be added in number order
    // rather than file order.
    std::vector<std::pair<long long, const IniSection *>> sections;
    for (const IniSection &section : ini.sections()) {
        const long long index = groupIndex(section.name());
        if (index >= 0)
            sections.emplace_back(index, &section);
    }
    // A stable sort keeps file order among sections with the same number, such as "Group1" and
    // "group01".
    std::stable_sort(sections.begin(), sections.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    for (const auto &[index, section] : sections) {
        const QString name = section->value(kName);
        // A section without a group name adds nothing.
        if (name.isEmpty())
            continue;
        // A false result is treated as a name already taken, so the later section in number order
        // is dropped with a warning.
        if (!groups.AddGroup(name)) {
            qCWarning(lcGroups) << "skipping a second account group named" << name;
            continue;
        }
        // The argument order is dynamic, available, static, which differs from the order of the
        // keys in the file.
        groups.SetMoneyRefer(name, section->boolValue(kDynamic, false),
                             section->boolValue(kAvailable, false),
                             section->boolValue(kStatic, false));

        // The ratio carries from entry to entry. "A:3;B;C:x;D:2" gives A 3, B 3 (no colon), C 3
        // (not a number) and D 2. The empty piece after a trailing ";" is skipped.
        int ratio = 1;
        const QStringList entries = section->value(kUserList).split(QLatin1Char(';'));
        for (const QString &entry : entries) {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            const QString account = (colon < 0 ? entry : entry.left(colon)).trimmed();
            if (account.isEmpty())
                continue;
            // A ratio that is not a number keeps the one before it.
            if (colon >= 0) {
                if (const auto parsed = IniSection::parseInt(entry.mid(colon + 1).trimmed()))
                    ratio = *parsed;
            }
            // A refused member goes to dormantMembers, unless it is already a member or already
            // dormant, so it is written back on save.
            if (groups.AddMember(name, account, ratio))
                continue;
            // The group exists here because AddGroup succeeded for this name above.
            TUserGroupItem *group = groups.FindGroup(name);
            const auto sameAccount = [&account](const TUserGroupItem::Member &m) {
                return m.account == account;
            };
            if (!group->hasMember(account) &&
                std::none_of(group->dormantMembers.cbegin(), group->dormantMembers.cend(),
                             sameAccount))
                group->dormantMembers.append({account, ratio});
        }
        // The refer account is set only after all members are in place.
        const QString refer = section->value(kRefer).trimmed();
        if (!refer.isEmpty())
            groups.SetRefer(name, refer);
    }
}

void UserGroupFile::write(const TEUserGroupMng &groups, IniFile &ini)
{
    // Every section goes, not only the "Group" ones.
    for (const QString &name : ini.sectionNames())
        ini.eraseSection(name);
    int index = 0;
    for (const TUserGroupItem &group : groups.groups()) {
        // Numbering restarts at 0 in the manager's order, so gaps or duplicates in the loaded
        // numbers disappear.
        const QString section = kSectionPrefix + QString::number(index++);
        QString users;
        // Members are written first, then dormant members, all in the same list. On the next read
        // the dormant ones go through AddMember again.
        for (const auto *list : {&group.members, &group.dormantMembers}) {
            for (const TUserGroupItem::Member &member : *list)
                users += member.account + QLatin1Char(':') + QString::number(member.ratio) +
                         QLatin1Char(';');
        }
        ini.setValue(section, kName, group.name);
        ini.setValue(section, kRefer, group.referAccount);
        ini.setBool(section, kDynamic, group.moneyReferDynamic);
        ini.setBool(section, kStatic, group.moneyReferStatic);
        ini.setBool(section, kAvailable, false);
        ini.setValue(section, kUserList, users);
    }
}

bool UserGroupFile::save(const QString &path, const TEUserGroupMng &groups)
{
    // Keep the encoding the file had; its old sections all go.
    IniFile ini(path);
    ini.load();
    write(groups, ini);
    ini.setPath(path);
    // The result of IniFile::save is the caller's only sign that writing failed.
    return ini.save();
}

} // namespace velmora
