#include "session/TAccountlist.h"

#include "config/DataFile.h"

namespace velmora {

namespace {

// Lines are always written with CR LF; splitLines accepts both CR LF and bare LF when reading.
const QString kLineBreak = QStringLiteral("\r\n");

// CR LF or LF between lines; a final line break does not start another line.
QStringList splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Example: "h\r\nA\r\n" splits into "h\r", "A\r" and "". The empty last piece is dropped, then
    // each CR is chopped, giving "h" and "A". Only one trailing empty piece is removed.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QString readFile(const QString &path, const QByteArray &key)
{
    // Callers treat an empty result as a missing or unreadable file.
    return DataFile::readTextOrEmpty(key, path);
}

} // namespace

TAccount *TAccountlist::find(const QString &accountId) const
{
    for (const auto &account : m_accounts) {
        if (account->accountId() == accountId)
            return account.get();
    }
    return nullptr;
}

QList<TAccount *> TAccountlist::activeAccounts() const
{
    QList<TAccount *> active;
    for (const auto &account : m_accounts) {
        if (account->isActive())
            active.append(account.get());
    }
    return active;
}

QStringList TAccountlist::activeAccountIds() const
{
    QStringList ids;
    for (const auto &account : m_accounts) {
        if (account->isActive())
            ids.append(account->accountId());
    }
    return ids;
}

void TAccountlist::append(const TAccount &account)
{
    m_accounts.push_back(std::make_unique<TAccount>(account));
}

void TAccountlist::clear()
{
    m_accounts.clear();
}

void TAccountlist::assign(const QList<TAccount> &accounts)
{
    std::vector<std::unique_ptr<TAccount>> list;
    list.reserve(accounts.size());
    for (const TAccount &account : accounts)
        list.push_back(std::make_unique<TAccount>(account));
    // The old accounts are destroyed when `list` goes out of scope, so every TAccount pointer
    // handed out before this call becomes dangling.
    m_accounts.swap(list);
}

QList<TAccount> TAccountlist::copies() const
{
    QList<TAccount> result;
    result.reserve(size());
    for (const auto &account : m_accounts)
        result.append(*account);
    return result;
}

QList<TAccount> TAccountlist::parseAccounts(const QString &text)
{
    const QStringList lines = splitLines(text);
    QList<TAccount> accounts;
    if (lines.size() < 2)
        return accounts;
    // Example with 21 lines: blocks start at 1 and 11, and at 21 the test 31 <= 21 fails. With 25
    // lines the same two blocks are read and the last four lines are ignored.
    for (qsizetype first = 1; first + LinesPerAccount <= lines.size(); first += LinesPerAccount) {
        TAccount account;
        account.setAccountId(lines.at(first));
        account.setPassword(lines.at(first + 1));
        account.setActive(lines.at(first + 2) == QLatin1String("1"));
        account.setTradeFronts(lines.at(first + 3));
        account.setAddressGroup(lines.at(first + 4));
        account.setBrokerId(lines.at(first + 5));
        account.setSectionName(lines.at(first + 6));
        account.setReservedText(lines.at(first + 7));
        account.setProductInfo(lines.at(first + 8));
        account.setAuthCode(lines.at(first + 9));
        accounts.append(account);
    }
    return accounts;
}

QString TAccountlist::hashLine(const QString &text)
{
    const QStringList lines = splitLines(text);
    return lines.isEmpty() ? QString() : lines.first();
}

QString TAccountlist::serialize(const QString &hashLine, const QList<TAccount> &accounts)
{
    QStringList lines{hashLine};
    for (const TAccount &account : accounts) {
        lines << account.accountId() << account.password()
              << (account.isActive() ? QStringLiteral("1") : QStringLiteral("0"))
              << account.tradeFronts() << account.addressGroup() << account.brokerId()
              << account.sectionName() << account.reservedText() << account.productInfo()
              << account.authCode();
    }
    // line breaks inside a field would shift every later block
    for (QString &line : lines)
        line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // The trailing break is the one splitLines drops when reading, so a round trip gives back the
    // same lines.
    return lines.join(kLineBreak) + kLineBreak;
}

bool TAccountlist::load(const QString &path, const QByteArray &key)
{
    clear();
    const QString text = readFile(path, key);
    // The list has already been cleared here, so a failed load leaves it empty.
    if (text.isEmpty())
        return false;
    assign(parseAccounts(text));
    return true;
}

bool TAccountlist::save(const QString &path, const QByteArray &key) const
{
    const QString hash = hashLine(readFile(path, key));
    return DataFile::writeText(serialize(hash, copies()), key, path);
}

QString TAccountlist::loadOperatorHash(const QString &path, const QByteArray &key)
{
    return hashLine(readFile(path, key));
}

bool TAccountlist::saveOperatorHash(const QString &path, const QByteArray &key, const QString &hash)
{
    // If the file is missing, no accounts are parsed, and the written file holds only the hash
    // line.
    const QList<TAccount> accounts = parseAccounts(readFile(path, key));
    return DataFile::writeText(serialize(hash, accounts), key, path);
}

} // namespace velmora
