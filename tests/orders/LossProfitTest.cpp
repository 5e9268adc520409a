// Stop-loss and take-profit levels: the rows of the dialog, the list of the day and its file.
#include "config/IniFile.h"
#include "orders/LossProfitList.h"
#include "orders/LossProfitRows.h"
#include "orders/ui/TfrmGroupLossProfit.h"
#include "orders/ui/TfrmLossProfit.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Reduces rows to their lot counts in order, so the expectations below compare volumes only and
// ignore times and prices.
QList<int> volumes(const QList<LossProfitRow> &rows)
{
    QList<int> result;
    for (const LossProfitRow &row : rows)
        result.append(row.volume);
    return result;
}

// Builds rows for a position of `total` lots. The clock always answers 10:00:00, while the seeded
// rows carry 09:00:00 and zero prices, so a row the code creates itself can be told from a seeded
// one by its time.
LossProfitRows rowsOf(int total, const QList<int> &volumes)
{
    LossProfitRows rows(total, [] { return QStringLiteral("2025-01-06 10:00:00"); });
    QList<LossProfitRow> start;
    for (int volume : volumes)
        start.append({QStringLiteral("2025-01-06 09:00:00"), volume, 0, 0, 0});
    rows.start(start);
    return rows;
}

TEST(LossProfitRows, AVolumeEditMakesTheRowsAddUpToTheTotalAgain)
{
    // Each case seeds the rows as they stand right after the edit and names the edited row. In the
    // first case, total 5 and rows {4, 3} add up to 7, two lots too many, so the last row drops
    // from 3 to 1 and the edited row keeps its 4. For {5, 5, 5} with total 8 the surplus is 7: the
    // last row of 5 goes, and the remaining 2 are cut from the next row, which leaves {5, 3}.
    const struct
    {
        int total;
        QList<int> before; // after the edit of row `edited`
        int edited;
        QList<int> after;
    } cases[] = {
        {5, {4, 3}, 0, {4, 1}},          // trimmed from the end
        {5, {5, 5, 5}, 0, {5}},          // the rows after the edited one go
        {8, {5, 5, 5}, 0, {5, 3}},       // a row deleted, the next one cut
        {5, {2}, 0, {2, 3}},             // the last row left lots over: a new row
        {6, {1, 2}, 0, {1, 2, 3}},       // lots over after all rows: a new row
        {6, {2, 2, 2}, 0, {2, 2, 2}},    // already adding up
        {7, {3, 2, 2, 4}, 1, {3, 2, 2}}, // S - v == T: the last row goes and trimming stops
    };
    // Every case starts from fresh rows; the streamed total and row count identify a failing case.
    for (const auto &c : cases) {
        LossProfitRows rows = rowsOf(c.total, c.before);
        rows.rebalanceAfterVolumeEdit(c.edited);
        EXPECT_EQ(volumes(rows.rows()), c.after) << c.total << " " << c.before.size();
    }
    // The row added to hold the 3 leftover lots is stamped by the clock that was passed in, not
    // with the seeded row's time.
    LossProfitRows appended = rowsOf(5, {2});
    appended.rebalanceAfterVolumeEdit(0);
    EXPECT_EQ(appended.rows().last().setTime, QStringLiteral("2025-01-06 10:00:00"));
}

TEST(LossProfitRows, UnitsAndDeletesKeepTheTotalAndRespectAStopLossPrice)
{
    LossProfitRows rows = rowsOf(3, {});
    EXPECT_EQ(volumes(rows.rows()), (QList<int>{3})); // nothing stored: one row of the total
    EXPECT_FALSE(rows.unitOneLot(-1));                // no row selected
    // Splitting row 0 into one-lot rows turns the single row of 3 into three rows of 1.
    EXPECT_TRUE(rows.unitOneLot(0));
    EXPECT_EQ(volumes(rows.rows()), (QList<int>{1, 1, 1}));
    // A stop-loss price on row 1 makes unitAuto refuse while row 1 is selected. With row 0
    // selected, it still folds every row back into one row of the total.
    rows.row(1).lossPrice = 3000;
    EXPECT_FALSE(rows.unitAuto(1)); // the selected row has a stop-loss price
    EXPECT_TRUE(rows.unitAuto(0));
    EXPECT_EQ(volumes(rows.rows()), (QList<int>{3}));
    EXPECT_TRUE(rows.unitOneLot(0));
    // Deleting row 2 of {1, 1, 1} leaves {1, 1}, so the freed lot is not moved to another row. An
    // index past the end returns false and changes nothing.
    EXPECT_TRUE(rows.deleteRow(2));
    EXPECT_FALSE(rows.deleteRow(5));
    EXPECT_EQ(volumes(rows.rows()), (QList<int>{1, 1}));
    // deleteAll goes back to the state with nothing stored: one row carrying the whole total of 3.
    rows.deleteAll();
    EXPECT_EQ(volumes(rows.rows()), (QList<int>{3}));
}

// The direction text keeps its trailing spaces, and they come back verbatim in the file line and
// in the dialog caption below.
const LossProfitPosition kPosition{QStringLiteral("t1001"), QStringLiteral("cu2502"),
                                   QStringLiteral("买   "), QStringLiteral("投机")};

TEST(LossProfitList, OnlyRowsWithLotsAndALossOrProfitPriceAreRecorded)
{
    LossProfitList list;
    // A second position that differs from kPosition only by account. It lets the test see that
    // replace touches only the entries of the position it is given.
    const LossProfitPosition other{QStringLiteral("t1002"), kPosition.instrument,
                                   kPosition.direction, kPosition.hedge};
    list.replace(other, {{QStringLiteral("2025-01-06 09:00:00"), 1, 70000, 0, 0}});
    const QString t = QStringLiteral("2025-01-06 10:00:00");
    list.replace(kPosition, {{t, 1, 0, 0, 76000},     // take-profit only: kept
                             {t, 2, 0, 5, 0},         // no price: not kept
                             {t, 0, 74000, 0, 0},     // no lots: not kept
                             {t, 2, 74000.5, 3, 0}}); // stop-loss: kept
    // The kept rows stay in the order in which they were passed.
    ASSERT_EQ(list.rowsOf(kPosition).size(), 2);
    EXPECT_EQ(list.rowsOf(kPosition)[0].profitPrice, 76000);
    EXPECT_EQ(list.rowsOf(kPosition)[1].lossPrice, 74000.5);
    EXPECT_EQ(list.rowsOf(other).size(), 1);
    // a second 确定 replaces the position's entries, the other position's stay
    list.replace(kPosition, {{t, 3, 73000, 0, 0}});
    EXPECT_EQ(list.rowsOf(kPosition).size(), 1);
    // Two entries in all: the one of kPosition and the one of the other position.
    EXPECT_EQ(list.entries().size(), 2);
    // while levels act, a row with only a trailing stop is one
    list.replace(kPosition, {{t, 2, 0, 5, 0}, {t, 1, 0, 0, 0}}, true);
    ASSERT_EQ(list.rowsOf(kPosition).size(), 1);
    EXPECT_EQ(list.rowsOf(kPosition)[0].trailPoints, 5);
}

TEST(LossProfitList, FileKeepsTheDayAndDropsEntriesOfOtherDays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LossProfit.ini"));
    LossProfitList list;
    // One row is dated the day before the load date used below and one is dated that day; saveFile
    // writes both.
    list.replace(kPosition, {{QStringLiteral("2025-01-05 14:59:00"), 1, 74000, 0, 0},
                             {QStringLiteral("2025-01-06 09:30:00"), 2, 74000.5, 10, 76000.25}});
    ASSERT_TRUE(list.saveFile(path));
    IniFile written(path);
    ASSERT_TRUE(written.load());
    // Item1 holds the second row. After the position's four fields come the volume, the stop-loss
    // price, the trail points and the take-profit price, in the order of the row's fields, for
    // example 2|74000.5|10|76000.25.
    EXPECT_EQ(written.value(QStringLiteral("LossProfit"), QStringLiteral("Item1")),
              QStringLiteral("2025-01-06 09:30:00|t1001|cu2502|买   |投机|2|74000.5|10|76000.25"));

    LossProfitList restarted;
    // Loading with 2025-01-06 as today drops the 01-05 entry and counts it in dropped. The file is
    // then written back without that entry, as the text checks below show.
    const LossProfitList::LoadResult result = restarted.loadFile(path, QDate(2025, 1, 6));
    EXPECT_EQ(result.dropped, 1);
    ASSERT_EQ(restarted.entries().size(), 1);
    EXPECT_EQ(restarted.entries()[0].row.volume, 2);
    // Entries read from the file start out not triggered.
    EXPECT_FALSE(restarted.entries()[0].triggered);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(QStringLiteral("2025-01-05"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2025-01-06 09:30:00")));
}

TEST(LossProfitList, AnEmptyOrMalformedValueEndsTheReading)
{
    // kept is how many entries loadFile keeps, and rewritten says whether the file's bytes differ
    // afterwards. In the first case Item1 has x as its volume, so reading stops there and Item2 is
    // never read, leaving one entry. In the second case the empty Item1 stops reading after an
    // entry of another day: nothing is kept and the file stays as it was. The third line has seven
    // fields instead of nine.
    const struct
    {
        const char *file;
        int kept;
        bool rewritten;
    } cases[] = {
        {"[LossProfit]\nItem0=2025-01-06 09:00:00|a|cu|买|投机|1|10|0|0\n"
         "Item1=2025-01-06 09:00:00|a|cu|买|投机|x|10|0|0\n"
         "Item2=2025-01-06 09:00:00|b|cu|买|投机|1|10|0|0\n",
         1, false},
        {"[LossProfit]\nItem0=2025-01-05 09:00:00|a|cu|买|投机|1|10|0|0\nItem1=\n"
         "Item2=2025-01-06 09:00:00|b|cu|买|投机|1|10|0|0\n",
         0, false},
        {"[LossProfit]\nItem0=2025-01-06 09:00:00|a|cu|买|投机|1|10\n", 0, false},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LossProfit.ini"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.file);
        out.close();
        LossProfitList list;
        const LossProfitList::LoadResult result = list.loadFile(path, QDate(2025, 1, 6));
        EXPECT_TRUE(result.stoppedEarly) << c.file;
        EXPECT_EQ(list.entries().size(), c.kept) << c.file;
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The raw bytes are compared, so any rewrite would show even if it produced the same
        // entries.
        EXPECT_EQ(in.readAll() != QByteArray(c.file), c.rewritten) << c.file;
    }
}

TfrmLossProfit::Inputs inputs()
{
    // A 5-lot position with last price 75010, tick 10 and limits 70000 to 80000. The dialog tests
    // clamp typed prices to these limits.
    TfrmLossProfit::Inputs in;
    in.position = kPosition;
    in.lastPrice = 75010;
    in.totalVolume = 5;
    in.priceTick = 10;
    in.lowerLimit = 70000;
    in.upperLimit = 80000;
    return in;
}

TEST(LossProfitDialog, ShowsTheStoredRowsAndHoldsTypedValuesInsideTheirBounds)
{
    LossProfitList list;
    list.replace(kPosition, {{QStringLiteral("2025-01-06 09:30:00"), 5, 74000, 0, 0}});
    TfrmLossProfit dialog(inputs(), list.rowsOf(kPosition));
    // The caption joins account, instrument, direction and hedge, and the direction keeps its
    // trailing spaces.
    EXPECT_EQ(dialog.captionLine(), QStringLiteral("账户:t1001,合约:cu2502,买   ,投机"));
    ASSERT_EQ(dialog.grid()->model()->rowCount(), 1);
    // A stored stop-loss of 74000 is shown without decimals.
    EXPECT_EQ(dialog.grid()->model()->index(0, TfrmLossProfit::colLoss).data().toString(),
              QStringLiteral("74000"));

    // an empty 止盈 cell takes the last price on a click; a filled 止损 cell keeps its price
    QTableView *grid = dialog.grid();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The click is aimed at the centre of the cell's visual rectangle, which needs the dialog
    // shown and laid out first.
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, {},
        grid->visualRect(grid->model()->index(0, TfrmLossProfit::colProfit)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, TfrmLossProfit::colLoss)).center());
    EXPECT_EQ(dialog.rows()[0].profitPrice, 75010);
    EXPECT_EQ(dialog.rows()[0].lossPrice, 74000);

    // Typed prices are held inside the limits: 90000 becomes the upper limit 80000 and 100 becomes
    // the lower limit 70000. Trail points are capped at MaxPoints.
    dialog.setCell(0, TfrmLossProfit::colLoss, 90000);
    EXPECT_EQ(dialog.rows()[0].lossPrice, 80000);
    dialog.setCell(0, TfrmLossProfit::colProfit, 100);
    EXPECT_EQ(dialog.rows()[0].profitPrice, 70000);
    dialog.setCell(0, TfrmLossProfit::colPoint, 5000000);
    EXPECT_EQ(dialog.rows()[0].trailPoints, TfrmLossProfit::MaxPoints);
    // A volume of 3 out of 5 leaves 2 lots, so a second row of 2 appears. That only happens after
    // the editor has closed, so the test waits instead of checking at once.
    dialog.setCell(0, TfrmLossProfit::colVolume, 3); // then rebalanced once the editor closed
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.rows().size() == 2; }));
    EXPECT_EQ(volumes(dialog.rows()), (QList<int>{3, 2}));
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // The delete-all button brings back one row holding the total of 5.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnDeleteAll")),
                      Qt::LeftButton);
    EXPECT_EQ(volumes(dialog.rows()), (QList<int>{5}));
}

TEST(LossProfitDialog, GroupDialogListsTheHoldersAndGivesOneLevelInsideTheLimits)
{
    TfrmGroupLossProfit::Inputs in;
    in.group = QStringLiteral("G1");
    in.position = {QStringLiteral("t1001"), QStringLiteral("cu2502"), QStringLiteral("买   "),
                   QStringLiteral("投机")};
    // Each holding is an account and its lots. Every holding becomes a grid row, with the account
    // in column 0 and the lots in column 1.
    in.holdings = {{QStringLiteral("t1001"), 3}, {QStringLiteral("t1002"), 1}};
    in.lastPrice = 75010;
    in.priceTick = 10;
    in.lowerLimit = 70000;
    in.upperLimit = 80000;
    TfrmGroupLossProfit dialog(in);
    EXPECT_EQ(dialog.captionLine(), QStringLiteral("组:G1,合约:cu2502,买   ,投机"));
    ASSERT_EQ(dialog.grid()->rowCount(), 2);
    EXPECT_EQ(dialog.grid()->item(1, 0)->text(), QStringLiteral("t1002"));
    EXPECT_EQ(dialog.grid()->item(1, 1)->text(), QStringLiteral("1"));
    // Before any input the levels equal a default row.
    EXPECT_EQ(dialog.levels(), LossProfitRow{});

    // a click into the empty 止损 takes the last price; typed values stay inside the limits
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The click goes to the line edit inside the spin box, because that is the part that reacts to
    // the click.
    QTest::mouseClick(dialog.lossEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
    EXPECT_EQ(dialog.levels().lossPrice, 75010);
    // 90000 is held at the upper limit 80000, while 5 trail points pass unchanged; later 100 is
    // raised to the lower limit 70000.
    dialog.profitEdit()->setValue(90000);
    dialog.trailEdit()->setValue(5);
    EXPECT_EQ(dialog.levels().profitPrice, 80000);
    EXPECT_EQ(dialog.levels().trailPoints, 5);
    dialog.lossEdit()->setValue(100);
    EXPECT_EQ(dialog.levels().lossPrice, 70000);

    in.holdings.clear(); // nobody in the group holds it: nothing to confirm
    TfrmGroupLossProfit none(in);
    // With no holders the OK button starts disabled.
    EXPECT_FALSE(none.findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled());
}

} // namespace
