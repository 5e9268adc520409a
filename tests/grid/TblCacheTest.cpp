/*
 * Tests a staging cache that collects keyed row inserts, updates and deletes for one grid's column
 * set and then applies them to a RecordTableModel in one ApplyTo call. The plain tests drive the
 * cache alone: remembered key-to-row numbers, the queue of deleted row numbers, and per-key
 * staging order. The fixture pairs a cache with a model watched by QAbstractItemModelTester, seeds
 * rows through ApplyTo, then checks signal counts, row order, cell values and which keys the cache
 * recalls afterwards. The last two tests check many random batches against a plain vector, and
 * stage on a worker thread while ApplyTo runs on the model's thread.
 */
#include "market/grid/TblCache.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every test builds its rows, cache and model from this one column set, so entries match the
// cache's grid; an entry built from another grid's columns is refused.
const GridColumnSet &pending()
{
    return GridCatalog::columns(GridId::GuaDan);
}

// Writes the key into the ColGuaDanSysID column as well, which is what ids() and the sysId checks
// read back from the model.
TblCacheEntry row(const QString &key, const QString &status = u"未成交"_s, int volume = 1)
{
    TblCacheEntry entry(pending(), key);
    entry.set(u"ColGuaDanSysID", key);
    entry.set(u"colGuaDanStatus", status);
    entry.set(u"colGuaDanNumber", volume);
    return entry;
}

// Turns an empty take into a marker string, so take results can be compared as plain strings.
QString keyOf(const std::optional<TblCacheEntry> &entry)
{
    return entry ? entry->key() : u"<none>"_s;
}

// A second RememberKey for a known key leaves the first number in place; only ForgetKey clears it,
// after which RecallKey returns -1 again.
TEST(TblCache, RememberedNumbersKeepTheFirst)
{
    TblCache cache(pending());
    EXPECT_EQ(cache.RecallKey(u"A"_s), -1);
    cache.RememberKey(u"A"_s, 3);
    cache.RememberKey(u"A"_s, 8);
    EXPECT_EQ(cache.RecallKey(u"A"_s), 3);
    cache.ForgetKey(u"A"_s);
    EXPECT_EQ(cache.RecallKey(u"A"_s), -1);
}

// Marks of 5, 2, 9, 5 and -1 come back as 9, 5, 2, -1: the duplicate 5 is taken once and the order
// is descending.
TEST(TblCache, DeletedRowsComeBackHighestFirstOnce)
{
    TblCache cache(pending());
    for (int r : {5, 2, 9, 5, -1})
        cache.MarkRowDeleted(r);
    std::vector<int> taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(cache.TakeHighestDeletedRow());
    EXPECT_EQ(taken, (std::vector<int>{9, 5, 2, -1}));
}

// Runs the same checks on the insert queue and the update queue. Taking B by key removes it, so a
// second take by key finds nothing, and keyless takes then return the rest in staging order, A
// before C.
TEST(TblCache, TakingOneKeyKeepsTheOthersInStagingOrder)
{
    for (bool inserts : {false, true}) {
        SCOPED_TRACE(inserts ? "inserts" : "updates");
        TblCache cache(pending());
        auto stage = [&](TblCacheEntry e) {
            return inserts ? cache.StageInsert(std::move(e)) : cache.StageUpdate(std::move(e));
        };
        auto takeKey = [&](const QString &k) {
            return inserts ? cache.TakeInsert(k) : cache.TakeUpdate(k);
        };
        auto takeFirst = [&] { return inserts ? cache.TakeInsert() : cache.TakeUpdate(); };
        for (const char16_t *k : {u"A", u"B", u"C"})
            stage(row(QString::fromUtf16(k)));
        EXPECT_EQ(keyOf(takeKey(u"B"_s)), u"B");
        EXPECT_EQ(keyOf(takeKey(u"B"_s)), u"<none>");
        EXPECT_EQ(keyOf(takeFirst()), u"A");
        EXPECT_EQ(keyOf(takeFirst()), u"C");
        EXPECT_EQ(keyOf(takeFirst()), u"<none>");
        EXPECT_TRUE(cache.IsEmpty());
    }
}

// Restaging A merges into the entry already staged: the status takes the newer value, the volume
// set only by the first entry survives, the count stays 2, and A keeps its place ahead of B.
TEST(TblCache, RestagingAKeyKeepsItsPlaceAndTheNewestValues)
{
    TblCache cache(pending());
    cache.StageUpdate(row(u"A"_s, u"未成交"_s, 1));
    cache.StageUpdate(row(u"B"_s));
    TblCacheEntry newer(pending(), u"A"_s);
    newer.set(u"colGuaDanStatus", u"部分成交"_s);
    cache.StageUpdate(std::move(newer));
    EXPECT_EQ(cache.StagedUpdateCount(), 2);
    const TblCacheEntry *a = cache.StagedUpdate(u"A"_s);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value(u"colGuaDanStatus").toString(), u"部分成交");
    EXPECT_EQ(a->value(u"colGuaDanNumber").toLongLong(), 1); // not lost by the newer entry
    EXPECT_EQ(cache.StagedUpdate(u"Z"_s), nullptr);
    EXPECT_EQ(keyOf(cache.TakeUpdate()), u"A");

    // Entries of another grid are refused.
    EXPECT_FALSE(cache.StageInsert(TblCacheEntry(GridCatalog::columns(GridId::WeiTuo), u"X"_s)));
    EXPECT_EQ(cache.StagedInsertCount(), 0);
}

// The tester aborts the test on any breach of the model contract while the cache changes the
// model. status and sysId are column indexes in the shared column set, used with model.cell.
class TblCacheApplyTest : public ::testing::Test
{
protected:
    RecordTableModel model{pending()};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    TblCache cache{pending()};
    const int status = pending().indexOf(u"colGuaDanStatus");
    const int sysId = pending().indexOf(u"ColGuaDanSysID");

    // Stages the keys as inserts and applies them, so seeded keys fill rows from 0 in the given
    // order; C of A, B, C, D is row 2.
    void seed(std::initializer_list<const char16_t *> keys)
    {
        for (const char16_t *k : keys)
            cache.StageInsert(row(QString::fromUtf16(k)));
        ASSERT_TRUE(cache.ApplyTo(model));
    }
    QStringList ids() const
    {
        QStringList result;
        for (int r = 0; r < model.rowCount(); ++r)
            result << model.cell(r, sysId).toString();
        return result;
    }
};

// The spies are attached after seeding, so only the second batch is counted. Three inserts, an
// update of A and deletes of B and C, which sit in adjacent rows 1 and 2, give one signal each;
// the rows left are A and D, then the inserts in staging order.
TEST_F(TblCacheApplyTest, OneBatchOfInsertsUpdatesAndDeletesIsOneChangeEach)
{
    seed({u"A", u"B", u"C", u"D"});
    EXPECT_EQ(cache.RecallKey(u"C"_s), 2);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (const char16_t *k : {u"E", u"F", u"G"})
        cache.StageInsert(row(QString::fromUtf16(k)));
    cache.StageUpdate(row(u"A"_s, u"部分成交"_s));
    cache.StageDelete(u"B"_s);
    cache.StageDelete(u"C"_s);
    ASSERT_TRUE(cache.ApplyTo(model));

    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1); // B and C are one run
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ids(), (QStringList{u"A"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s}));
    EXPECT_EQ(model.cell(0, status).toString(), u"部分成交");
    EXPECT_TRUE(cache.IsEmpty());
    // The worker learns which keys now have rows.
    EXPECT_EQ(cache.RecallKey(u"B"_s), -1);
    // Only the fact that G is now remembered is checked, not which row number it got.
    EXPECT_GE(cache.RecallKey(u"G"_s), 0);
}

// The update of N is folded into the staged insert of N, so no separate update is counted; the new
// row carries the update's status and the insert's volume 4.
TEST_F(TblCacheApplyTest, AnUpdateOfARowInsertedInTheSameBatchLandsInThatRow)
{
    seed({u"A"});
    cache.StageInsert(row(u"N"_s, u"未成交"_s, 4));
    TblCacheEntry fill(pending(), u"N"_s);
    fill.set(u"colGuaDanStatus", u"部分成交"_s);
    cache.StageUpdate(std::move(fill));
    EXPECT_EQ(cache.StagedUpdateCount(), 0);
    ASSERT_TRUE(cache.ApplyTo(model));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowOfKey(u"N"_s), 1);
    EXPECT_EQ(model.cell(1, status).toString(), u"部分成交");
    EXPECT_EQ(model.cell(1, pending().indexOf(u"colGuaDanNumber")).toLongLong(), 4);
}

// Deleting a key that is only staged cancels its insert and its update, so the model sees neither
// an insert nor a removal and N is never remembered.
TEST_F(TblCacheApplyTest, DeletingAStagedInsertMeansItNeverAppears)
{
    seed({u"A"});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    cache.StageInsert(row(u"N"_s));
    cache.StageUpdate(row(u"N"_s, u"已撤单"_s));
    cache.StageDelete(u"N"_s);
    EXPECT_EQ(cache.StagedInsert(u"N"_s), nullptr);
    ASSERT_TRUE(cache.ApplyTo(model));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(ids(), QStringList{u"A"_s});
    EXPECT_EQ(cache.RecallKey(u"N"_s), -1);
}

// A delete and an insert of A in one batch remove the old row and append a new one: B moves to row
// 0, the new A lands in row 1 with volume 9, and the cache recalls 1 for A.
TEST_F(TblCacheApplyTest, DeleteThenInsertOfAKeyReplacesTheRow)
{
    seed({u"A", u"B"});
    cache.StageDelete(u"A"_s);
    cache.StageInsert(row(u"A"_s, u"未成交"_s, 9));
    ASSERT_TRUE(cache.ApplyTo(model));
    EXPECT_EQ(ids(), (QStringList{u"B"_s, u"A"_s}));
    EXPECT_EQ(model.cell(1, pending().indexOf(u"colGuaDanNumber")).toLongLong(), 9);
    EXPECT_EQ(cache.RecallKey(u"A"_s), 1);
}

// Row 0 (A) is marked by number. C's update lands first, then the removal, then the insert of D,
// giving B, C, D with C's new status in row 1. Row 7 lies past the three rows and is ignored.
TEST_F(TblCacheApplyTest, MarkedRowsAreRemovedAfterUpdatesAndBeforeInserts)
{
    seed({u"A", u"B", u"C"});
    cache.StageUpdate(row(u"C"_s, u"部分成交"_s));
    cache.MarkRowDeleted(0);
    cache.MarkRowDeleted(7); // not a row: ignored
    cache.StageInsert(row(u"D"_s));
    ASSERT_TRUE(cache.ApplyTo(model));
    EXPECT_EQ(ids(), (QStringList{u"B"_s, u"C"_s, u"D"_s}));
    EXPECT_EQ(model.cell(1, status).toString(), u"部分成交");
    EXPECT_EQ(cache.RecallKey(u"A"_s), -1);
}

// ApplyTo returns false when called from a thread other than the model's, and the staged insert
// stays queued; a model built for another grid is refused as well.
TEST_F(TblCacheApplyTest, ApplyingOffTheModelsThreadChangesNothing)
{
    cache.StageInsert(row(u"A"_s));
    bool applied = true;
    std::thread other([&] { applied = cache.ApplyTo(model); });
    other.join();
    EXPECT_FALSE(applied);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(cache.StagedInsertCount(), 1);

    RecordTableModel otherGrid(GridCatalog::columns(GridId::WeiTuo));
    EXPECT_FALSE(cache.ApplyTo(otherGrid));
    EXPECT_EQ(otherGrid.rowCount(), 0);
}

// Batches mixing new rows, updates, removals and keys that come back, as the order records of
// a busy session bring them: after each batch the model holds the rows, in the order and with
// the values, that writing every change straight into a table would have left.
TEST_F(TblCacheApplyTest, MixedBatchesLeaveTheRowsOfChangesAppliedOneByOne)
{
    struct Expected
    {
        QString key;
        QString status;
        int volume;
    };
    // Erasing from this vector and appending to it is what a model would do if each change were
    // written at once.
    std::vector<Expected> table; // every change written at once, in order
    const auto find = [&](const QString &key) {
        return std::find_if(table.begin(), table.end(),
                            [&](const Expected &e) { return e.key == key; });
    };
    const QString statuses[] = {u"未成交"_s, u"部分成交"_s, u"全部成交"_s};
    const int volume = pending().indexOf(u"colGuaDanNumber");

    // A fixed linear congruential generator makes every run draw the same keys and actions.
    unsigned seed = 7;
    const auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    // Keys drawn from 0 to 299 come back often, so deletes, re-inserts and updates of one key meet
    // within a batch; the first two batches are larger to fill the table.
    for (int batch = 0; batch < 12; ++batch) {
        // Which keys the stage counts as rows: the model's, changed by this batch so far.
        QSet<QString> rows;
        for (const Expected &e : table)
            rows.insert(e.key);
        const int changes = batch < 2 ? 400 : 150;
        for (int i = 0; i < changes; ++i) {
            const QString key = QString::number(next(300));
            const auto known = find(key);
            const unsigned what = next(10);
            // About four in ten draws on a present key delete it; the vector loses it in place,
            // just as a row removal shifts the rows below it up.
            if (known != table.end() && what < 4) {
                cache.StageDelete(key);
                table.erase(known);
                rows.remove(key);
                continue;
            }
            const QString status = statuses[next(3)];
            const int v = int(next(50));
            if (known != table.end()) {
                known->status = status;
                known->volume = v;
            } else {
                table.push_back({key, status, v});
            }
            // A key already counted as a row, or already staged as an insert, gets an update; any
            // other key is staged as an insert, including one deleted earlier in this batch, which
            // push_back put at the end of the vector.
            if (rows.contains(key) || cache.StagedInsert(key)) {
                cache.StageUpdate(row(key, status, v));
            } else {
                cache.StageInsert(row(key, status, v));
                rows.insert(key);
            }
        }
        ASSERT_TRUE(cache.ApplyTo(model));

        // Row count, row order, cells, the model's key lookups and the cache's remembered numbers
        // must all match the vector after every batch.
        ASSERT_EQ(model.rowCount(), int(table.size())) << "batch " << batch;
        for (int r = 0; r < model.rowCount(); ++r) {
            const Expected &e = table[size_t(r)];
            ASSERT_EQ(model.keyOfRow(r), e.key) << "batch " << batch << " row " << r;
            EXPECT_EQ(model.cell(r, sysId).toString(), e.key);
            EXPECT_EQ(model.cell(r, status).toString(), e.status);
            EXPECT_EQ(model.cell(r, volume).toInt(), e.volume);
            EXPECT_EQ(model.rowOfKey(e.key), r);
            EXPECT_GE(cache.RecallKey(e.key), 0);
        }
    }
}

// The worker's way: stage on its own thread, hand the batch to the GUI thread and wait.
TEST_F(TblCacheApplyTest, AWorkerStagesAndTheGuiThreadApplies)
{
    // QCoreApplication needs argc and argv that outlive it, hence the statics; the application is
    // created once per process.
    static int argc = 1;
    static char name[] = "grid_tbl_cache_test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);

    constexpr int Batches = 20;
    constexpr int PerBatch = 50;
    std::atomic<bool> done = false;
    // Each worker batch stages 50 new keys plus updates of the previous batch's 50, then waits
    // until ApplyTo has run on the model's thread.
    std::thread worker([&] {
        for (int b = 0; b < Batches; ++b) {
            for (int i = 0; i < PerBatch; ++i) {
                const QString key = QString::number(b * PerBatch + i);
                cache.StageInsert(row(key));
                if (b > 0) // the previous batch's rows fill up
                    cache.StageUpdate(row(QString::number((b - 1) * PerBatch + i), u"全部成交"_s));
            }
            // BlockingQueuedConnection runs the lambda from the event loop of the model's thread
            // and holds the worker until it returns, so the main thread must keep processing
            // events below.
            QMetaObject::invokeMethod(
                &model, [&] { cache.ApplyTo(model); }, Qt::BlockingQueuedConnection);
        }
        done = true;
    });
    // Polls events for up to 30 seconds; the worker sets done after its last batch is applied.
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!done) {
        ADD_FAILURE() << "the worker's batches were not applied in time";
        std::_Exit(1); // the worker waits on this thread: joining would hang
    }
    worker.join();
    // 20 batches of 50 give 1000 rows in key order: row 0 was updated by batch 1, the last batch's
    // rows got no update, and row 777 holds key 777.
    ASSERT_EQ(model.rowCount(), Batches * PerBatch);
    EXPECT_EQ(model.cell(0, status).toString(), u"全部成交");
    EXPECT_EQ(model.cell(Batches * PerBatch - 1, status).toString(), u"未成交");
    EXPECT_EQ(model.cell(777, sysId).toString(), u"777");
}

} // namespace
