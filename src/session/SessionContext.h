#pragma once

#include "config/HomeFolder.h"
#include "session/LoginSettings.h"
#include "session/MarketAddressList.h"
#include "session/TAccountlist.h"
#include "session/TVMAddr.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace velmora {

struct Settings;
class SettingsStore;

// The session's process-wide objects: the address book, the account list with its file, the
// market address list, the operator password hash and the broker notice of the login. Made by
// start-up before the login window and kept for the life of the process.
class SessionContext
{
public:
    // `settings` (and `store`, when given) must outlive the context.
    SessionContext(HomeFolder home, Settings &settings, SettingsStore *store = nullptr);
    SessionContext(const SessionContext &) = delete;
    SessionContext &operator=(const SessionContext &) = delete;

    // The login window's preparation: copies the shipped address book into "ini" when it is
    // missing there, loads the address book, the operator password hash, the account list,
    // the market address list, the login settings of "BaseConfig.ini" and the captions.
    // Never throws; a missing or damaged file leaves its part empty.
    void prepare(const QString &shippedAddressBook = {});

    const HomeFolder &home() const { return m_home; }
    Settings &settings() { return m_settings; }
    SettingsStore *store() { return m_store; }
    LoginSettings &loginSettings() { return m_loginSettings; }
    int addressType() const { return m_loginSettings.addressType; }

    TVMAddr &addressBook() { return m_addressBook; }
    TAccountlist &accounts() { return m_accounts; }
    const TAccountlist &accounts() const { return m_accounts; }
    MarketAddressList &markets() { return m_markets; }

    QString accountFilePath() const;
    QString addressBookPath() const;
    // The key of "velmora.dat": this machine's key unless replaced (tests).
    QByteArray accountKey() const;
    void setAccountKey(const QByteArray &key) { m_accountKey = key; }

    // Whether "velmora.dat" existed when prepare() ran (the default password hint).
    bool accountFileExisted() const { return m_accountFileExisted; }

    // The stored operator password hash, or the hash of the default operator password when
    // none is stored.
    QString operatorHash() const;
    // The hash of a typed password; an empty text gives an empty hash, which never matches.
    static QString typedHash(const QString &password);
    bool checkOperatorPassword(const QString &password) const;
    // Stores the hash of a new operator password in "velmora.dat".
    bool setOperatorPassword(const QString &password);

    // Saves "velmora.dat" (failures are dropped by the callers) and rebuilds the market list.
    bool saveAccounts();
    void rebuildMarkets();

    // The broker notice of the login (kind 1143); empty when none came.
    void setNoticeText(const QString &text);
    QString noticeText() const;

private:
    HomeFolder m_home;
    Settings &m_settings;
    SettingsStore *m_store;
    LoginSettings m_loginSettings;
    TVMAddr m_addressBook;
    TAccountlist m_accounts;
    MarketAddressList m_markets;
    QByteArray m_accountKey;
    QString m_storedHash;
    bool m_accountFileExisted = false;

    mutable std::mutex m_runtimeLock;
    QString m_notice;
};

} // namespace velmora
