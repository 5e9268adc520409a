#pragma once

#include "gateway/ThostRecords.h"
#include "market/QuoteBoardModel.h"
#include "market/THeyueList.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

class MarketBook;
class MarketSubscriptions;
class QuoteGroupTabs;
class QuotePanelLink;
class TEleInstrument;

// The quote board: which instruments it subscribes (its groups and the extra row, as owners of
// MarketSubscriptions), which group is on show, and what every market-data record changes on
// the board and in the linked order panel. A row shown afresh starts from the instrument's
// latest tick in the MarketBook.
//
// Lives on the GUI thread; every call, including ApplyMarketData, is made there.
class teleHangQing : public QObject
{
    Q_OBJECT

public:
    // Runs the group editor on a copy of the group lines; true (and the edited lines) on OK.
    using GroupEditor = std::function<bool(QStringList &groupLines)>;

    teleHangQing(const TEleInstrument &instruments, MarketSubscriptions &subscriptions,
                 const MarketBook &market, QObject *parent = nullptr);
    ~teleHangQing() override;

    QuoteBoardModel *model() { return &m_model; }
    const QuoteBoardModel *model() const { return &m_model; }

    void setPanelLink(QuotePanelLink *link) { m_panel = link; }
    void setGroupTabs(QuoteGroupTabs *tabs) { m_tabs = tabs; }
    // Set while the program closes: records and timer ticks are ignored from then on.
    void setClosing(bool closing) { m_closing = closing; }

    // The group lines shared with the group editor and the settings files.
    const QStringList &groupLines() const { return m_groupLines; }
    void setGroupLines(const QStringList &lines);
    // The groups of the last parse, in order.
    const QList<THeyueList> &groups() const { return m_groups; }

    // The instruments of every group (and the extra row) become the board's subscriptions.
    void SubscribeAll();
    // After the group editor: the groups' instruments as they are now; what nothing else
    // needs any more is unsubscribed, what is new subscribed.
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
    // Forgets the extra instrument (its subscription goes unless something else holds it) and
    // removes its row.
    void DropExtra();
    // Feeds the instrument's prices to the order panel; side "0" or "1".
    void LinkOrderPanel(const QString &code, const QString &side);
    // The next record of the instrument writes its best price plus the offset into the panel.
    void SetOneTimePrice(const QString &code, const QString &side, double offset);
    // One pushed market-data record (GUI thread).
    void ApplyMarketData(const CThostFtdcDepthMarketDataField &record);
    // The 30 ms highlight timer.
    void DecayHighlights();

    // The groups' instruments (sorted).
    QStringList subscribedSet() const { return m_subscribed; }
    QStringList boardRows() const { return m_boardRows; }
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
    void showLatest(int row, const QString &code);
    void releaseExtra();
    void setLinked(const QString &code, const QString &side);
    void updatePanel(const CThostFtdcDepthMarketDataField &record);

    const TEleInstrument &m_instruments;
    MarketSubscriptions &m_subscriptions;
    const MarketBook &m_market;
    QuoteBoardModel m_model;
    QuotePanelLink *m_panel = nullptr;
    QuoteGroupTabs *m_tabs = nullptr;
    bool m_closing = false;

    QStringList m_groupLines;
    QList<THeyueList> m_groups;
    QString m_shownGroup;

    QStringList m_subscribed; // sorted, no duplicates
    QStringList m_boardRows;  // codes of the group on show, in row order
    RowIndex m_rowIndex;      // upper-case code -> board row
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
