#pragma once

#include "session/TAccount.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

// The ordered list of every account the operator may use, kept with the operator password
// hash in the encrypted "velmora.dat": line 1 the hash, then ten lines per account (id,
// password, "1" when active, trade fronts, address group, broker id, section name, reserved
// text, product information, authentication value).
//
// Accounts are never moved in memory while listed, so a TAccount pointer stays valid until the
// list is cleared or replaced. The list itself changes only on the GUI thread while no login
// attempt runs; lookups are safe from the library's threads. lock() is the account list lock
// the login replies take.
class TAccountlist
{
public:
    static constexpr int LinesPerAccount = 10;

    TAccountlist() = default;
    TAccountlist(const TAccountlist &) = delete;
    TAccountlist &operator=(const TAccountlist &) = delete;

    int size() const { return int(m_accounts.size()); }
    bool isEmpty() const { return m_accounts.empty(); }
    TAccount *at(int index) const { return m_accounts.at(index).get(); }
    // First exact, case-sensitive match; null when absent.
    TAccount *find(const QString &accountId) const;
    QList<TAccount *> activeAccounts() const;
    QStringList activeAccountIds() const;

    void append(const TAccount &account);
    void clear();
    // Replaces the whole list by copies of `accounts`.
    void assign(const QList<TAccount> &accounts);
    QList<TAccount> copies() const;

    std::mutex &lock() const { return m_lock; }

    // The file's text form.
    // Reads the account blocks after line 1; stops at the first incomplete block; a text of
    // fewer than two lines gives no accounts. Any active line other than "1" is inactive.
    static QList<TAccount> parseAccounts(const QString &text);
    static QString hashLine(const QString &text);
    static QString serialize(const QString &hashLine, const QList<TAccount> &accounts);

    // The file. `key` is the base key of the encrypted file (the machine key).
    // A missing or unreadable file gives an empty list (false), and nothing is reported.
    bool load(const QString &path, const QByteArray &key);
    // Keeps line 1 of the file as it is; writes every account in list order.
    bool save(const QString &path, const QByteArray &key) const;
    // Line 1 of the file; empty when the file is missing or unreadable.
    static QString loadOperatorHash(const QString &path, const QByteArray &key);
    // Replaces line 1 (or writes a file holding only it) and keeps the accounts.
    static bool saveOperatorHash(const QString &path, const QByteArray &key, const QString &hash);

private:
    std::vector<std::unique_ptr<TAccount>> m_accounts;
    mutable std::mutex m_lock;
};

} // namespace velmora
