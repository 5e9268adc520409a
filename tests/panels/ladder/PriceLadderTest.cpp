// The price ladder's model and logic: rows and marks, per-row updates, clicks, own orders and
// the centring rules.
#include "panels/ladder/PriceLadderLogic.h"
#include "panels/ladder/PriceLadderModel.h"
#include "support/DepthLevels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <map>
#include <set>

using namespace velmora;
using velmora::test::setDepthLevel;

namespace {

// With a tick of 1, every ladder row is one whole price unit, and price and tick count step
// together.
constexpr double kTick = 1.0;

// The limits are fixed at 2700 and 3100. Level i has bid price bid − i with volume 10 + i, and ask
// price ask + i with volume 20 + i. For example, bid 2899 gives bids 2899 down to 2895 with
// volumes 10 to 14.
CThostFtdcDepthMarketDataField record(const char *code, double last, double bid, double ask)
{
    CThostFtdcDepthMarketDataField r{};
    std::strncpy(r.InstrumentID, code, sizeof r.InstrumentID - 1);
    r.LastPrice = last;
    r.UpperLimitPrice = 3100;
    r.LowerLimitPrice = 2700;
    for (int level = 0; level < 5; ++level)
        setDepthLevel(r, level, bid - level * kTick, 10 + level, ask + level * kTick, 20 + level);
    return r;
}

// The order volume and the remaining volume are both set to remaining, as if nothing has traded.
CancelRow pending(const QString &account, const QString &instrument, const char *direction,
                  double price, int remaining, const QString &number)
{
    CancelRow row;
    row.account = account;
    row.instrument = instrument;
    row.direction = QString::fromUtf8(direction);
    row.price = price;
    row.volume = remaining;
    row.remaining = remaining;
    row.status = QStringLiteral("未成交");
    row.orderNumber = number;
    row.exchange = QStringLiteral("大商所");
    return row;
}

// The logic over a fake instrument store, library and engine.
struct Ladder
{
    std::map<QString, CThostFtdcDepthMarketDataField> records;
    QList<OrderIntent> submitted;
    QList<QList<CancelRow>> cancelled;
    std::unique_ptr<PriceLadderLogic> logic;
    QList<int> centred;

    // Only m2505 and y2505 are known instruments, every instrument has tick 1 with no decimals,
    // and only group "E" has members. Submit and cancel calls, and each centring request, are
    // recorded in order.
    Ladder()
    {
        PriceLadderLogic::Services s;
        s.instrumentCode = [](const QString &text) {
            // Trimming and lowercasing let a target such as "M2505" resolve to m2505; any other
            // text gives an empty code.
            const QString code = text.trimmed().toLower();
            return code == "m2505" || code == "y2505" ? code : QString();
        };
        s.priceTick = [](const QString &) { return kTick; };
        s.priceDecimals = [](const QString &) { return 0; };
        s.lastRecord =
            [this](const QString &code) -> std::optional<CThostFtdcDepthMarketDataField> {
            const auto it = records.find(code);
            if (it == records.end())
                return std::nullopt;
            return it->second;
        };
        s.groupMembers = [](const QString &group) -> std::optional<QStringList> {
            if (group == "E")
                return QStringList{"a1", "a2", "a3"};
            return std::nullopt;
        };
        s.confirmMode = [] { return 0; };
        s.submit = [this](const OrderIntent &intent) { submitted << intent; };
        s.cancel = [this](const QList<CancelRow> &rows) { cancelled << rows; };
        logic = std::make_unique<PriceLadderLogic>(std::move(s));
        QObject::connect(logic.get(), &PriceLadderLogic::centreRequested,
                         [this](int row) { centred << row; });
    }

    void target(const QString &instrument, const QString &who, bool group, int volume = 1)
    {
        // The trailing "0" and "1" reappear as the intent's offset and hedge in the click test.
        logic->setTarget({instrument, who, group, volume, "0", "1"});
    }
    PriceLadderModel &model() { return *logic->model(); }
    // A price maps to a row through its tick count, so rows can be compared by price.
    int row(double price) { return model().rowOfTicks(model().ticksOf(price)); }
    QString cell(double price, int column)
    {
        return model().index(row(price), column).data().toString();
    }
};

TEST(PriceLadderTest, RowsShowFiveLevelsTheLastPriceAndTheLimits)
{
    Ladder l;
    l.records["m2505"] = record("m2505", 2900, 2899, 2900);
    l.target("M2505", "a1", false);
    PriceLadderModel &m = l.model();
    // The ladder always holds HalfRows rows on each side of the centre row.
    ASSERT_EQ(m.rowCount(), 2 * PriceLadderLogic::HalfRows + 1);
    EXPECT_EQ(l.cell(2900, PriceLadderModel::Price), "2900");
    EXPECT_EQ(l.row(2900), PriceLadderLogic::HalfRows); // centred on the last price
    // Prices fall as rows go down: 2901 sits one row above 2900.
    EXPECT_EQ(l.row(2901) + 1, l.row(2900));            // highest price on top
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(l.cell(2899 - level, PriceLadderModel::BidVolume), QString::number(10 + level));
        EXPECT_EQ(l.cell(2900 + level, PriceLadderModel::AskVolume), QString::number(20 + level));
    }
    // 2894 is one tick below the fifth bid level, 2895, so it has no bid volume.
    EXPECT_EQ(l.cell(2894, PriceLadderModel::BidVolume), "");
    const auto marks = [&](double price) {
        return m.index(l.row(price), 0).data(PriceLadderModel::MarkRole).toInt();
    };
    EXPECT_TRUE(marks(2900) & PriceLadderModel::LastMark);
    EXPECT_TRUE(marks(2899) & PriceLadderModel::BestBidMark);
    EXPECT_FALSE(marks(2898) & PriceLadderModel::BestBidMark);

    // Near the upper limit: the limit row is marked, the rows above it are closed.
    l.records["m2505"] = record("m2505", 3095, 3094, 3095);
    l.logic->applyTick(l.records["m2505"]);
    EXPECT_TRUE(marks(3100) & PriceLadderModel::UpperLimitMark);
    // The limit row itself still counts as inside; only rows past 3100 are closed, and their cells
    // take no flags.
    EXPECT_FALSE(m.isOutsideLimits(l.row(3100)));
    EXPECT_TRUE(m.isOutsideLimits(l.row(3101)));
    EXPECT_EQ(m.flags(m.index(l.row(3101), PriceLadderModel::AskVolume)), Qt::NoItemFlags);
}

TEST(PriceLadderTest, ATickSignalsOnlyTheRowsThatChanged)
{
    Ladder l;
    l.records["m2505"] = record("m2505", 2900, 2899, 2900);
    l.target("m2505", "a1", false);
    std::set<int> changed;
    int emitted = 0;
    QObject::connect(&l.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         ++emitted;
                         for (int row = from.row(); row <= to.row(); ++row)
                             changed.insert(row);
                     });
    struct Case
    {
        const char *what;
        std::function<void(CThostFtdcDepthMarketDataField &)> change;
        std::set<double> rows;
    };
    // Rows with volume changes work out as follows. "one volume" changes level 2, so 2899 − 2 =
    // 2897. "last price up" moves the last mark from 2900 to 2901. "another instrument" and "the
    // same record" change nothing.
    const Case cases[] = {
        {"the same record", [](auto &) {}, {}},
        {"one volume", [](auto &r) { r.BidVolume3 = 99; }, {2897}},
        {"another instrument",
         [](auto &r) {
             std::strcpy(r.InstrumentID, "y2505");
             r.BidVolume1 = 7;
         },
         {}},
        {"last price up", [](auto &r) { r.LastPrice = 2901; }, {2900, 2901}},
        {"the book a tick down",
         [](auto &r) { r = record("m2505", r.LastPrice, 2898, 2899); },
         // old and new levels whose volume moved: every bid row 2894..2899 and ask 2899..2904
         {2894, 2895, 2896, 2897, 2898, 2899, 2900, 2901, 2902, 2903, 2904}},
    };
    CThostFtdcDepthMarketDataField current = l.records["m2505"];
    for (const Case &c : cases) {
        changed.clear();
        CThostFtdcDepthMarketDataField next = current;
        c.change(next);
        l.logic->applyTick(next);
        // Only records for the target instrument become the base of the next case. The y2505
        // record is dropped.
        if (std::strcmp(next.InstrumentID, "m2505") == 0)
            current = next;
        std::set<int> want;
        for (double price : c.rows)
            want.insert(l.row(price));
        EXPECT_EQ(changed, want) << c.what;
    }
    // The three signals are one for 2897, one for the adjacent pair 2900 and 2901, and one for the
    // unbroken run 2894 to 2904.
    EXPECT_EQ(emitted, 3); // a run of neighbouring rows comes as one signal
}

TEST(PriceLadderTest, BidAndAskClicksOrderForTheTargetAndClosedRowsDoNothing)
{
    Ladder l;
    l.records["m2505"] = record("m2505", 2900, 2899, 2900);
    l.target("m2505", "E", true, 1);
    // A bid-volume click orders at that row's price, here 2897, even below the best bid.
    ASSERT_EQ(l.logic->click(l.row(2897), PriceLadderModel::BidVolume).kind,
              PriceLadderLogic::ClickKind::Order);
    l.logic->click(l.row(2905), PriceLadderModel::AskVolume);
    ASSERT_EQ(l.submitted.size(), 2);
    const OrderIntent &buy = l.submitted[0];
    EXPECT_EQ(buy.accountOrGroup, "E");
    EXPECT_TRUE(buy.isGroup);
    EXPECT_EQ(buy.instrument, "m2505");
    EXPECT_EQ(buy.direction, "0");
    EXPECT_EQ(buy.offset, "0");
    EXPECT_EQ(buy.hedge, "1");
    EXPECT_EQ(buy.priceMode, OrderIntent::SpecifiedPrice);
    EXPECT_FALSE(buy.isMarket);
    EXPECT_DOUBLE_EQ(buy.price, 2897);
    EXPECT_EQ(buy.volume, 1);
    EXPECT_EQ(buy.confirmMode, 0);
    EXPECT_FALSE(buy.fromPanel);
    EXPECT_EQ(buy.origin, RequestOrigin::Ladder);
    EXPECT_EQ(l.submitted[1].direction, "1");
    EXPECT_DOUBLE_EQ(l.submitted[1].price, 2905);

    // The price column, an empty own cell, and beyond the day's limit: nothing.
    l.logic->click(l.row(2897), PriceLadderModel::Price);
    // An own-orders cell with no orders behind it neither submits nor cancels.
    l.logic->click(l.row(2897), PriceLadderModel::OwnBuy);
    // A last price of 2705 moves the band low enough to show 2699, which is below the lower limit
    // of 2700.
    l.records["m2505"] = record("m2505", 2705, 2704, 2705);
    l.logic->applyTick(l.records["m2505"]);
    ASSERT_GE(l.row(2699), 0);
    EXPECT_EQ(l.logic->click(l.row(2699), PriceLadderModel::BidVolume).kind,
              PriceLadderLogic::ClickKind::Nothing);
    EXPECT_EQ(l.submitted.size(), 2);
    EXPECT_TRUE(l.cancelled.isEmpty());
}

TEST(PriceLadderTest, OwnOrdersAreSummedForTheTargetAndAClickCancelsThem)
{
    Ladder l;
    l.records["m2505"] = record("m2505", 2900, 2899, 2900);
    l.target("m2505", "E", true);
    // At 2895 the own buy sum is a1's 1 plus a2's 2, giving 3, and the sell is a3's 3. The orders
    // from zz and the y2505 order are left out.
    l.logic->setPendingRows({pending("a1", "m2505", "买", 2895, 1, "1"),
                             pending("a2", "m2505", "买", 2895, 2, "2"),
                             pending("a3", "m2505", "卖", 2895, 3, "3"),
                             pending("zz", "m2505", "买", 2895, 5, "4"), // not in the group
                             pending("a1", "y2505", "买", 2895, 7, "5"), // another instrument
                             pending("a2", "m2505", "卖", 2906, 4, "6")});
    EXPECT_EQ(l.cell(2895, PriceLadderModel::OwnBuy), "3");
    EXPECT_EQ(l.cell(2895, PriceLadderModel::OwnSell), "3");
    EXPECT_EQ(l.cell(2906, PriceLadderModel::OwnSell), "4");
    EXPECT_EQ(l.cell(2906, PriceLadderModel::OwnBuy), "");

    // Clicking the own buy cell cancels exactly the buy orders summed there, numbers 1 and 2, and
    // submits nothing.
    const auto click = l.logic->click(l.row(2895), PriceLadderModel::OwnBuy);
    ASSERT_EQ(click.kind, PriceLadderLogic::ClickKind::Cancel);
    ASSERT_EQ(l.cancelled.size(), 1);
    QStringList numbers;
    for (const CancelRow &row : l.cancelled[0])
        numbers << row.orderNumber;
    EXPECT_EQ(numbers, (QStringList{"1", "2"}));
    EXPECT_TRUE(l.submitted.isEmpty());

    // One account as target: only its orders.
    l.target("m2505", "a2", false);
    // With a2 alone as target, 2895 shows only its own buy of 2, and a3's sell disappears.
    EXPECT_EQ(l.cell(2895, PriceLadderModel::OwnBuy), "2");
    EXPECT_EQ(l.cell(2895, PriceLadderModel::OwnSell), "");
    // Gone from the grid: gone from the ladder.
    l.logic->setPendingRows({});
    // Clearing the pending rows empties even cells outside the group's earlier sums, such as 2906.
    EXPECT_EQ(l.cell(2906, PriceLadderModel::OwnSell), "");
}

TEST(PriceLadderTest, ItCentresWhenTheLastPriceLeavesSightButNotUnderThePointer)
{
    Ladder l;
    l.records["m2505"] = record("m2505", 2900, 2899, 2900);
    l.target("m2505", "a1", false);
    ASSERT_EQ(l.centred, QList<int>{l.row(2900)});
    // Because the highest price is on top, row(2910) is the first visible row and row(2890) the
    // last.
    l.logic->setVisibleRows(l.row(2910), l.row(2890));

    auto tick = [&](double last) {
        l.records["m2505"] = record("m2505", last, last - 1, last);
        l.logic->applyTick(l.records["m2505"]);
    };
    // 2905 lies inside the visible rows from 2910 down to 2890, so no centring is requested.
    tick(2905); // still in sight
    EXPECT_EQ(l.centred.size(), 1);
    l.logic->setPointerOver(true);
    // While the pointer is over the ladder, a last price out of sight neither requests centring
    // nor rebuilds the band.
    tick(2950); // out of sight, but the pointer is over the ladder
    EXPECT_EQ(l.centred.size(), 1);
    EXPECT_EQ(l.row(2900), PriceLadderLogic::HalfRows); // the band did not move either
    l.logic->setPointerOver(false);
    // Once the pointer leaves, the next tick that is out of sight requests centring on its row.
    tick(2951);
    ASSERT_EQ(l.centred.size(), 2);
    EXPECT_EQ(l.centred.last(), l.row(2951));

    // Far beyond the band: a new band around the last price.
    tick(3090);
    // 3090 is outside the current band, so the band is rebuilt with 3090 in the centre row.
    EXPECT_EQ(l.row(3090), PriceLadderLogic::HalfRows);
    // The centre key and button centre under the pointer too.
    l.logic->setPointerOver(true);
    // An explicit centre() requests centring even with the pointer over the ladder and any visible
    // range.
    l.logic->setVisibleRows(0, 10);
    l.logic->centre();
    EXPECT_EQ(l.centred.last(), l.row(3090));
}

TEST(PriceLadderTest, ItFollowsTheInstrumentOfThePanel)
{
    Ladder l;
    QStringList changes;
    QObject::connect(l.logic.get(), &PriceLadderLogic::instrumentChanged,
                     [&](const QString &code) { changes << code; });
    l.records["m2505"] = record("m2505", 2900, 2899, 2900);
    l.records["y2505"] = record("y2505", 2800, 2799, 2800);
    l.target("m2505", "a1", false);
    // Changing only the volume updates the target without emitting instrumentChanged.
    l.target("m2505", "a1", false, 5); // another volume: same instrument
    EXPECT_EQ(l.logic->target().volume, 5);
    l.target("y2505", "a1", false);
    EXPECT_EQ(l.logic->instrument(), "y2505");
    EXPECT_EQ(l.cell(2800, PriceLadderModel::Price), "2800");
    EXPECT_EQ(l.row(2800), PriceLadderLogic::HalfRows);
    // m2505's ticks no longer reach the ladder.
    l.logic->applyTick(record("m2505", 2800, 2700, 2801));
    // The m2505 tick with ask 2801 is ignored, so y2505's ask volume of 20 at 2800 stays.
    EXPECT_EQ(l.cell(2800, PriceLadderModel::AskVolume), "20");
    // An unknown code empties the model, so any click gives Nothing, and instrumentChanged carries
    // an empty string.
    l.target("nonsense", "a1", false);
    EXPECT_EQ(l.model().rowCount(), 0);
    EXPECT_EQ(l.logic->click(0, PriceLadderModel::BidVolume).kind,
              PriceLadderLogic::ClickKind::Nothing);
    EXPECT_EQ(changes, (QStringList{"m2505", "y2505", ""}));
}

} // namespace
