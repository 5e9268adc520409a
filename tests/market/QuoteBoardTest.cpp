/*
 * Tests teleHangQing, the quote board, through fakes for its panel link, group tabs and market
 * data line. The board reads group lines and shows the active group as rows of a QuoteBoardModel.
 * It subscribes codes through MarketSubscriptions, fills rows from records passed to
 * ApplyMarketData or kept in MarketBook, and sends prices to the order panel. The fixture must
 * build line, subscriptions, market and instruments before board, which holds references to them.
 * SetUp then wires the panel and tabs, sets two groups, builds the tabs and shows 黑色.
 */
#include "MarketTestRecords.h"
#include "core/MarketBook.h"
#include "core/MarketSubscriptions.h"
#include "market/QuoteBoardModel.h"
#include "market/QuoteGroupTabs.h"
#include "market/QuotePanelLink.h"
#include "market/QuoteStyleSet.h"
#include "market/TEleInstrument.h"
#include "market/teleHangQing.h"

#include <QBrush>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::testing::instrumentRecord;
using velmora::testing::quoteRecord;
using Col = QuoteBoardModel::Column;

namespace {

// Records every panel call. OverPriceOffset logs the instrument plus the direction character and
// returns +2 for '0' and -2 for any other direction.
class FakePanel : public QuotePanelLink
{
public:
    bool IsFastOrderWindowActive() const override { return fast; }
    void ShowFastOrderQuote(const FastOrderQuote &quote) override { shown.push_back(quote); }
    bool IsPriceFollowing() const override { return following; }
    double OverPriceOffset(const QString &instrument, char direction) const override
    {
        overPriceAsked.push_back(instrument + QLatin1Char(direction));
        return direction == '0' ? 2.0 : -2.0;
    }
    void EnterPanelPrice(const QString &price) override { prices.append(price); }

    bool fast = false;
    bool following = false;
    std::vector<FastOrderQuote> shown;
    // Mutable because OverPriceOffset is a const override that still logs.
    mutable QStringList overPriceAsked;
    QStringList prices;
};

class FakeTabs : public QuoteGroupTabs
{
public:
    void SetGroupTabs(const QStringList &names) override { tabs = names; }
    QString ActiveGroupTab() const override { return active; }
    QStringList tabs;
    QString active;
};

// Logs each subscribe as "+" and each unsubscribe as "-", followed by the codes joined with ";",
// so tests can compare the exact calls and how codes were batched.
class RecordingLine : public MarketDataLine
{
public:
    explicit RecordingLine(QStringList &calls) : m_calls(calls) {}
    void subscribe(const QStringList &codes) override { m_calls.append("+" + codes.join(';')); }
    void unsubscribe(const QStringList &codes) override { m_calls.append("-" + codes.join(';')); }

private:
    QStringList &m_calls;
};

class QuoteBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Six SHFE instruments with tick 1 and IC2406 with tick 0.2; the tick decides the decimals
        // of each price cell.
        for (const char *code : {"rb2405", "hc2405", "i2405", "cu2406", "al2406", "au2406"}) {
            const auto record = instrumentRecord(code, "SHFE", "x", 1);
            instruments.AddInstrument(&record);
        }
        const auto ic = instrumentRecord("IC2406", "CFFEX", "IC", 0.2);
        instruments.AddInstrument(&ic);

        board.setPanelLink(&panel);
        board.setGroupTabs(&tabs);
        board.setGroupLines({QStringLiteral("[黑色]rb2405;螺纹|hc2405;热卷|i2405;铁矿|"),
                             QStringLiteral("[有色]cu2406;铜|al2406;铝|")});
        board.BuildGroupTabs();
        tabs.active = QStringLiteral("黑色");
        board.ShowGroup(QStringLiteral("黑色"));
    }

    QString cell(int row, int column) const { return board.model()->CellText(row, column); }
    int style(int row, int column) const { return board.model()->StyleIndex(row, column); }

    QStringList calls; // the library's subscription calls
    RecordingLine line{calls};
    MarketSubscriptions subscriptions{line};
    MarketBook market;
    TEleInstrument instruments;
    // Members are built in declaration order. board comes after the objects it references, so
    // moving it up would hand it unbuilt objects.
    teleHangQing board{instruments, subscriptions, market};
    FakePanel panel;
    FakeTabs tabs;
};

TEST_F(QuoteBoard, ShowsOneFreshRowPerMember)
{
    EXPECT_EQ(tabs.tabs, (QStringList{QStringLiteral("黑色"), QStringLiteral("有色")}));
    ASSERT_EQ(board.model()->rowCount(), 3);
    // A row with no record shows the code followed by a space and "-" in every other column.
    EXPECT_EQ(cell(1, Col::colInfoInstrument), QStringLiteral("hc2405 "));
    for (int column = 1; column < QuoteBoardModel::ColumnCount; ++column)
        EXPECT_EQ(cell(1, column), QStringLiteral("-")) << column;

    EXPECT_EQ(board.model()->headerData(Col::cxViewInfoColumn19, Qt::Horizontal).toString(),
              QStringLiteral("当日均价"));
    // ColumnNameRole returns the column's identifier rather than its caption.
    EXPECT_EQ(board.model()
                  ->headerData(Col::colInfoPosDiff, Qt::Horizontal, QuoteBoardModel::ColumnNameRole)
                  .toString(),
              QStringLiteral("colInfoPosDiff"));

    // Group names must match exactly, so a trailing space or a blank name is ignored and the shown
    // group and its rows stay.
    board.ShowGroup(QStringLiteral("有色 ")); // names compare exactly
    board.ShowGroup(QStringLiteral("  "));
    EXPECT_EQ(board.shownGroup(), QStringLiteral("黑色"));
    EXPECT_EQ(board.model()->rowCount(), 3);
}

TEST_F(QuoteBoard, ExtraRowIsReusedAndTheReplacedInstrumentUnsubscribed)
{
    board.SubscribeAll();
    // Clearing after SubscribeAll leaves only the calls made by the locates.
    calls.clear();
    // A member of the shown group is found by code without regard to case and returns its row
    // without subscribing; an unknown code returns -1.
    EXPECT_EQ(board.LocateInstrument(QStringLiteral("HC2405")), 1);
    EXPECT_EQ(board.LocateInstrument(QStringLiteral("zz9999")), -1);
    EXPECT_TRUE(calls.isEmpty());

    QSignalSpy focus(&board, &teleHangQing::rowFocusRequested);
    // A known code outside the shown group gets an extra row after the members, row 3. Each later
    // code of this kind replaces it in the same row.
    EXPECT_EQ(board.LocateInstrument(QStringLiteral("CU2406")), 3); // in another group
    EXPECT_EQ(board.LocateInstrument(QStringLiteral("au2406")), 3);
    EXPECT_EQ(board.model()->rowCount(), 4);
    EXPECT_EQ(cell(3, Col::colInfoInstrument), QStringLiteral("au2406 "));
    EXPECT_EQ(board.extraInstrument(), QStringLiteral("au2406"));
    // cu2406 is subscribed for its group and stays; au2406 needs its own subscription.
    EXPECT_EQ(calls, QStringList{QStringLiteral("+au2406")});
    EXPECT_EQ(board.LocateInstrument(QStringLiteral("IC2406")), 3);
    // Replacing the extra row subscribes the new code before unsubscribing the old one. Locating
    // the current extra code again makes no call.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("+au2406"), QStringLiteral("+IC2406"),
                                  QStringLiteral("-au2406")}));
    EXPECT_EQ(board.LocateInstrument(QStringLiteral("ic2406")), 3);
    EXPECT_EQ(calls.size(), 3);
    // rowFocusRequested fired for each of the four locates after the spy was made, all with row 3.
    ASSERT_EQ(focus.size(), 4);
    EXPECT_EQ(focus.last().at(0).toInt(), 3);

    // Records reach the extra row; showing another group drops it.
    board.ApplyMarketData(quoteRecord("IC2406", 5120.2, 5100));
    // IC2406's tick of 0.2 gives one decimal.
    EXPECT_EQ(cell(3, Col::colInfoNewPrice), QStringLiteral("5120.2"));
    board.ShowGroup(QStringLiteral("有色"));
    EXPECT_EQ(calls.last(), QStringLiteral("-IC2406"));
    EXPECT_EQ(board.model()->rowCount(), 2);
    EXPECT_EQ(board.extraInstrument(), QString());
}

TEST_F(QuoteBoard, FirstRecordWritesTheStaticColumnsOnce)
{
    auto record = quoteRecord("rb2405", 3500, 3490);
    record.PreClosePrice = 3488;
    record.PreOpenInterest = 1000;
    record.OpenInterest = 1012.7;
    board.ApplyMarketData(record);
    // Once a record has arrived, the code loses its trailing space.
    EXPECT_EQ(cell(0, Col::colInfoInstrument), QStringLiteral("rb2405"));
    EXPECT_EQ(cell(0, Col::cxViewInfoColumn9), QStringLiteral("3488"));
    EXPECT_EQ(cell(0, Col::cxViewInfoColumn15), QStringLiteral("3490"));
    // The upper limit 3490 * 1.05 = 3664.5 shows as 3665. The change is 3500 - 3490 = 10, and the
    // position difference 1012.7 - 1000 shows as 12.
    EXPECT_EQ(cell(0, Col::colInfoLimitUp), QStringLiteral("3665"));
    EXPECT_EQ(cell(0, Col::colInstrumentUpDown), QStringLiteral("10"));
    EXPECT_EQ(cell(0, Col::colInfoPosDiff), QStringLiteral("12"));
    EXPECT_EQ(cell(0, Col::cxViewInfoColumn18), QStringLiteral("1234567890.5"));
    EXPECT_EQ(cell(0, Col::cxViewInfoColumn16), QStringLiteral("-"));
    EXPECT_EQ(cell(0, Col::colInfoBuyNumber), QStringLiteral("7"));

    record.PreClosePrice = 1;
    record.PreSettlementPrice = 2;
    record.UpperLimitPrice = 3;
    record.LastPrice = 3495;
    record.Volume = 60;
    // The second record changes pre-close, settlement and limit, but those cells keep the first
    // record's values; volume and change follow each record.
    board.ApplyMarketData(record);
    EXPECT_EQ(cell(0, Col::cxViewInfoColumn9), QStringLiteral("3488"));
    EXPECT_EQ(cell(0, Col::cxViewInfoColumn15), QStringLiteral("3490"));
    EXPECT_EQ(cell(0, Col::colInfoLimitUp), QStringLiteral("3665"));
    EXPECT_EQ(cell(0, Col::cxViewInfoColumn1), QStringLiteral("60"));
    // The change is taken against the settlement cell, not the record.
    EXPECT_EQ(cell(0, Col::colInstrumentUpDown), QStringLiteral("5"));
}

TEST_F(QuoteBoard, ARiseIsHighlightedForTwelvePeriodsThenShownUp)
{
    board.ApplyMarketData(quoteRecord("rb2405", 3500, 3490));
    // The first price replaces "-": no highlight, only the direction.
    EXPECT_EQ(style(0, Col::colInfoNewPrice), QuoteStyleSet::csHeYueUp);
    EXPECT_EQ(style(0, Col::colInstrumentUpDown), QuoteStyleSet::csHeYueUp);
    EXPECT_EQ(style(0, Col::colInfoInstrument), QuoteStyleSet::csHeYue);
    EXPECT_EQ(style(0, Col::cxViewInfoColumn1), QuoteStyleSet::csContent);

    // 3501 against the shown 3500 is a change. The cell stays csHeYueChange for kHighlightPeriods
    // calls of DecayHighlights, then returns to its direction style.
    board.ApplyMarketData(quoteRecord("rb2405", 3501, 3490));
    QSignalSpy changed(board.model(), &QAbstractItemModel::dataChanged);
    for (int period = 0; period < QuoteBoardModel::kHighlightPeriods; ++period) {
        EXPECT_EQ(style(0, Col::colInfoNewPrice), QuoteStyleSet::csHeYueChange) << period;
        board.DecayHighlights();
    }
    EXPECT_EQ(style(0, Col::colInfoNewPrice), QuoteStyleSet::csHeYueUp);
    EXPECT_EQ(style(0, Col::colInstrumentUpDown), QuoteStyleSet::csHeYueUp);
    // Bid and ask moved too; each cell is repainted once, when its highlight ends.
    EXPECT_EQ(changed.size(), 3);
    const QVariant foreground =
        board.model()->data(board.model()->index(0, Col::colInfoNewPrice), Qt::ForegroundRole);
    // The up colour is BGR 255; by the ToBgr rule in the last test, the low byte is red.
    EXPECT_EQ(foreground.value<QBrush>().color(), QuoteStyleSet::FromBgr(255));
    EXPECT_FALSE(board.model()->hasHighlights());

    // The same price again is no change; a fall below settlement is shown down.
    board.ApplyMarketData(quoteRecord("rb2405", 3501, 3490));
    EXPECT_EQ(style(0, Col::colInfoNewPrice), QuoteStyleSet::csHeYueUp);
    // 3480 is below settlement 3490, so once the highlight ends the price shows down, as does the
    // ask of 3481.
    board.ApplyMarketData(quoteRecord("rb2405", 3480, 3490));
    for (int period = 0; period < QuoteBoardModel::kHighlightPeriods; ++period)
        board.DecayHighlights();
    EXPECT_EQ(style(0, Col::colInfoNewPrice), QuoteStyleSet::csHeYueDown);
    EXPECT_EQ(style(0, Col::colInfoSellPrice), QuoteStyleSet::csHeYueDown);
}

TEST_F(QuoteBoard, NoSettlementLeavesTheContentStyle)
{
    // With settlement missing there is nothing to compare against, so the price cells keep
    // csContent and the change prints "-".
    board.ApplyMarketData(quoteRecord("hc2405", 3500, kNoValue));
    for (int column : {Col::colInfoNewPrice, Col::colInfoBuyPrice, Col::colInfoSellPrice,
                       Col::colInstrumentUpDown})
        EXPECT_EQ(style(1, column), QuoteStyleSet::csContent) << column;
    EXPECT_EQ(cell(1, Col::colInstrumentUpDown), QStringLiteral("-"));
    EXPECT_EQ(cell(1, Col::colInfoNewPrice), QStringLiteral("3500"));

    // A missing price changes neither the cell's colour nor starts a highlight.
    auto record = quoteRecord("i2405", 800, 790);
    board.ApplyMarketData(record);
    record.LastPrice = kNoValue;
    board.ApplyMarketData(record);
    EXPECT_EQ(style(2, Col::colInfoNewPrice), QuoteStyleSet::csHeYueUp);
    EXPECT_EQ(cell(2, Col::colInfoNewPrice), QStringLiteral("-"));
    EXPECT_EQ(cell(2, Col::colInstrumentUpDown), QStringLiteral("-"));
}

TEST_F(QuoteBoard, LowerCaseRecordsAndUnknownInstruments)
{
    board.setGroupLines({QStringLiteral("[股指]IC2406;中证500|")});
    board.ShowGroup(QStringLiteral("股指"));
    // The lower-case record matches member IC2406 and is formatted at its one decimal, so 5120.05
    // gives 5120.1.
    board.ApplyMarketData(quoteRecord("ic2406", 5120.05, 5100));
    EXPECT_EQ(cell(0, Col::colInfoNewPrice), QStringLiteral("5120.1"));
    QSignalSpy changed(board.model(), &QAbstractItemModel::dataChanged);
    // A record for an unknown code changes no cell and emits no dataChanged.
    board.ApplyMarketData(quoteRecord("zz9999", 1, 1));
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(QuoteBoard, ShowingAGroupAppliesTheLatestTicks)
{
    // The tick exists only in MarketBook. ShowGroup fills the new rows from it, while al2406 has
    // no tick and stays fresh.
    market.update(quoteRecord("cu2406", 70120, 70000));
    board.ShowGroup(QStringLiteral("有色"));
    EXPECT_EQ(cell(0, Col::colInfoInstrument), QStringLiteral("cu2406"));
    EXPECT_EQ(cell(0, Col::colInfoNewPrice), QStringLiteral("70120"));
    EXPECT_EQ(cell(1, Col::colInfoInstrument), QStringLiteral("al2406 "));
}

TEST_F(QuoteBoard, HeldInstrumentsStaySubscribedWhenGroupsChange)
{
    subscriptions.setOwned(SubscriptionOwner::Held,
                           {QStringLiteral("au2406"), QStringLiteral("rb2405")});
    // Held codes go out in their own batch; the board then subscribes only its codes not already
    // covered, in sorted order.
    board.SubscribeAll();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("+au2406;rb2405"),
                                  QStringLiteral("+al2406;cu2406;hc2405;i2405")}));

    calls.clear();
    tabs.active = QStringLiteral("新组");
    // The callback receives the lines to edit and returns whether they are accepted. On acceptance
    // the tabs are rebuilt and the active tab's group is shown.
    const bool accepted = board.EditGroups([](QStringList &lines) {
        lines = {QStringLiteral("[新组]au2406;金|IC2406;中证500|")};
        return true;
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(tabs.tabs, QStringList{QStringLiteral("新组")});
    // rb2405 left every group but is held; au2406 was held already.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("-al2406;cu2406;hc2405;i2405"),
                                  QStringLiteral("+IC2406")}));
    // Both lists sort without regard to case, putting au2406 before IC2406. The board's own set
    // leaves out rb2405, which only the held owner keeps.
    EXPECT_EQ(board.subscribedSet(),
              (QStringList{QStringLiteral("au2406"), QStringLiteral("IC2406")}));
    EXPECT_EQ(subscriptions.subscribed(),
              (QStringList{QStringLiteral("au2406"), QStringLiteral("IC2406"),
                           QStringLiteral("rb2405")}));
    EXPECT_EQ(board.shownGroup(), QStringLiteral("新组"));
    EXPECT_EQ(board.boardRows(), (QStringList{QStringLiteral("au2406"), QStringLiteral("IC2406")}));
}

TEST_F(QuoteBoard, CancelledEditorStillResubscribesAndShowsTheGroupAgain)
{
    board.SubscribeAll();
    board.ApplyMarketData(quoteRecord("rb2405", 3500, 3490));
    board.setGroupLines({QStringLiteral("[黑色]rb2405;螺纹|j2405;焦炭|")}); // changed elsewhere
    calls.clear();
    // The lines were changed just before, and this editor clears its copy and then cancels.
    const bool accepted = board.EditGroups([](QStringList &lines) {
        lines.clear();
        return false;
    });
    EXPECT_FALSE(accepted);
    // The cancelled edit keeps the lines set just before. The board still resubscribes against
    // them: the old groups' codes go and j2405 comes.
    EXPECT_EQ(board.groupLines().size(), 1);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("-al2406;cu2406;hc2405;i2405"),
                                  QStringLiteral("+j2405")}));
    // Shown again: fresh rows.
    EXPECT_EQ(board.model()->rowCount(), 2);
    EXPECT_EQ(cell(0, Col::colInfoInstrument), QStringLiteral("rb2405 "));
}

TEST_F(QuoteBoard, SubscribesNothingForNoCodes)
{
    // An empty list is replaced by the bare default group name, which holds no codes, so
    // SubscribeAll makes no call.
    board.setGroupLines({});
    EXPECT_EQ(board.groupLines(), QStringList{THeyueList::kDefaultGroupName});
    board.SubscribeAll();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(QuoteBoard, OneTimePriceGoesToThePanelOnTheNextTick)
{
    board.SetOneTimePrice(QStringLiteral("IC2406"), QStringLiteral("0"), 0.4);
    EXPECT_TRUE(board.oneTimePricePending());
    auto record = quoteRecord("IC2406", 5120, 5100);
    record.AskPrice1 = 5120.2;
    record.BidPrice1 = 5119.8;
    // The pending price uses the next record of its code. Direction "0" takes the ask 5120.2 plus
    // 0.4, giving 5120.6, and is sent once; the second record sends nothing.
    board.ApplyMarketData(record);
    board.ApplyMarketData(record);
    EXPECT_EQ(panel.prices, QStringList{QStringLiteral("5120.6")});
    EXPECT_FALSE(board.oneTimePricePending());

    board.SetOneTimePrice(QStringLiteral("IC2406"), QStringLiteral("1"), -0.2);
    // With direction "1" and the bid missing, the panel gets "0". An empty direction clears a
    // pending price without sending anything.
    record.BidPrice1 = kNoValue;
    board.ApplyMarketData(record);
    EXPECT_EQ(panel.prices.last(), QStringLiteral("0"));
    board.SetOneTimePrice(QStringLiteral("IC2406"), QString(), 1);
    EXPECT_FALSE(board.oneTimePricePending());
}

TEST_F(QuoteBoard, LinkedPanelFollowsTheCounterPriceWithOverPrice)
{
    auto record = quoteRecord("rb2405", 3500, 3490);
    market.update(record);
    panel.following = true;
    panel.fast = true;
    // Side "1" takes the ask 3501 plus the +2 that FakePanel returns for '0', giving 3503. The
    // panel is asked with the stored spelling rb2405 and, since the fast window is active, also
    // receives the quote built from the latest tick.
    board.LinkOrderPanel(QStringLiteral("RB2405"), QStringLiteral("1"));
    // Applied at once from the instrument's latest tick: the ask plus the buy's over-price.
    EXPECT_EQ(panel.prices, QStringList{QStringLiteral("3503")});
    EXPECT_EQ(panel.overPriceAsked, QStringList{QStringLiteral("rb24050")});
    ASSERT_EQ(panel.shown.size(), 1u);
    EXPECT_EQ(panel.shown[0].upperLimit, QStringLiteral("3665"));
    EXPECT_EQ(panel.shown[0].askPrice, QStringLiteral("3501"));
    EXPECT_EQ(panel.shown[0].bidVolume, QStringLiteral("7"));

    board.LinkOrderPanel(QStringLiteral("rb2405"), QStringLiteral("0"));
    EXPECT_EQ(panel.prices.last(), QStringLiteral("3497")); // bid 3499 for a sell, less 2
    record.BidPrice1 = kNoValue;
    // While linked, each rb2405 record updates the panel; with the bid missing, the price sent is
    // "0".
    board.ApplyMarketData(record);
    EXPECT_EQ(panel.prices.last(), QStringLiteral("0"));

    // Records of other instruments leave the panel alone; so does a side other than 0 and 1.
    const qsizetype count = panel.prices.size();
    board.ApplyMarketData(quoteRecord("hc2405", 3600, 3590));
    board.LinkOrderPanel(QStringLiteral("rb2405"), QStringLiteral("2"));
    EXPECT_EQ(panel.prices.size(), count);
    panel.following = false;
    board.LinkOrderPanel(QStringLiteral("rb2405"), QStringLiteral("0"));
    EXPECT_EQ(panel.prices.size(), count);
}

TEST_F(QuoteBoard, ClosingIgnoresRecordsAndTimerTicks)
{
    board.ApplyMarketData(quoteRecord("rb2405", 3500, 3490));
    board.ApplyMarketData(quoteRecord("rb2405", 3501, 3490));
    board.setClosing(true);
    board.ApplyMarketData(quoteRecord("rb2405", 3502, 3490));
    board.DecayHighlights();
    EXPECT_EQ(cell(0, Col::colInfoNewPrice), QStringLiteral("3501"));
    // Closing stops both record handling and decay: the cell keeps 3501, and the counter stays at
    // kHighlightPeriods, the value a new change starts from.
    EXPECT_EQ(board.model()->highlightCounter(0, QuoteBoardModel::LastPriceColour),
              QuoteBoardModel::kHighlightPeriods);
}

TEST(QuoteStyles, ChangeMarksTheBackgroundOrTheText)
{
    QuoteStyleSet styles;
    const QColor change = QuoteStyleSet::FromBgr(0x8000);
    EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueChange).text, change);
    EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueDown).text, QColor(0, 0, 255));
    // By default the change colour is the text colour. With the last argument true, the change
    // colour moves to the background and the text takes the content colour.
    styles.SetChangeColours(Qt::red, Qt::blue, change, true);
    EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueChange).background, change);
    EXPECT_EQ(styles.style(QuoteStyleSet::csHeYueChange).text,
              styles.style(QuoteStyleSet::csContent).text);
    // ToBgr puts red in the low byte: 0x12, 0x34, 0x56 becomes 0x563412.
    EXPECT_EQ(QuoteStyleSet::ToBgr(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(QuoteGroupTabs::StripWidth(1400, 3, 80), 280);
    EXPECT_EQ(QuoteGroupTabs::StripWidth(600, 5, 80), 210);
}

} // namespace
