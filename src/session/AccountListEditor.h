#pragma once

#include "session/TAccount.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class Prompter;
class TAccountlist;
class TVMAddr;

// The logic of the account list editor "账户登录管理": it works on a copy of the account list
// (accounts without id or broker id left out) and hands the copy back only when the operator
// confirms. The window shows accounts() in "所有账号列表" and activeIds() in
// "当前登录账号列表".
class AccountListEditor
{
public:
    static constexpr int MaxActive = 100;

    enum class SaveResult {
        MissingId,
        MissingPassword,
        MissingSection,
        MissingGroup,
        Cancelled, // the operator kept the form at the existing-id question
        Updated,
        Added,
    };

    AccountListEditor(const TAccountlist &source, const TVMAddr &book, int addressType,
                      Prompter &prompter);

    const QList<TAccount> &accounts() const { return m_accounts; }
    const TAccount *account(const QString &accountId) const;
    // Ids of the active accounts in the order of the left grid.
    const QStringList &activeIds() const { return m_activeIds; }

    // "经纪公司代码": the address book's sections of the address type in force.
    QStringList sectionNames() const;
    // "服务器": the groups of one section.
    QStringList groupNames(const QString &sectionName) const;
    // "服务器" column: section name + ";" + address group.
    static QString serverText(const TAccount &account);

    // "提交(&S)". Asks before changing an existing id.
    SaveResult save(const QString &accountId, const QString &password, const QString &sectionName,
                    const QString &groupName);
    // "删除(&D)": asks, then removes from the copy; false when the operator said no or the id
    // is unknown.
    bool remove(const QString &accountId);
    // "<< 添加": marks the given accounts active, in order, skipping those already active;
    // stops at MaxActive active accounts with the error "最多允许同时操作100个账户.".
    // Returns how many were added.
    int addToActive(const QStringList &accountIds);
    // "移除 >>": marks the given accounts inactive.
    void removeFromActive(const QStringList &accountIds);

private:
    TAccount *find(const QString &accountId);

    const TVMAddr &m_book;
    int m_addressType;
    Prompter &m_prompter;
    QList<TAccount> m_accounts;
    QStringList m_activeIds;
};

} // namespace velmora
