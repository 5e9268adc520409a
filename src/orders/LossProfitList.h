#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class IniFile;

// One position as the position summary shows it: account, instrument, direction text
// ("买   " or "   卖") and hedge text, compared as texts.
struct LossProfitPosition
{
    QString account;
    QString instrument;
    QString direction;
    QString hedge;
    bool operator==(const LossProfitPosition &) const = default;
};

// One row of the levels dialog: lots covered and the three levels (0: none).
struct LossProfitRow
{
    QString setTime; // "yyyy-MM-dd HH:mm:ss"
    int volume = 0;
    double lossPrice = 0;
    int trailPoints = 0;
    double profitPrice = 0;
    bool operator==(const LossProfitRow &) const = default;
};

// A recorded stop-loss / take-profit level of a position.
struct LossProfitEntry
{
    LossProfitPosition position;
    LossProfitRow row;
    bool triggered = false; // cleared when created or read back; nothing sets it
    bool operator==(const LossProfitEntry &) const = default;
};

// The stop-loss and take-profit levels of the day, per position, kept in "LossProfit.ini"
// (section "LossProfit", "Item" + list index = the nine fields joined by "|"). What acts on
// them is the levels engine, when switched on. GUI thread only.
class LossProfitList
{
public:
    static constexpr const char *FileName = "LossProfit.ini";
    static constexpr const char *Section = "LossProfit";

    const QList<LossProfitEntry> &entries() const { return m_entries; }
    QList<LossProfitRow> rowsOf(const LossProfitPosition &position) const;
    // The dialog's 确定: the position's entries are replaced by every row with lots and a
    // stop-loss or take-profit price (or only a trailing stop, when levels act and
    // `trailingOnlyKept`).
    void replace(const LossProfitPosition &position, const QList<LossProfitRow> &rows,
                 bool trailingOnlyKept = false);
    void clear() { m_entries.clear(); }

    struct LoadResult
    {
        int dropped = 0;           // entries of another day
        bool stoppedEarly = false; // an empty or malformed value ended the reading
    };
    // Reads the section in file order: entries not set on `today` are dropped; an empty
    // value or one whose fields do not convert ends the reading (what was read stays).
    LoadResult load(const IniFile &ini, const QDate &today);
    // Erases the section and writes every entry whose five texts are all given.
    void save(IniFile &ini) const;

    // LoadLossProfit: load() from the file; when entries were dropped, the file is rewritten
    // with the kept ones (unless the reading ended early: what follows the stop is
    // left in the file).
    LoadResult loadFile(const QString &path, const QDate &today);
    // SaveLossProfit. False when the file cannot be written.
    bool saveFile(const QString &path) const;

    static QString formatValue(const LossProfitEntry &entry);
    // None when there are fewer than nine fields or a number does not convert.
    static std::optional<LossProfitEntry> parseValue(const QString &value);
    // The date of a set time ("yyyy-MM-dd ..."); invalid when it does not read.
    static QDate dateOf(const QString &setTime);

private:
    QList<LossProfitEntry> m_entries;
};

} // namespace velmora
