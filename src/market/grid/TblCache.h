#pragma once

#include "market/grid/GridColumnSet.h"
#include "market/grid/TblCacheEntry.h"
#include "market/grid/TextPool.h"

#include <QHash>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace velmora {

class RecordTableModel;

// Collects one grid's changes while the session worker drains a batch of records, so that
// the grid is written once per batch.
//
// Threads: plain data, not locked. The worker stages on its own thread; then, while it
// waits in a blocking queued call, the GUI thread runs ApplyTo(). The blocking call orders
// the two, so the cache is never touched by two threads at once:
//
//     QMetaObject::invokeMethod(model, [&] { cache.ApplyTo(*model); },
//                               Qt::BlockingQueuedConnection);
//
// Entries given to the cache belong to it; an entry taken out belongs to the caller.
class TblCache
{
public:
    explicit TblCache(const GridColumnSet &columns);

    const GridColumnSet &columns() const { return *m_columns; }
    // A blank entry of this grid for `key`.
    TblCacheEntry MakeEntry(const QString &key, int row = -1) const;
    TblCacheEntry MakeEntry(TextId key, int row = -1) const;

    // Staged updates, in the order their keys were first staged. Staging a key that already
    // has a staged update folds the new entry into the old one, in its place (newer cells
    // win). A key with a staged insert takes the update into that insert: the row is
    // inserted once, with the latest values. False for an entry of another grid.
    bool StageUpdate(TblCacheEntry entry);
    TblCacheEntry *StagedUpdate(const QString &key);
    TblCacheEntry *StagedUpdate(TextId key);
    std::optional<TblCacheEntry> TakeUpdate(const QString &key);
    // The first staged update in order.
    std::optional<TblCacheEntry> TakeUpdate();

    // Staged inserts, the same way (a second insert of a key folds into the first).
    bool StageInsert(TblCacheEntry entry);
    TblCacheEntry *StagedInsert(const QString &key);
    TblCacheEntry *StagedInsert(TextId key);
    std::optional<TblCacheEntry> TakeInsert(const QString &key);
    std::optional<TblCacheEntry> TakeInsert();

    // Keys known to be rows of the grid, with a number: the first number given for a key is
    // kept. ApplyTo() remembers each inserted key with its record index and forgets the keys
    // of removed rows, so RecallKey(key) >= 0 tells the worker that the key has a row.
    // Record indices move down when earlier rows are removed: use the number as a mark of
    // existence; rows are found by key when the cache is applied.
    void RememberKey(const QString &key, qint32 number);
    qint32 RecallKey(const QString &key) const;
    qint32 RecallKey(TextId key) const;
    void ForgetKey(const QString &key);

    // Row numbers (record indices) to remove; negative numbers are ignored.
    void MarkRowDeleted(int row);
    // Removes and returns the highest marked row, -1 when none: taking rows from the highest
    // down keeps the lower row numbers valid while rows are removed.
    int TakeHighestDeletedRow();

    // Removes the key's row when the cache is applied, and drops any staged insert or
    // update of the key: a row inserted and removed within one batch never appears.
    void StageDelete(const QString &key);
    void StageDelete(TextId key);

    bool IsEmpty() const;
    int StagedUpdateCount() const { return m_updates.live; }
    int StagedInsertCount() const { return m_inserts.live; }
    // Drops everything staged; the remembered keys stay.
    void Clear();

    // GUI thread only (the model's thread): writes the staged updates, then removes the
    // marked rows and staged deletions, then appends the staged inserts, each as one model
    // change, and empties the stage. False, with nothing changed, when called on another
    // thread.
    bool ApplyTo(RecordTableModel &model);

private:
    // Entries in staging order with a hashed index; taken entries leave a hole that is
    // skipped, so taking one key keeps every other key in place and in order.
    struct Staged
    {
        std::vector<std::optional<TblCacheEntry>> order;
        QHash<TextId, size_t> index;
        size_t head = 0; // no live entry before this position
        int live = 0;
    };

    bool accepts(const TblCacheEntry &entry) const { return &entry.columns() == m_columns; }
    static void stage(Staged &staged, TblCacheEntry &&entry);
    static TblCacheEntry *find(Staged &staged, TextId key);
    static std::optional<TblCacheEntry> take(Staged &staged, TextId key);
    static std::optional<TblCacheEntry> takeFirst(Staged &staged);
    std::vector<TblCacheEntry> drain(Staged &staged);
    static void reset(Staged &staged);

    // Applying the cache only notes which keys came and went; the worker folds the notes
    // into the remembered numbers on its next staging or look-up, off the GUI thread.
    struct KeyNote
    {
        TextId key;
        qint32 number; // -1: forget the key
    };
    void settle() const;

    const GridColumnSet *m_columns;
    Staged m_updates;
    Staged m_inserts;
    mutable QHash<TextId, qint32> m_remembered;
    mutable std::vector<KeyNote> m_keyNotes;
    // What an apply leaves behind (replaced cell values, emptied indexes), freed by the
    // worker on its next staging so the GUI thread does not spend time freeing memory.
    mutable std::vector<std::vector<TblCacheEntry>> m_spentEntries;
    mutable std::vector<Staged> m_spentStages;
    std::set<int> m_deletedRows;
    std::vector<TextId> m_deletedKeys;
};

} // namespace velmora
