/*
 * Tests the GridBinding functions, which read and write cells of a RecordTableModel by column
 * name. Some address a record directly by its index; others address a shown row through a chain of
 * proxy models. The fixture fills the positions grid with three records whose values cover a small
 * integer, one past the 32-bit range, null, numeric text, a dash and fractions. It then sorts a
 * proxy on RecordIndexRole in descending order, so shown rows are in reverse record order. The
 * tests check that every miss gives empty text, that proxies are mapped through, that numbers are
 * read only from values that convert, and that SetCell refuses bad writes.
 */
#include "market/grid/GridBinding.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"

#include <gtest/gtest.h>

#include <QSortFilterProxyModel>
#include <QStringListModel>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace {

// Three positions; shown newest first, so shown row 0 is record 2.
class GridBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<TblCacheEntry> rows;
        // 2147483648 is one past the largest qint32, so an integer read must fail while a float
        // read succeeds; the third record's total is null.
        const QVariant totals[] = {5, 2147483648LL, QVariant()};
        const QVariant prices[] = {u"3521.0"_s, u"-"_s, u"12.5"_s};
        for (int i = 0; i < 3; ++i) {
            TblCacheEntry entry(columns(), u"acc"_s + QString::number(i));
            entry.set(u"colChiCangUserID", u"acc"_s + QString::number(i));
            entry.set(u"colChiCangTotalPosition", totals[i]);
            entry.set(u"colChiCangLastPrice", prices[i]);
            // Margins are 100.25, 200.5 and 300.75 for records 0, 1 and 2.
            entry.set(u"colChiCangMargin", 100.25 * (i + 1));
            rows.push_back(std::move(entry));
        }
        model.insertRecords(std::move(rows));
        shown.setSourceModel(&model);
        // Sorting on the record index in descending order shows the newest record first.
        shown.setSortRole(RecordTableModel::RecordIndexRole);
        shown.sort(0, Qt::DescendingOrder);
    }

    static const GridColumnSet &columns() { return GridCatalog::columns(GridId::ChiCangCollect); }

    // shown is declared after model, so it is destroyed first, while its source model still
    // exists.
    RecordTableModel model{columns()};
    QSortFilterProxyModel shown;
};

TEST_F(GridBindingTest, GetCellGivesEmptyTextForEveryMiss)
{
    EXPECT_EQ(GetCell(&model, 1, u"colChiCangUserID").toString(), u"acc1");
    const QVariant misses[] = {
        GetCell(&model, 3, u"colChiCangUserID"), // record index == row count
        GetCell(&model, -1, u"colChiCangUserID"),       GetCell(&model, 0, u"colNoSuchColumn"),
        GetCell(&model, 2, u"colChiCangTotalPosition"), // null value
        GetCell(nullptr, 0, u"colChiCangUserID"),
    };
    for (const QVariant &miss : misses) {
        // Every miss still returns a QString-typed value instead of an invalid QVariant, so
        // callers can use toString without checking.
        EXPECT_EQ(miss.metaType().id(), QMetaType::QString);
        EXPECT_TRUE(miss.toString().isEmpty());
    }
}

TEST_F(GridBindingTest, ShownRowsFollowTheProxy)
{
    EXPECT_EQ(GetShownCell(&shown, 0, u"colChiCangUserID").toString(), u"acc2");
    EXPECT_EQ(GetShownCell(&shown, 2, u"colChiCangUserID").toString(), u"acc0");
    // RecordOfShownRow maps shown row 0 back to record 2.
    EXPECT_EQ(RecordOfShownRow(&shown, 0), 2);
    // The record model itself is a view in record order.
    EXPECT_EQ(GetShownCell(&model, 0, u"colChiCangUserID").toString(), u"acc0");

    EXPECT_TRUE(GetShownCell(&shown, 3, u"colChiCangUserID").toString().isEmpty());
    EXPECT_TRUE(GetShownCell(nullptr, 0, u"colChiCangUserID").toString().isEmpty());
    QStringListModel notARecordModel({u"x"_s});
    EXPECT_TRUE(GetShownCell(&notARecordModel, 0, u"colChiCangUserID").toString().isEmpty());
    // A model that is not record-based gives empty text and record -1.
    EXPECT_EQ(RecordOfShownRow(&notARecordModel, 0), -1);

    // A filter on top of the sort still reaches the records.
    QSortFilterProxyModel filtered;
    filtered.setSourceModel(&shown);
    // The filter works on the account column of the sorted proxy, so a shown row is mapped through
    // two proxies to reach its record.
    filtered.setFilterKeyColumn(columns().indexOf(u"colChiCangUserID"));
    filtered.setFilterFixedString(u"acc1"_s);
    ASSERT_EQ(filtered.rowCount(), 1);
    // acc1 is record 1, whose margin is 100.25 × 2 = 200.5.
    EXPECT_EQ(GetShownCell(&filtered, 0, u"colChiCangMargin").toDouble(), 200.5);
}

TEST_F(GridBindingTest, ShownNumbersOnlyFromValuesThatConvert)
{
    struct Case
    {
        int shownRow;
        const char16_t *column;
        bool integerOk;
        qint32 integer;
        bool floatOk;
        double number;
    };
    // Shown row 2 is record 0, row 1 is record 1 and row 0 is record 2. The integer read rounds
    // 12.5 to 13 and 300.75 to 301.
    const Case cases[] = {
        {2, u"colChiCangTotalPosition", true, 5, true, 5.0},
        {1, u"colChiCangTotalPosition", false, 0, true, 2147483648.0}, // beyond 32 bits
        {0, u"colChiCangTotalPosition", false, 0, false, 0.0},         // null
        {2, u"colChiCangLastPrice", true, 3521, true, 3521.0},         // numeric text
        {1, u"colChiCangLastPrice", false, 0, false, 0.0},             // "-": no price
        {0, u"colChiCangLastPrice", true, 13, true, 12.5},             // rounded
        {0, u"colChiCangMargin", true, 301, true, 300.75},
        {0, u"colNoSuchColumn", false, 0, false, 0.0},
        {9, u"colChiCangMargin", false, 0, false, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.column).toStdString() + " row " +
                     std::to_string(c.shownRow));
        // The -7 starting values show that a failed read leaves its output untouched.
        qint32 integer = -7;
        double number = -7.0;
        EXPECT_EQ(GetShownInteger(&shown, c.shownRow, QStringView(c.column), integer), c.integerOk);
        EXPECT_EQ(integer, c.integerOk ? c.integer : -7);
        EXPECT_EQ(GetShownFloat(&shown, c.shownRow, QStringView(c.column), number), c.floatOk);
        EXPECT_EQ(number, c.floatOk ? c.number : -7.0);
    }
    qint32 integer = 0;
    EXPECT_FALSE(GetShownInteger(nullptr, 0, u"colChiCangMargin", integer));
}

TEST_F(GridBindingTest, SetCellWritesKnownColumnsOnly)
{
    EXPECT_TRUE(SetCell(&model, 0, u"colChiCangUserID", u"other"_s));
    EXPECT_EQ(GetCell(&model, 0, u"colChiCangUserID").toString(), u"other");

    // An unknown column, a record outside the table or an unstorable value write nothing.
    const int columnsCount = model.columnCount();
    std::vector<QVariant> before;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < columnsCount; ++column)
            before.push_back(model.cell(row, column));
    }
    EXPECT_FALSE(SetCell(&model, 0, u"colNoSuchColumn", u"x"_s));
    EXPECT_FALSE(SetCell(&model, 3, u"colChiCangUserID", u"x"_s));
    // 1.5 cannot be stored in the integer total-position column, so the write is refused and the
    // cell keeps its value.
    EXPECT_FALSE(SetCell(&model, 0, u"colChiCangTotalPosition", 1.5));
    EXPECT_FALSE(SetCell(nullptr, 0, u"colChiCangUserID", u"x"_s));
    size_t i = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < columnsCount; ++column)
            EXPECT_EQ(model.cell(row, column), before[i++]);
    }
}

} // namespace
