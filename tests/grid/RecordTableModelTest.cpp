/*
 * Tests RecordTableModel, a Qt table model over records whose columns come from a GridColumnSet.
 * Batches of TblCacheEntry stage values by column name for a key or a row. insertRecords appends
 * keys it has not seen, updateRecords writes staged cells into rows found by key or row, and
 * removeRecords deletes rows by record index. QAbstractItemModelTester in Fatal mode checks the
 * model's signals and indexes throughout each test. Signal spies check how changes are grouped,
 * and sorting proxies check the newest-first view and whether selections survive. Further tests
 * cover display formatting, style roles, header data and footer totals.
 */
#include "market/grid/RecordTableModel.h"
#include "market/grid/GridCatalog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace {

const GridColumnSet &orders()
{
    return GridCatalog::columns(GridId::WeiTuo);
}

// The key is also written into the sys-id column, so each row's cells show which record it holds.
TblCacheEntry order(const QString &key, const QString &status, qint64 volume = 1)
{
    TblCacheEntry entry(orders(), key);
    entry.set(u"colWeiTuoSysID", key);
    entry.set(u"colWeiTuoOrderStatus", status);
    entry.set(u"colWeiTuoNumber", volume);
    return entry;
}

// Keys are first to first + count - 1 as decimal text.
std::vector<TblCacheEntry> orderBatch(int first, int count, const QString &status = u"未成交"_s)
{
    std::vector<TblCacheEntry> entries;
    for (int i = first; i < first + count; ++i)
        entries.push_back(order(QString::number(i), status));
    return entries;
}

class RecordTableModelTest : public ::testing::Test
{
protected:
    RecordTableModel model{orders()};
    // Built after the model and attached for the whole test, so any inconsistent signal or index
    // aborts at once.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    const int status = orders().indexOf(u"colWeiTuoOrderStatus");
    const int sysId = orders().indexOf(u"colWeiTuoSysID");
};

TEST_F(RecordTableModelTest, InsertsAppendInOrderAndIndexKeys)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(model.insertRecords(orderBatch(0, 5)), 5);
    EXPECT_EQ(model.insertRecords(orderBatch(5, 3)), 3);
    // One rowsInserted per batch; the second covers rows 5 to 7.
    ASSERT_EQ(inserted.count(), 2); // one signal per batch
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 5);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 7);
    EXPECT_EQ(model.rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(model.cell(row, sysId).toString(), QString::number(row));
        EXPECT_EQ(model.rowOfKey(QString::number(row)), row);
        // RecordIndexRole gives the record's index, which equals its row here.
        EXPECT_EQ(model.data(model.index(row, 0), RecordTableModel::RecordIndexRole).toInt(), row);
    }
}

TEST_F(RecordTableModelTest, KnownOrRepeatedKeysNeverMakeASecondRow)
{
    model.insertRecords(orderBatch(0, 2));
    std::vector<TblCacheEntry> batch;
    batch.push_back(order(u"1"_s, u"全部成交"_s)); // already a row
    batch.push_back(order(u"7"_s, u"未成交"_s));
    batch.push_back(order(u"7"_s, u"已撤单"_s)); // twice in the batch
    // Only key 7 makes a new row. Key 1's values are written into its existing row, and the second
    // entry for key 7 overrides the first.
    EXPECT_EQ(model.insertRecords(std::move(batch)), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.cell(1, status).toString(), u"全部成交");
    EXPECT_EQ(model.cell(model.rowOfKey(u"7"_s), status).toString(), u"已撤单");
}

TEST_F(RecordTableModelTest, UpdatesWriteOnlyStagedCellsAndSkipMissingRows)
{
    model.insertRecords(orderBatch(0, 4));
    std::vector<TblCacheEntry> updates;
    TblCacheEntry byKey(orders(), u"2"_s);
    byKey.set(u"colWeiTuoOrderStatus", u"部分成交"_s);
    updates.push_back(std::move(byKey));
    // This entry has no key and addresses row 3 directly.
    TblCacheEntry byRow(orders(), QString(), 3);
    byRow.set(u"colWeiTuoNumber", 9);
    updates.push_back(std::move(byRow));
    updates.push_back(order(u"unknown"_s, u"x"_s));
    updates.push_back(TblCacheEntry(orders(), QString(), 4)); // one past the end
    // The unknown key and row 4, one past the end, are skipped, so two updates are applied.
    EXPECT_EQ(model.updateRecords(std::move(updates)), 2);
    EXPECT_EQ(model.cell(2, status).toString(), u"部分成交");
    EXPECT_EQ(model.cell(2, sysId).toString(), u"2"); // not staged: kept
    EXPECT_EQ(model.cell(3, orders().indexOf(u"colWeiTuoNumber")).toLongLong(), 9);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(RecordTableModelTest, SmallUpdatesSignalRunsLargeOnesTheWholeTable)
{
    model.insertRecords(orderBatch(0, 10));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A small update signals its own run of rows, here rows 2 to 3; the next update signals row 7
    // separately.
    model.updateRecords(orderBatch(2, 2, u"a"_s)); // rows 2-3
    std::vector<TblCacheEntry> more = orderBatch(7, 1, u"b"_s);
    model.updateRecords(std::move(more));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 3);

    changed.clear();
    // Six of ten rows is more than half, so a single dataChanged covers the whole table from the
    // first to the last cell.
    model.updateRecords(orderBatch(0, 6, u"c"_s)); // more than half
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(9, orders().count() - 1));
}

TEST_F(RecordTableModelTest, RemovalKeepsOrderAndReindexesKeys)
{
    model.insertRecords(orderBatch(0, 10));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The duplicate 2 and the out-of-range 42 and -1 are ignored, leaving 8, 2 and 3. They are
    // grouped into runs and removed from the highest first, so lower indexes stay valid while each
    // run goes.
    EXPECT_EQ(model.removeRecords({8, 2, 3, 2, 42, -1}), 3);
    ASSERT_EQ(removed.count(), 2); // runs 8 and 2-3, highest first
    EXPECT_EQ(removed.at(0).at(1).toInt(), 8);
    EXPECT_EQ(removed.at(1).at(1).toInt(), 2);
    EXPECT_EQ(removed.at(1).at(2).toInt(), 3);
    const QStringList left = {u"0"_s, u"1"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"9"_s};
    ASSERT_EQ(model.rowCount(), left.size());
    for (int row = 0; row < left.size(); ++row) {
        EXPECT_EQ(model.cell(row, sysId).toString(), left.at(row));
        EXPECT_EQ(model.rowOfKey(left.at(row)), row);
    }
    // A removed key no longer resolves to a row.
    EXPECT_EQ(model.rowOfKey(u"3"_s), -1);
}

TEST_F(RecordTableModelTest, ManyScatteredRemovalsKeepTheSelectionWithoutAReset)
{
    // Seen as the grids show it: newest first through a sorting proxy, three rows selected.
    model.insertRecords(orderBatch(0, 1000));
    QSortFilterProxyModel shown;
    shown.setSourceModel(&model);
    shown.setSortRole(RecordTableModel::RecordIndexRole);
    shown.sort(0, Qt::DescendingOrder);
    QItemSelectionModel selection(&shown);
    const auto shownRowOf = [&](const QString &key) {
        // Maps a key to its record row and then to the proxy's shown index.
        return shown.mapFromSource(model.index(model.rowOfKey(key), sysId));
    };
    for (const QString &key : {u"1"_s, u"501"_s, u"999"_s})
        selection.select(shownRowOf(key), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(shownRowOf(u"501"_s), QItemSelectionModel::NoUpdate);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy shownReset(&shown, &QAbstractItemModel::modelReset);
    std::vector<int> even;
    for (int row = 0; row < 1000; row += 2)
        even.push_back(row);
    // 500 scattered removals happen without any modelReset, on the model or on the proxy; a reset
    // would drop the selection.
    EXPECT_EQ(model.removeRecords(even), 500);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(shownReset.count(), 0);

    ASSERT_EQ(model.rowCount(), 500);
    ASSERT_EQ(shown.rowCount(), 500);
    for (int row = 0; row < 500; ++row) {
        const QString key = QString::number(2 * row + 1);
        // Only odd keys remain, each at row (key - 1) / 2; for example key 501 is now at row 250.
        EXPECT_EQ(model.cell(row, sysId).toString(), key);
        EXPECT_EQ(model.rowOfKey(key), row);
    }
    EXPECT_EQ(model.rowOfKey(u"998"_s), -1);
    EXPECT_EQ(shown.index(0, sysId).data().toString(), u"999");

    QStringList selected;
    for (const QModelIndex &index : selection.selectedRows(sysId))
        selected << index.data().toString();
    selected.sort();
    EXPECT_EQ(selected, (QStringList{u"1"_s, u"501"_s, u"999"_s}));
    // The current index still points at the same record after the rows around it were removed.
    EXPECT_EQ(selection.currentIndex().siblingAtColumn(sysId).data().toString(), u"501");

    // A selected row that goes leaves the selection; the others stay.
    model.removeRecords({model.rowOfKey(u"501"_s), 3, 7, 11, 15, 19});
    selected.clear();
    for (const QModelIndex &index : selection.selectedRows(sysId))
        selected << index.data().toString();
    selected.sort();
    EXPECT_EQ(selected, (QStringList{u"1"_s, u"999"_s}));
}

TEST_F(RecordTableModelTest, DisplayTextFollowsTheColumnFormat)
{
    const GridColumnSet &funds = GridCatalog::columns(GridId::Money);
    RecordTableModel money(funds);
    TblCacheEntry row(funds, u"acc"_s);
    // set returns true for each value it stores. The spaced numeric text is stored as a double, as
    // checked below.
    EXPECT_TRUE(row.set(u"colMoneyAvailable", 1234567.891));
    EXPECT_TRUE(row.set(u"colMoneyCommission", -0.001));
    EXPECT_TRUE(row.set(u"colMoneyCloseProfit", -12345.5));
    EXPECT_TRUE(row.set(u"colMoneyCredit", u"abc"_s));
    EXPECT_TRUE(row.set(u"colMoneyDeposit", u" 1000 "_s)); // numeric text becomes a number
    std::vector<TblCacheEntry> batch;
    batch.push_back(std::move(row));
    money.insertRecords(std::move(batch));
    auto shown = [&](const char16_t *name) {
        return money.data(money.index(0, funds.indexOf(QStringView(name)))).toString();
    };
    // Money shows two decimals with thousands separators, and -0.001 rounds to 0.00 with no minus
    // sign.
    EXPECT_EQ(shown(u"colMoneyAvailable"), u"1,234,567.89");
    EXPECT_EQ(shown(u"colMoneyCommission"), u"0.00");
    EXPECT_EQ(shown(u"colMoneyCloseProfit"), u"-12,345.50");
    EXPECT_EQ(shown(u"colMoneyCredit"), u"abc");
    EXPECT_EQ(shown(u"colMoneyDeposit"), u"1,000.00");
    // A cell that was never written is null and shows as empty text.
    EXPECT_EQ(shown(u"colMoneyPreBalance"), u""); // never written: null
    EXPECT_EQ(money.cell(0, funds.indexOf(u"colMoneyDeposit")).metaType().id(), QMetaType::Double);

    // A price column also shows the marks the stores write instead of a price.
    const int price = orders().indexOf(u"colWeiTuoPrice");
    model.insertRecords(orderBatch(0, 1));
    // The price column also accepts text marks and shows them as given, while a number is shown
    // with three decimals.
    EXPECT_TRUE(model.setCell(0, price, u"市价"_s));
    EXPECT_EQ(model.displayValue(0, price), u"市价");
    EXPECT_TRUE(model.setCell(0, price, 3521.5));
    EXPECT_EQ(model.displayValue(0, price), u"3,521.500");
    // A fraction never lands in a volume column.
    const int volume = orders().indexOf(u"colWeiTuoNumber");
    // 2.5 is refused for the integer volume column, and the earlier value 1 stays.
    EXPECT_FALSE(model.setCell(0, volume, 2.5));
    EXPECT_EQ(model.cell(0, volume).toLongLong(), 1);
}

TEST_F(RecordTableModelTest, StylesAndResolverReachTheColourRoles)
{
    model.insertRecords(orderBatch(0, 3));
    // The resolver is asked for colour roles. Here it turns the row style, read through StyleRole
    // on column 0, into a foreground value ten times larger, so style 4 gives 40.
    model.setStyleResolver([](const RecordTableModel &m, int row, int, int role) -> QVariant {
        if (role != Qt::ForegroundRole)
            return {};
        return m.data(m.index(row, 0), RecordTableModel::StyleRole).toInt() * 10;
    });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRowStyle(1, 4);
    model.setCellStyle(1, status, 7);
    // Each style setter sends one dataChanged. The roles listed include the foreground but not the
    // display text, so views repaint colours without fetching text again.
    ASSERT_EQ(changed.count(), 2);
    const auto roles = changed.at(0).at(2).value<QList<int>>();
    EXPECT_TRUE(roles.contains(Qt::ForegroundRole));
    EXPECT_FALSE(roles.contains(Qt::DisplayRole));
    EXPECT_EQ(model.data(model.index(1, 0), RecordTableModel::StyleRole).toInt(), 4);
    EXPECT_EQ(model.data(model.index(1, status), RecordTableModel::StyleRole).toInt(), 7);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ForegroundRole).toInt(), 40);
    // A row with no style reports style 0.
    EXPECT_EQ(model.data(model.index(0, 0), RecordTableModel::StyleRole).toInt(), 0);
}

TEST_F(RecordTableModelTest, NewestFirstThroughAProxy)
{
    model.insertRecords(orderBatch(0, 3));
    QSortFilterProxyModel shown;
    shown.setSourceModel(&model);
    shown.setSortRole(RecordTableModel::RecordIndexRole);
    shown.sort(0, Qt::DescendingOrder);
    // Rows inserted after the proxy is sorted are sorted in as well, so record 4 comes first.
    model.insertRecords(orderBatch(3, 2));
    ASSERT_EQ(shown.rowCount(), 5);
    EXPECT_EQ(shown.index(0, sysId).data().toString(), u"4");
    EXPECT_EQ(shown.index(4, sysId).data().toString(), u"0");
    model.removeRecords({4});
    EXPECT_EQ(shown.index(0, sysId).data().toString(), u"3");
}

TEST_F(RecordTableModelTest, HeaderCarriesCaptionAndName)
{
    EXPECT_EQ(model.headerData(status, Qt::Horizontal).toString(), u"状态");
    // ColumnNameRole on the header gives the column's name instead of its caption.
    EXPECT_EQ(model.headerData(status, Qt::Horizontal, RecordTableModel::ColumnNameRole).toString(),
              u"colWeiTuoOrderStatus");
    model.insertRecords(orderBatch(0, 1));
    const int price = orders().indexOf(u"colWeiTuoPrice");
    // Only columns the catalog marks editable get the editable flag.
    EXPECT_TRUE(model.flags(model.index(0, price)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, status)) & Qt::ItemIsEditable);

    // Numbers right, texts left, until the column layout says otherwise.
    const int volume = orders().indexOf(u"colWeiTuoNumber");
    EXPECT_TRUE(model.data(model.index(0, volume), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(model.data(model.index(0, status), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    // Changing a column's alignment sends one headerDataChanged, and the value converts back to
    // Center.
    model.setColumnAlignment(status,
                             RecordTableModel::toQtAlignment(GridColumn::Alignment::Center));
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(RecordTableModel::fromQtAlignment(model.columnAlignment(status)),
              GridColumn::Alignment::Center);
    EXPECT_TRUE(model.headerData(status, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                Qt::AlignHCenter);
}

} // namespace

namespace {

TEST(RecordTableModelFooter, SumsCountsOrNothingByFooterKind)
{
    // The columns are built by hand: volume is an integer sum, price a float sum copied from it,
    // account a text count, and note has no footer.
    GridColumn volume;
    volume.name = u"colVolume"_s;
    volume.type = GridColumn::ValueType::Integer;
    volume.footer = GridColumn::FooterKind::Sum;
    GridColumn price = volume;
    price.name = u"colPrice"_s;
    price.type = GridColumn::ValueType::Float;
    GridColumn account = volume;
    account.name = u"colAccount"_s;
    account.type = GridColumn::ValueType::Text;
    account.footer = GridColumn::FooterKind::Count;
    GridColumn note = account;
    note.name = u"colNote"_s;
    note.footer = GridColumn::FooterKind::None;
    const GridColumnSet set(u"viewTest"_s, {volume, price, account, note});

    RecordTableModel model(set);
    std::vector<TblCacheEntry> rows;
    for (int i = 1; i <= 3; ++i) {
        TblCacheEntry entry(set, QString::number(i));
        // Values are set by column position; row 2's price is text, to check that text is skipped.
        entry.set(0, i * 10);
        entry.set(1, i == 2 ? QVariant(u"市价"_s) : QVariant(i * 1.5)); // text is not summed
        rows.push_back(std::move(entry));
    }
    model.insertRecords(std::move(rows));
    // Volume sums 10 + 20 + 30 = 60, and price sums 1.5 + 4.5 = 6.0 because row 2's text is
    // skipped. The account footer counts all three rows, and the note gives an invalid value.
    EXPECT_EQ(model.footerValue(0).toLongLong(), 60);
    EXPECT_DOUBLE_EQ(model.footerValue(1).toDouble(), 6.0);
    EXPECT_EQ(model.footerValue(2).toLongLong(), 3);
    EXPECT_FALSE(model.footerValue(3).isValid());
}

} // namespace
