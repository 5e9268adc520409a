/*
 * Editing logic for the account list, kept apart from any window. The constructor copies every
 * account that has both an id and a broker id, and records the ids of the active ones in source
 * order. Every later edit touches only these copies, and m_activeIds follows each account's active
 * flag. Sections, groups, broker ids, the master-seat flag and the product values come from the
 * address book, filtered by the address type given at construction. Every question to the operator
 * goes through the prompter.
 */
#include "session/AccountListEditor.h"

#include "session/Prompter.h"
#include "session/TAccountlist.h"
#include "session/TVMAddr.h"

namespace velmora {

AccountListEditor::AccountListEditor(const TAccountlist &source, const TVMAddr &book,
                                     int addressType, Prompter &prompter)
    : m_book(book), m_addressType(addressType), m_prompter(prompter)
{
    for (int i = 0; i < source.size(); ++i) {
        const TAccount *account = source.at(i);
        // An account that lacks either id is left out of the copy altogether, so it can be neither
        // edited nor activated here.
        if (account->accountId().isEmpty() || account->brokerId().isEmpty())
            continue;
        // Stored by value: changes made here do not reach source.
        m_accounts.append(*account);
        if (account->isActive())
            m_activeIds.append(account->accountId());
    }
}

const TAccount *AccountListEditor::account(const QString &accountId) const
{
    // Linear search, where the first match wins. save edits the existing entry rather than adding
    // a second one with the same id.
    for (const TAccount &account : m_accounts) {
        if (account.accountId() == accountId)
            return &account;
    }
    return nullptr;
}

TAccount *AccountListEditor::find(const QString &accountId)
{
    // The const is added only to reuse account(); the element lives in m_accounts, which this
    // non-const method may change.
    return const_cast<TAccount *>(std::as_const(*this).account(accountId));
}

QStringList AccountListEditor::sectionNames() const
{
    return m_book.sectionNames(m_addressType);
}

QStringList AccountListEditor::groupNames(const QString &sectionName) const
{
    QStringList names;
    if (const TVMAddr::Section *section = m_book.findSection(sectionName, m_addressType)) {
        for (const TVMAddr::Group &group : section->groups)
            names.append(group.name);
    }
    return names;
}

QString AccountListEditor::serverText(const TAccount &account)
{
    // For example, section "A" with group "G" gives "A;G".
    return account.sectionName() + QLatin1Char(';') + account.addressGroup();
}

AccountListEditor::SaveResult AccountListEditor::save(const QString &accountId,
                                                      const QString &password,
                                                      const QString &sectionName,
                                                      const QString &groupName)
{
    // Only the id is trimmed. Password, section and group are used as given, so a password made
    // only of spaces passes.
    const QString id = accountId.trimmed();
    if (id.isEmpty())
        return SaveResult::MissingId;
    if (password.isEmpty())
        return SaveResult::MissingPassword;
    if (sectionName.isEmpty())
        return SaveResult::MissingSection;
    if (groupName.isEmpty())
        return SaveResult::MissingGroup;

    // A section name the book does not know gives null. The account is still saved, with an empty
    // broker id and master seat off, and the product lookups also receive the null.
    const TVMAddr::Section *section = m_book.findSection(sectionName, m_addressType);
    // The lookup uses the trimmed id, so " 123" matches an existing "123".
    TAccount *existing = find(id);
    if (existing && !m_prompter.okCancel(QStringLiteral("该账户名已存在, 确定要修改吗？")))
        return SaveResult::Cancelled;

    TAccount added;
    // One set of assignments serves both cases: an existing account is edited in place, and a new
    // one is filled in the local before being appended.
    TAccount &account = existing ? *existing : added;
    account.setAccountId(id);
    account.setPassword(password);
    account.setBrokerId(section ? section->brokerId : QString());
    account.setSectionName(sectionName);
    account.setAddressGroup(groupName);
    account.setMasterSeat(section && section->masterSeat);
    account.setProductInfo(m_book.productValue1(QString::fromLatin1(TVMAddr::ProductKey), section));
    account.setAuthCode(m_book.productValue2(QString::fromLatin1(TVMAddr::ProductKey), section));
    if (existing)
        return SaveResult::Updated;
    // A new account starts inactive. An updated account keeps its active flag and its place in
    // m_activeIds.
    added.setActive(false);
    m_accounts.append(added);
    return SaveResult::Added;
}

bool AccountListEditor::remove(const QString &accountId)
{
    if (!account(accountId))
        return false;
    // For id 123 this reads "确实要删除账户为[123]的记录吗?".
    const QString question = QStringLiteral("确实要删除账户为") +
                             QStringLiteral("[%1]").arg(accountId) + QStringLiteral("的记录吗?");
    if (!m_prompter.okCancel(question))
        return false;
    // Removes the first account with that id only.
    for (qsizetype i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).accountId() == accountId) {
            m_accounts.removeAt(i);
            break;
        }
    }
    // The id also leaves the active list, so no active id refers to a removed account.
    m_activeIds.removeAll(accountId);
    return true;
}

int AccountListEditor::addToActive(const QStringList &accountIds)
{
    int added = 0;
    for (const QString &id : accountIds) {
        TAccount *account = find(id);
        // Unknown ids and ids that are already active are skipped and do not count toward the
        // limit.
        if (!account || m_activeIds.contains(id))
            continue;
        // Checked before each addition: with 99 active, one more is added, and the next one shows
        // the error and ends the loop without trying the ids after it.
        if (m_activeIds.size() >= MaxActive) {
            m_prompter.error(QStringLiteral("最多允许同时操作100个账户."));
            break;
        }
        account->setActive(true);
        m_activeIds.append(id);
        ++added;
    }
    return added;
}

void AccountListEditor::removeFromActive(const QStringList &accountIds)
{
    for (const QString &id : accountIds) {
        if (TAccount *account = find(id))
            account->setActive(false);
        // The id is dropped from the active list even when no account carries it.
        m_activeIds.removeAll(id);
    }
}

} // namespace velmora
