/*
 * Drives the quote board. Group lines are parsed into groups and tabs, and the groups' instruments
 * go to MarketSubscriptions under the Groups owner. One extra instrument can sit after the group's
 * rows under the Extra owner. Each market-data record is matched by its upper-case code, through
 * m_rowIndex or m_extraKey, to a board row, and it also feeds the order panel when it is the
 * linked instrument. The extra row's number is the group's row count, so showing a group first
 * drops the extra instrument, and ShowExtra reuses the row the model already has past the group's
 * rows.
 */
#include "market/teleHangQing.h"

#include "core/MarketBook.h"
#include "core/MarketSubscriptions.h"
#include "market/PriceFormat.h"
#include "market/QuoteGroupTabs.h"
#include "market/QuotePanelLink.h"
#include "market/TEleInstrument.h"

#include <QMap>

#include <cstring>

namespace velmora {

namespace {

// Codes are ASCII; the key is the upper-case spelling, so lookups ignore letter case.
std::size_t upperKey(const char *code, std::size_t width, char *out)
{
    // The field may be full with no terminator, so the length is bounded by its width; out needs
    // that many chars, and "rb2405" becomes "RB2405" with length 6.
    const std::size_t length = strnlen(code, width);
    for (std::size_t i = 0; i < length; ++i) {
        const char c = code[i];
        out[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return length;
}

QStringList sortedUnique(const QStringList &codes)
{
    // QMap orders by key, so the result comes out sorted by upper-case code; " rb2405" and
    // "RB2405" both map to RB2405 and keep the first spelling.
    QMap<QString, QString> byKey; // upper-case code -> first spelling seen
    for (const QString &code : codes) {
        const QString trimmed = code.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString key = trimmed.toUpper();
        if (!byKey.contains(key))
            byKey.insert(key, trimmed);
    }
    return byKey.values();
}

} // namespace

teleHangQing::teleHangQing(const TEleInstrument &instruments, MarketSubscriptions &subscriptions,
                           const MarketBook &market, QObject *parent)
    : QObject(parent), m_instruments(instruments), m_subscriptions(subscriptions), m_market(market)
{}

teleHangQing::~teleHangQing() = default;

std::string teleHangQing::keyOf(const QString &code)
{
    // Gives the same key shape that upperKey builds from a record's raw bytes, so a typed code and
    // a pushed record find the same row.
    const QByteArray bytes = code.trimmed().toUpper().toLatin1();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QStringList teleHangQing::codeSet(const QList<THeyueList> &groups)
{
    QStringList codes;
    for (const THeyueList &group : groups) {
        for (const TheyueItem &item : group.items())
            codes.append(item.code);
    }
    return sortedUnique(codes);
}

void teleHangQing::showLatest(int row, const QString &code)
{
    // With no tick in the book yet, the row stays as the reset left it.
    if (const auto record = m_market.latest(code))
        m_model.ApplyRecord(row, *record);
}

void teleHangQing::setGroupLines(const QStringList &lines)
{
    m_groupLines = lines;
    // Only parses: tabs and subscriptions are untouched until BuildGroupTabs or a resubscribe.
    m_groups = THeyueList::ParseGroupLines(m_groupLines);
}

void teleHangQing::SubscribeAll()
{
    ResubscribeGroups();
    // The extra instrument is held under its own owner, so replacing the group set does not touch
    // it.
    if (!m_extra.isEmpty())
        m_subscriptions.acquire(SubscriptionOwner::Extra, {m_extra});
}

void teleHangQing::ResubscribeGroups()
{
    // m_subscribed keeps the sorted, duplicate-free list that was handed over, for
    // subscribedSet().
    m_subscribed = codeSet(THeyueList::ParsedGroups(m_groupLines));
    m_subscriptions.setOwned(SubscriptionOwner::Groups, m_subscribed);
}

bool teleHangQing::EditGroups(const GroupEditor &editor)
{
    QStringList lines = m_groupLines;
    // A missing editor counts as cancel, and the editor works on a copy, so a cancel leaves
    // m_groupLines as it was.
    const bool accepted = editor && editor(lines);
    if (accepted) {
        m_groupLines = lines;
        BuildGroupTabs();
    }
    ResubscribeGroups();
    // Without a tab bar, the group shown before is shown again.
    ShowGroup(m_tabs ? m_tabs->ActiveGroupTab() : m_shownGroup);
    return accepted;
}

void teleHangQing::BuildGroupTabs()
{
    m_groups = THeyueList::ParseGroupLines(m_groupLines);
    if (!m_tabs)
        return;
    QStringList names;
    for (const THeyueList &group : std::as_const(m_groups))
        names.append(group.name());
    m_tabs->SetGroupTabs(names);
}

void teleHangQing::ShowGroup(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    const THeyueList *group = nullptr;
    for (const THeyueList &candidate : std::as_const(m_groups)) {
        if (candidate.name() == name) {
            group = &candidate;
            break;
        }
    }
    if (!group)
        return;

    // Dropped first: the extra row's number is about to belong to a member.
    releaseExtra();
    // The old rows are forgotten before the new group is indexed, so no stale code maps to a row.
    m_boardRows.clear();
    m_rowIndex.clear();
    QList<int> decimals;
    for (const TheyueItem &item : group->items()) {
        const int row = int(m_boardRows.size());
        m_boardRows.append(item.code);
        m_rowIndex.emplace(keyOf(item.code), row); // the first of duplicate members wins
        decimals.append(m_instruments.PriceDecimals(item.code));
    }
    // Rows are reset before the latest ticks are written, so each row starts from its instrument's
    // current state.
    m_model.ResetRows(m_boardRows, decimals);
    for (int row = 0; row < int(m_boardRows.size()); ++row)
        showLatest(row, m_boardRows.at(row));
    m_shownGroup = name;
}

int teleHangQing::extraRow() const
{
    // With 13 group rows, the extra instrument is on row 13.
    return m_extra.isEmpty() ? -1 : int(m_boardRows.size());
}

int teleHangQing::LocateInstrument(const QString &code)
{
    // An instrument the library does not know gives -1 and no focus request.
    const QString canonical = m_instruments.InstrumentCode(code);
    if (canonical.isEmpty())
        return -1;
    const std::string key = keyOf(canonical);
    int row = -1;
    // A group row wins over the extra row, and an instrument already in the extra row keeps that
    // row.
    if (auto it = m_rowIndex.find(key); it != m_rowIndex.end())
        row = it->second;
    else if (!m_extra.isEmpty() && key == m_extraKey)
        row = extraRow();
    else
        row = ShowExtra(canonical);
    if (row >= 0)
        emit rowFocusRequested(row);
    return row;
}

int teleHangQing::ShowExtra(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return -1;
    // The model has one row more than the group only while an extra row exists.
    const bool hasExtraRow = m_model.rowCount() > m_boardRows.size();
    // Held first, then the previous one let go: the same instrument again is no new call.
    m_subscriptions.acquire(SubscriptionOwner::Extra, {trimmed});
    // releaseExtra also clears m_extra and m_extraKey, which are set again below.
    if (m_extraKey != keyOf(trimmed))
        releaseExtra();
    const int decimals = m_instruments.PriceDecimals(trimmed);
    int row = int(m_boardRows.size());
    // A reused row starts fresh, so nothing of the previous instrument stays on it.
    if (hasExtraRow)
        m_model.ResetRow(row, trimmed, decimals);
    else
        row = m_model.AppendRow(trimmed, decimals);
    m_extra = trimmed;
    m_extraKey = keyOf(trimmed);
    showLatest(row, trimmed);
    return row;
}

void teleHangQing::releaseExtra()
{
    if (!m_extra.isEmpty())
        m_subscriptions.release(SubscriptionOwner::Extra, {m_extra});
    m_extra.clear();
    m_extraKey.clear();
}

void teleHangQing::DropExtra()
{
    releaseExtra();
    // Removes the row only when the model still has one past the group's rows.
    if (m_model.rowCount() > m_boardRows.size())
        m_model.RemoveLastRow();
}

void teleHangQing::setLinked(const QString &code, const QString &side)
{
    // The library knows an instrument by its own spelling.
    const QString canonical = m_instruments.InstrumentCode(code);
    // An unknown code is linked as typed, trimmed.
    m_linked = canonical.isEmpty() ? code.trimmed() : canonical;
    m_linkedKey = keyOf(m_linked);
    m_linkedSide = side;
    m_linkedDecimals = m_instruments.PriceDecimals(m_linked);
}

void teleHangQing::LinkOrderPanel(const QString &code, const QString &side)
{
    setLinked(code, side);
    if (const auto record = m_market.latest(m_linked))
        updatePanel(*record);
}

void teleHangQing::SetOneTimePrice(const QString &code, const QString &side, double offset)
{
    if (side.isEmpty())
        return;
    setLinked(code, side);
    m_priceOffset = offset;
    // Consumed by updatePanel on the next record whose key matches the linked instrument.
    m_priceRefreshPending = true;
}

void teleHangQing::ApplyMarketData(const CThostFtdcDepthMarketDataField &record)
{
    if (m_closing)
        return;
    // The buffer is as wide as the field that upperKey reads, and the view has no terminator.
    char buffer[sizeof record.InstrumentID];
    const std::string_view key(buffer,
                               upperKey(record.InstrumentID, sizeof record.InstrumentID, buffer));

    int row = -1;
    if (auto it = m_rowIndex.find(key); it != m_rowIndex.end())
        row = it->second;
    else if (!m_extraKey.empty() && key == m_extraKey)
        row = m_model.rowCount() - 1;

    // The panel is fed even when the linked instrument has no row on the board.
    if (!m_linkedKey.empty() && key == m_linkedKey)
        updatePanel(record);
    if (row >= 0)
        m_model.ApplyRecord(row, record);
}

void teleHangQing::updatePanel(const CThostFtdcDepthMarketDataField &record)
{
    if (!m_panel)
        return;
    const int decimals = m_linkedDecimals;
    auto panelPrice = [decimals](double price) {
        const QString text = FormatPrice(decimals, price);
        // A price that formats as "-" reaches the panel as "0".
        return text == QLatin1String("-") ? QStringLiteral("0") : text;
    };
    const bool sideBuy = m_linkedSide == QLatin1String("0");
    const bool sideSell = m_linkedSide == QLatin1String("1");

    if (m_priceRefreshPending) {
        m_priceRefreshPending = false;
        // Side "1" takes bid plus offset and side "0" ask plus offset: with offset 2 and a bid of
        // 3519, side "1" gets 3521. Other sides enter nothing, but the flag is cleared all the
        // same.
        if (sideSell)
            m_panel->EnterPanelPrice(panelPrice(record.BidPrice1 + m_priceOffset));
        else if (sideBuy)
            m_panel->EnterPanelPrice(panelPrice(record.AskPrice1 + m_priceOffset));
    }

    if (m_panel->IsFastOrderWindowActive()) {
        QuotePanelLink::FastOrderQuote quote;
        quote.upperLimit = FormatPrice(decimals, record.UpperLimitPrice);
        quote.lowerLimit = FormatPrice(decimals, record.LowerLimitPrice);
        quote.askPrice = FormatPrice(decimals, record.AskPrice1);
        quote.bidPrice = FormatPrice(decimals, record.BidPrice1);
        quote.askVolume = QString::number(record.AskVolume1);
        quote.bidVolume = QString::number(record.BidVolume1);
        m_panel->ShowFastOrderQuote(quote);
    }

    // A following price takes the side's best price, moved by the over-price ticks of the
    // order that would cross it: side "0" sells at the bid, side "1" buys at the ask.
    if ((sideBuy || sideSell) && m_panel->IsPriceFollowing()) {
        const double best = sideBuy ? record.BidPrice1 : record.AskPrice1;
        const char direction = sideBuy ? '1' : '0';
        // A best price at or above kNoValue counts as none and enters 0. Side "0" asks for the
        // offset with direction '1', and side "1" with '0'.
        const double price =
            best >= kNoValue ? 0.0 : best + m_panel->OverPriceOffset(m_linked, direction);
        m_panel->EnterPanelPrice(panelPrice(price));
    }
}

void teleHangQing::DecayHighlights()
{
    if (m_closing)
        return;
    m_model.DecayHighlights();
}

} // namespace velmora
