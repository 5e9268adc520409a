#pragma once

#include "gateway/ThostRecords.h"
#include "market/QuoteBoardModel.h"
#include "market/QuoteFeed.h"
#include "market/THeyueList.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

class QuoteGroupTabs;
class QuotePanelLink;
class TEleInstrument;

// The quote board: which instruments are subscribed, which group is on show, and what every
// market-data record changes on the board and in the linked order panel.
//
// Lives on the GUI thread; every call, including ApplyMarketData, is made there
// (MarketDataRelay brings the records over from the library's thread).
class teleHangQing : public QObject
{
    Q_OBJECT

public:
    // Runs the group editor on a copy of the group lines; true (and the edited lines) on OK.
    using GroupEditor = std::function<bool(QStringList &groupLines)>;

    explicit teleHangQing(const TEleInstrument &instruments, QObject *parent = nullptr);
    ~teleHangQing() override;

    QuoteBoardModel *model() { return &m_model; }
    const QuoteBoardModel *model() const { return &m_model; }

    void setFeed(QuoteFeed feed) { m_feed = std::move(feed); }
    void setPanelLink(QuotePanelLink *link) { m_panel = link; }
    void setGroupTabs(QuoteGroupTabs *tabs) { m_tabs = tabs; }
    // Set while the program closes: records and timer ticks are ignored from then on.
    void setClosing(bool closing) { m_closing = closing; }

    // The group lines shared with the group editor and the settings files.
    const QStringList &groupLines() const { return m_groupLines; }
    void setGroupLines(const QStringList &lines);
    // The groups of the last parse, in order.
    const QList<THeyueList> &groups() const { return m_groups; }

    // Subscribes the instruments of every group and of the position totals grid in one call.
    void SubscribeAll();
    // After the group editor: unsubscribes what no group, position or extra row needs any more
    // and subscribes what is new.
    void ResubscribeGroups();
    // Shows the editor; on OK takes its lines and rebuilds the tabs. In every case resubscribes
    // and shows the active tab's group again. Returns whether the editor closed with OK.
    bool EditGroups(const GroupEditor &editor);
    // Parses the group lines and makes one tab per group.
    void BuildGroupTabs();
    // Puts the named group on the board (exact name; blank or unknown names do nothing).
    void ShowGroup(const QString &name);
    // The board row of an instrument the operator typed, adding the extra row when needed;
    // -1 for an unknown instrument. Asks the view to focus that row.
    int LocateInstrument(const QString &code);
    // Shows the instrument in the extra row after the group's rows; returns the row.
    int ShowExtra(const QString &code);
    // Forgets the extra instrument (unsubscribing it when nothing else needs it) and removes
    // its row.
    void DropExtra();
    // Feeds the instrument's prices to the order panel; side "0" or "1".
    void LinkOrderPanel(const QString &code, const QString &side);
    // The next record of the instrument writes its best price plus the offset into the panel.
    void SetOneTimePrice(const QString &code, const QString &side, double offset);
    // One pushed market-data record (GUI thread).
    void ApplyMarketData(const CThostFtdcDepthMarketDataField &record);
    // The 30 ms highlight timer.
    void DecayHighlights();

    QStringList subscribedSet() const { return m_subscribed; }
    QStringList boardRows() const { return m_boardRows; }
    QStringList positionInstruments() const { return m_positionInstruments; }
    QString extraInstrument() const { return m_extra; }
    // The row of the extra instrument, or -1.
    int extraRow() const;
    QString shownGroup() const { return m_shownGroup; }
    QString linkedInstrument() const { return m_linked; }
    QString linkedSide() const { return m_linkedSide; }
    bool oneTimePricePending() const { return m_priceRefreshPending; }

signals:
    // The view should focus this row (LocateInstrument).
    void rowFocusRequested(int row);

private:
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept
        {
            return std::hash<std::string_view>{}(key);
        }
    };
    using RowIndex = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

    static std::string keyOf(const QString &code);
    static QStringList codeSet(const QList<THeyueList> &groups);
    bool isHeld(const QString &code) const; // a position instrument
    bool isSubscribed(const QString &code) const;
    void subscribe(const QStringList &codes);
    void unsubscribe(const QStringList &codes);
    const CThostFtdcDepthMarketDataField *lastRecord(const QString &code) const;
    void releaseExtra();
    void setLinked(const QString &code, const QString &side);
    void updatePanel(const CThostFtdcDepthMarketDataField &record);

    const TEleInstrument &m_instruments;
    QuoteBoardModel m_model;
    QuoteFeed m_feed;
    QuotePanelLink *m_panel = nullptr;
    QuoteGroupTabs *m_tabs = nullptr;
    bool m_closing = false;

    QStringList m_groupLines;
    QList<THeyueList> m_groups;
    QString m_shownGroup;

    QStringList m_subscribed;          // sorted, no duplicates
    QStringList m_boardRows;           // codes of the group on show, in row order
    RowIndex m_rowIndex;               // upper-case code -> board row
    QStringList m_positionInstruments; // sorted, no duplicates
    QString m_extra;
    std::string m_extraKey;

    QString m_linked;
    std::string m_linkedKey;
    QString m_linkedSide;
    int m_linkedDecimals = 0;
    double m_priceOffset = 0.0;
    bool m_priceRefreshPending = false;
};

} // namespace velmora
