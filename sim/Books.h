// The broker's books in SQLite: accounts with their money, the trading day's records (stored as
// the very records the library delivers), settlement statements, counters and the market's last
// state. A file that cannot be used is moved aside, never overwritten; when nothing can be
// written at all the books are kept in memory for the run.
#pragma once

#include "MarketSimulator.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::sim {

struct AccountRow
{
    std::string id;
    std::string passwordHash;
    std::string fundPasswordHash;
    std::string brokerId;
    std::string name; // UTF-8
    double preBalance = 0;
    double deposit = 0;
    double withdraw = 0;
    double closeProfit = 0;
    double commission = 0;
    double bankBalance = 0;
    std::string confirmedDay;
    std::string createdDay;
};

class Books
{
public:
    Books() = default;
    ~Books();
    Books(const Books &) = delete;
    Books &operator=(const Books &) = delete;

    // Returns the file in use, or ":memory:".
    std::string open(const std::string &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Groups the writes of one request into one transaction.
    void begin();
    void commit();

    std::string meta(std::string_view key, std::string_view fallback = {});
    void setMeta(std::string_view key, std::string_view value);
    // Returns the counter's value (first when new) and stores the next one.
    std::int64_t next(std::string_view counter, std::int64_t first);

    std::vector<AccountRow> accounts();
    void saveAccount(const AccountRow &row);

    // Day records by kind (1126 orders, 1132 trades, 1130 position details, 1138 parked orders,
    // 1139 parked cancels, 1170 transfers), in the order first saved.
    void saveRecord(int kind, std::string_view account, std::string_view day, std::string_view key,
                    const void *body, std::size_t size);
    void deleteRecord(int kind, std::string_view account, std::string_view key);
    void deleteRecords(int kind, std::string_view account);
    // day empty: every day.
    std::vector<std::string> records(int kind, std::string_view account, std::string_view day);
    template<typename Record>
    std::vector<Record> recordsAs(int kind, std::string_view account, std::string_view day)
    {
        std::vector<Record> list;
        for (const std::string &body : records(kind, account, day)) {
            if (body.size() != sizeof(Record))
                continue;
            Record record;
            std::memcpy(&record, body.data(), sizeof(Record));
            list.push_back(record);
        }
        return list;
    }

    // Statements are kept in UTF-8 and converted when delivered.
    void saveStatement(std::string_view account, std::string_view day, std::string_view text);
    std::optional<std::string> statement(std::string_view account, std::string_view day);

    void saveMarket(const std::vector<MarketSnapshot> &snapshots);
    std::vector<MarketSnapshot> market();

private:
    bool openFile(const std::string &path);
    bool createSchema();
    sqlite3_stmt *statementFor(const char *sql);
    bool exec(const char *sql);
    void report(const char *what);

    sqlite3 *m_db = nullptr;
    std::map<const char *, sqlite3_stmt *> m_statements;
    bool m_inTransaction = false;
    bool m_reported = false;
};

} // namespace velmora::sim
