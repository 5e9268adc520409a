/*
 * Keeps the simulated broker's books in one SQLite database and hands rows back as plain structs
 * or raw record bytes. open() tries the file, then a renamed-aside fresh file, then an in-memory
 * database, with openFile() creating the schema and checking the stored record layout each time.
 * Every query goes through statementFor(), which prepares each SQL text once and caches it. Writes
 * can share a transaction opened by begin() and ended by commit(), which close() also ends. The
 * first failed step, prepare or commit is printed once, and the method carries on.
 */
#include "Books.h"

#include "ThostRecords.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>

namespace velmora::sim {

namespace {

// Records are stored byte for byte; a build with other layouts must not read them.
std::string layoutSignature()
{
    char buffer[160];
    // The text joins the sizes of all six stored record types, so a change in any one of them
    // gives a different signature, and openFile() then refuses the database.
    std::snprintf(buffer, sizeof buffer, "v1;o%zu;t%zu;d%zu;p%zu;a%zu;s%zu",
                  sizeof(CThostFtdcOrderField), sizeof(CThostFtdcTradeField),
                  sizeof(CThostFtdcInvestorPositionDetailField), sizeof(CThostFtdcParkedOrderField),
                  sizeof(CThostFtdcParkedOrderActionField), sizeof(CThostFtdcTransferSerialField));
    return buffer;
}

void bindText(sqlite3_stmt *statement, int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end right after the call.
    // Passing the explicit size means the text needs no terminator and is not cut at an embedded
    // zero byte.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt *statement, int index)
{
    // The text is fetched before its byte count so the count refers to that text form. A NULL
    // column (no value) comes back as an empty string.
    const auto *text = sqlite3_column_text(statement, index);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char *>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
}

} // namespace

Books::~Books()
{
    // close() commits any open transaction and finalizes the cached statements before the handle
    // goes.
    close();
}

std::string Books::open(const std::string &path)
{
    // Reopening drops the previous handle, so an earlier open transaction is committed first.
    close();
    std::error_code ec;
    // The error code form keeps a failure to create the folder from throwing; opening the file
    // then fails and the fallbacks below take over.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (openFile(path))
        return path;
    // Not a usable database: keep it aside for inspection and start a fresh one.
    if (std::filesystem::exists(path, ec)) {
        // The aside name is the path plus ".unreadable-" and the current Unix time in seconds, so
        // files set aside at different seconds do not collide.
        const std::string aside = path + ".unreadable-" + std::to_string(std::time(nullptr));
        std::filesystem::rename(path, aside, ec);
        std::fprintf(stderr, "traderapi: books %s could not be used, moved to %s\n", path.c_str(),
                     aside.c_str());
        // A fresh file is tried only when the rename worked; otherwise opening the same path would
        // meet the same unusable file again.
        if (!ec && openFile(path))
            return path;
    }
    std::fprintf(stderr, "traderapi: books kept in memory for this run (cannot write %s)\n",
                 path.c_str());
    // From here on every write lands in memory and is gone when the handle closes; callers learn
    // this from the returned ":memory:".
    openFile(":memory:");
    return ":memory:";
}

bool Books::openFile(const std::string &path)
{
    // On failure SQLite may still have given back a handle, which must be closed. m_db is reset so
    // isOpen() and every other method see no database.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Waits up to 2000 ms on a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // A failure to switch to WAL rejects a file but is tolerated for ":memory:".
    if (!exec("PRAGMA journal_mode=WAL") && path != ":memory:") {
        close();
        return false;
    }
    // NORMAL syncing goes with WAL mode; its result is not checked.
    exec("PRAGMA synchronous=NORMAL");
    if (!createSchema()) {
        close();
        return false;
    }
    // An empty stored value means a new database, which is accepted and stamped below. Any other
    // value must equal this build's signature, or the file is rejected and open() sets it aside.
    const std::string stored = meta("layout");
    if (!stored.empty() && stored != layoutSignature()) {
        close();
        return false;
    }
    setMeta("layout", layoutSignature());
    return true;
}

bool Books::createSchema()
{
    // The && chain stops at the first statement that fails, so a false result may leave only some
    // tables created. IF NOT EXISTS lets the same calls run on an existing file without touching
    // its data.
    return exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)") &&
           exec("CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY, password TEXT, "
                "fund_password TEXT, broker_id TEXT, name TEXT, pre_balance REAL, deposit REAL, "
                "withdraw REAL, close_profit REAL, commission REAL, bank_balance REAL, "
                "confirmed_day TEXT, created_day TEXT)") &&
           exec("CREATE TABLE IF NOT EXISTS records(kind INTEGER, account TEXT, day TEXT, "
                "key TEXT, body BLOB, PRIMARY KEY(kind, account, key))") &&
           exec("CREATE INDEX IF NOT EXISTS records_day ON records(kind, account, day)") &&
           exec("CREATE TABLE IF NOT EXISTS statements(account TEXT, day TEXT, body TEXT, "
                "PRIMARY KEY(account, day))") &&
           exec("CREATE TABLE IF NOT EXISTS market(instrument TEXT PRIMARY KEY, day TEXT, "
                "pre_settlement REAL, pre_close REAL, pre_oi REAL, last REAL, open REAL, "
                "high REAL, low REAL, volume INTEGER, turnover REAL, oi REAL)");
}

void Books::close()
{
    if (m_db == nullptr)
        return;
    // An open transaction is committed rather than lost, so writes made since begin() survive a
    // close.
    if (m_inTransaction)
        commit();
    // Statements are finalized before sqlite3_close, because SQLite will not close a connection
    // that still has unfinalized statements.
    for (auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement);
    m_statements.clear();
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool Books::exec(const char *sql)
{
    if (m_db == nullptr)
        return false;
    char *error = nullptr;
    // Any error text SQLite allocated is freed; callers get only true or false.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        return false;
    }
    return true;
}

void Books::report(const char *what)
{
    // m_reported is never cleared, so only the first failure over this object's life is printed.
    if (m_reported || m_db == nullptr)
        return;
    m_reported = true;
    std::fprintf(stderr, "traderapi: books: %s failed: %s\n", what, sqlite3_errmsg(m_db));
}

sqlite3_stmt *Books::statementFor(const char *sql)
{
    if (m_db == nullptr)
        return nullptr;
    // The cache is keyed by the pointer, not by the text, so each caller passes the same static
    // array each time to reuse its statement.
    const auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        // A cached statement is rewound and its old bindings cleared, so a parameter left unbound
        // in this use reads as NULL rather than as the last value.
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        report("prepare");
        return nullptr;
    }
    // Only successfully prepared statements are cached; a failed prepare is tried again on the
    // next call.
    m_statements.emplace(sql, statement);
    return statement;
}

void Books::begin()
{
    if (m_db == nullptr || m_inTransaction)
        return;
    // The flag is set only if BEGIN succeeded, so a failed BEGIN makes the later commit() a no-op.
    m_inTransaction = exec("BEGIN");
}

void Books::commit()
{
    if (!m_inTransaction)
        return;
    // The flag is cleared before COMMIT runs, so a failed commit is reported once and not retried
    // by close().
    m_inTransaction = false;
    if (!exec("COMMIT"))
        report("commit");
}

std::string Books::meta(std::string_view key, std::string_view fallback)
{
    static const char sql[] = "SELECT value FROM meta WHERE key = ?";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return std::string(fallback);
    bindText(s, 1, key);
    std::string value(fallback);
    // A missing key leaves the fallback in place. A failed prepare also yields the fallback,
    // through the early return above.
    if (sqlite3_step(s) == SQLITE_ROW)
        value = columnText(s, 0);
    sqlite3_reset(s);
    return value;
}

void Books::setMeta(std::string_view key, std::string_view value)
{
    // An upsert: a new key is inserted, an existing key has its value replaced.
    static const char sql[] = "INSERT INTO meta(key, value) VALUES(?, ?) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return;
    bindText(s, 1, key);
    bindText(s, 2, value);
    if (sqlite3_step(s) != SQLITE_DONE)
        report("meta");
    sqlite3_reset(s);
}

std::int64_t Books::next(std::string_view counter, std::int64_t first)
{
    // Counters live in the meta table as decimal text. For example, with "session" absent and
    // first 1001, the call returns 1001 and stores "1002"; the next call returns 1002.
    const std::string stored = meta(counter);
    std::int64_t value = first;
    if (!stored.empty()) {
        try {
            // Text that std::stoll cannot parse at all, or that overflows, falls back to first.
            value = std::stoll(stored);
        } catch (...) {
            value = first;
        }
    }
    setMeta(counter, std::to_string(value + 1));
    return value;
}

std::vector<AccountRow> Books::accounts()
{
    static const char sql[] =
        "SELECT id, password, fund_password, broker_id, name, pre_balance, deposit, withdraw, "
        "close_profit, commission, bank_balance, confirmed_day, created_day FROM accounts";
    std::vector<AccountRow> rows;
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return rows;
    // Columns are read by position, so their order must match the SELECT list above.
    while (sqlite3_step(s) == SQLITE_ROW) {
        AccountRow row;
        row.id = columnText(s, 0);
        row.passwordHash = columnText(s, 1);
        row.fundPasswordHash = columnText(s, 2);
        row.brokerId = columnText(s, 3);
        row.name = columnText(s, 4);
        row.preBalance = sqlite3_column_double(s, 5);
        row.deposit = sqlite3_column_double(s, 6);
        row.withdraw = sqlite3_column_double(s, 7);
        row.closeProfit = sqlite3_column_double(s, 8);
        row.commission = sqlite3_column_double(s, 9);
        row.bankBalance = sqlite3_column_double(s, 10);
        row.confirmedDay = columnText(s, 11);
        row.createdDay = columnText(s, 12);
        rows.push_back(std::move(row));
    }
    sqlite3_reset(s);
    return rows;
}

void Books::saveAccount(const AccountRow &row)
{
    // Upsert on id: every column of an existing account is overwritten with the row's values.
    static const char sql[] =
        "INSERT INTO accounts(id, password, fund_password, broker_id, name, pre_balance, deposit, "
        "withdraw, close_profit, commission, bank_balance, confirmed_day, created_day) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET "
        "password=excluded.password, fund_password=excluded.fund_password, "
        "broker_id=excluded.broker_id, name=excluded.name, pre_balance=excluded.pre_balance, "
        "deposit=excluded.deposit, withdraw=excluded.withdraw, "
        "close_profit=excluded.close_profit, commission=excluded.commission, "
        "bank_balance=excluded.bank_balance, confirmed_day=excluded.confirmed_day, "
        "created_day=excluded.created_day";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return;
    bindText(s, 1, row.id);
    bindText(s, 2, row.passwordHash);
    bindText(s, 3, row.fundPasswordHash);
    bindText(s, 4, row.brokerId);
    bindText(s, 5, row.name);
    sqlite3_bind_double(s, 6, row.preBalance);
    sqlite3_bind_double(s, 7, row.deposit);
    sqlite3_bind_double(s, 8, row.withdraw);
    sqlite3_bind_double(s, 9, row.closeProfit);
    sqlite3_bind_double(s, 10, row.commission);
    sqlite3_bind_double(s, 11, row.bankBalance);
    bindText(s, 12, row.confirmedDay);
    bindText(s, 13, row.createdDay);
    if (sqlite3_step(s) != SQLITE_DONE)
        report("account");
    sqlite3_reset(s);
}

void Books::saveRecord(int kind, std::string_view account, std::string_view day,
                       std::string_view key, const void *body, std::size_t size)
{
    // One row per (kind, account, key). Saving again under the same key updates day and body in
    // place and keeps the rowid, so records() still lists it in the order first saved.
    static const char sql[] = "INSERT INTO records(kind, account, day, key, body) "
                              "VALUES(?,?,?,?,?) ON CONFLICT(kind, account, key) DO UPDATE SET "
                              "day = excluded.day, body = excluded.body";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return;
    sqlite3_bind_int(s, 1, kind);
    bindText(s, 2, account);
    bindText(s, 3, day);
    bindText(s, 4, key);
    // The body is copied into SQLite as raw bytes; recordsAs() later skips any body whose size no
    // longer matches the record type.
    sqlite3_bind_blob(s, 5, body, static_cast<int>(size), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE)
        report("record");
    sqlite3_reset(s);
}

void Books::deleteRecord(int kind, std::string_view account, std::string_view key)
{
    static const char sql[] = "DELETE FROM records WHERE kind = ? AND account = ? AND key = ?";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return;
    sqlite3_bind_int(s, 1, kind);
    bindText(s, 2, account);
    bindText(s, 3, key);
    if (sqlite3_step(s) != SQLITE_DONE)
        report("delete");
    sqlite3_reset(s);
}

// Removes the kind's records for the account on every day, not just one day.
void Books::deleteRecords(int kind, std::string_view account)
{
    static const char sql[] = "DELETE FROM records WHERE kind = ? AND account = ?";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return;
    sqlite3_bind_int(s, 1, kind);
    bindText(s, 2, account);
    if (sqlite3_step(s) != SQLITE_DONE)
        report("delete");
    sqlite3_reset(s);
}

std::vector<std::string> Books::records(int kind, std::string_view account, std::string_view day)
{
    static const char byDay[] = "SELECT body FROM records WHERE kind = ? AND account = ? AND "
                                "day = ? ORDER BY rowid";
    static const char anyDay[] =
        "SELECT body FROM records WHERE kind = ? AND account = ? ORDER BY rowid";
    std::vector<std::string> list;
    // Two cached statements: an empty day selects the query without a day filter, so parameter 3
    // is left unbound.
    sqlite3_stmt *s = statementFor(day.empty() ? anyDay : byDay);
    if (s == nullptr)
        return list;
    sqlite3_bind_int(s, 1, kind);
    bindText(s, 2, account);
    if (!day.empty())
        bindText(s, 3, day);
    // Bodies come back as byte strings of their stored length, in rowid order.
    while (sqlite3_step(s) == SQLITE_ROW) {
        const void *blob = sqlite3_column_blob(s, 0);
        const int size = sqlite3_column_bytes(s, 0);
        list.emplace_back(static_cast<const char *>(blob), static_cast<std::size_t>(size));
    }
    sqlite3_reset(s);
    return list;
}

void Books::saveStatement(std::string_view account, std::string_view day, std::string_view text)
{
    static const char sql[] = "INSERT INTO statements(account, day, body) VALUES(?,?,?) "
                              "ON CONFLICT(account, day) DO UPDATE SET body = excluded.body";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return;
    bindText(s, 1, account);
    bindText(s, 2, day);
    // The text is bound as a blob, so its bytes come back unchanged whatever encoding they are in.
    sqlite3_bind_blob(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE)
        report("statement");
    sqlite3_reset(s);
}

std::optional<std::string> Books::statement(std::string_view account, std::string_view day)
{
    static const char sql[] = "SELECT body FROM statements WHERE account = ? AND day = ?";
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return std::nullopt;
    bindText(s, 1, account);
    bindText(s, 2, day);
    std::optional<std::string> text;
    // No row for that account and day leaves the optional empty.
    if (sqlite3_step(s) == SQLITE_ROW) {
        const void *blob = sqlite3_column_blob(s, 0);
        text = std::string(static_cast<const char *>(blob),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_reset(s);
    return text;
}

void Books::saveMarket(const std::vector<MarketSnapshot> &snapshots)
{
    static const char sql[] =
        "INSERT INTO market(instrument, day, pre_settlement, pre_close, pre_oi, last, open, high, "
        "low, volume, turnover, oi) VALUES(?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(instrument) DO "
        "UPDATE SET day=excluded.day, pre_settlement=excluded.pre_settlement, "
        "pre_close=excluded.pre_close, pre_oi=excluded.pre_oi, last=excluded.last, "
        "open=excluded.open, high=excluded.high, low=excluded.low, volume=excluded.volume, "
        "turnover=excluded.turnover, oi=excluded.oi";
    // The method opens and commits its own transaction only when no caller transaction is open;
    // inside a task batch its writes join that batch's transaction.
    const bool own = !m_inTransaction;
    if (own)
        begin();
    for (const auto &m : snapshots) {
        // Fetching the statement on each pass rewinds it and clears the previous snapshot's
        // bindings.
        sqlite3_stmt *s = statementFor(sql);
        if (s == nullptr)
            break;
        bindText(s, 1, m.instrument);
        bindText(s, 2, m.tradingDay);
        sqlite3_bind_double(s, 3, m.preSettlement);
        sqlite3_bind_double(s, 4, m.preClose);
        sqlite3_bind_double(s, 5, m.preOpenInterest);
        sqlite3_bind_double(s, 6, m.last);
        sqlite3_bind_double(s, 7, m.open);
        sqlite3_bind_double(s, 8, m.high);
        sqlite3_bind_double(s, 9, m.low);
        sqlite3_bind_int(s, 10, m.volume);
        sqlite3_bind_double(s, 11, m.turnover);
        sqlite3_bind_double(s, 12, m.openInterest);
        if (sqlite3_step(s) != SQLITE_DONE)
            report("market");
        sqlite3_reset(s);
    }
    if (own)
        commit();
}

// Returns every stored instrument's last state in table order, which startBooks() passes to the
// market simulator on start-up.
std::vector<MarketSnapshot> Books::market()
{
    static const char sql[] = "SELECT instrument, day, pre_settlement, pre_close, pre_oi, last, "
                              "open, high, low, volume, turnover, oi FROM market";
    std::vector<MarketSnapshot> list;
    sqlite3_stmt *s = statementFor(sql);
    if (s == nullptr)
        return list;
    while (sqlite3_step(s) == SQLITE_ROW) {
        MarketSnapshot m;
        m.instrument = columnText(s, 0);
        m.tradingDay = columnText(s, 1);
        m.preSettlement = sqlite3_column_double(s, 2);
        m.preClose = sqlite3_column_double(s, 3);
        m.preOpenInterest = sqlite3_column_double(s, 4);
        m.last = sqlite3_column_double(s, 5);
        m.open = sqlite3_column_double(s, 6);
        m.high = sqlite3_column_double(s, 7);
        m.low = sqlite3_column_double(s, 8);
        m.volume = sqlite3_column_int(s, 9);
        m.turnover = sqlite3_column_double(s, 10);
        m.openInterest = sqlite3_column_double(s, 11);
        list.push_back(std::move(m));
    }
    sqlite3_reset(s);
    return list;
}

} // namespace velmora::sim
