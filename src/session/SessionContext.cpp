/*
 * Holds the session's shared objects and loads them from the home folder in one pass. The address
 * book loads first, then the login settings, then the operator hash and account list, and last the
 * market list, which is built from both. Operator passwords are only compared and stored as
 * hashes, with the configured default's hash in force while none is stored. The notice text is the
 * only member read and written under a lock.
 */
#include "session/SessionContext.h"

#include "config/IniFile.h"
#include "config/MachineKey.h"
#include "config/Settings.h"
#include "config/SettingsFiles.h"
#include "config/SettingsStore.h"
#include "config/TextHash.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

SessionContext::SessionContext(HomeFolder home, Settings &settings, SettingsStore *store)
    : m_home(std::move(home)), m_settings(settings), m_store(store)
{}

void SessionContext::prepare(const QString &shippedAddressBook)
{
    // An exception stops the remaining steps; a throw while loading the address book leaves the
    // settings and accounts empty.
    try {
        m_home.ensureFolders();
        const QString bookPath = addressBookPath();
        // The shipped book is copied only when the home folder has none, so an existing book is
        // never overwritten.
        if (!QFileInfo::exists(bookPath) && !shippedAddressBook.isEmpty() &&
            QFileInfo::exists(shippedAddressBook))
            QFile::copy(shippedAddressBook, bookPath);
        m_addressBook.load(bookPath);

        if (m_store)
            m_store->loadLoginSettings();
        IniFile baseConfig(m_home.iniFile(QString::fromLatin1(SettingsFiles::BaseConfig)));
        baseConfig.load();
        m_loginSettings.load(baseConfig);

        const QString accountPath = accountFilePath();
        // Recorded before anything is loaded, so it reflects the file as found on disk.
        m_accountFileExisted = QFileInfo::exists(accountPath);
        m_storedHash = TAccountlist::loadOperatorHash(accountPath, accountKey());
        m_accounts.load(accountPath, accountKey());
        // Runs after the accounts and the address book are loaded, because the entries come from
        // both.
        rebuildMarkets();
    } catch (...) {
        // a damaged installation still gets a login window
    }
}

QString SessionContext::accountFilePath() const
{
    return m_home.iniFile(QString::fromLatin1(SettingsFiles::AccountList));
}

QString SessionContext::addressBookPath() const
{
    return m_home.iniFile(QString::fromLatin1(SettingsFiles::AddressBook));
}

QByteArray SessionContext::accountKey() const
{
    // An empty key means none was set, so this machine's key is used.
    return m_accountKey.isEmpty() ? MachineKey::value() : m_accountKey;
}

QString SessionContext::operatorHash() const
{
    return m_storedHash.isEmpty() ? TextHash::hash(m_loginSettings.defaultOperatorPassword)
                                  : m_storedHash;
}

QString SessionContext::typedHash(const QString &password)
{
    return password.isEmpty() ? QString() : TextHash::hash(password);
}

bool SessionContext::checkOperatorPassword(const QString &password) const
{
    const QString typed = typedHash(password);
    // The empty check keeps an empty password from ever matching, even against an empty hash.
    return !typed.isEmpty() && typed == operatorHash();
}

bool SessionContext::setOperatorPassword(const QString &password)
{
    const QString hash = typedHash(password);
    if (hash.isEmpty())
        return false;
    if (!TAccountlist::saveOperatorHash(accountFilePath(), accountKey(), hash))
        return false;
    // The hash in memory changes only after the file write succeeds, so a failed save keeps the
    // old password in force.
    m_storedHash = hash;
    return true;
}

bool SessionContext::saveAccounts()
{
    try {
        // Exceptions from saving are reported as false.
        return m_accounts.save(accountFilePath(), accountKey());
    } catch (...) {
        return false;
    }
}

void SessionContext::rebuildMarkets()
{
    m_markets.rebuild(m_accounts, m_addressBook, addressType());
}

void SessionContext::setNoticeText(const QString &text)
{
    std::lock_guard lock(m_runtimeLock);
    m_notice = text;
}

QString SessionContext::noticeText() const
{
    std::lock_guard lock(m_runtimeLock);
    return m_notice;
}

} // namespace velmora
