/*
 * Stages one grid's row inserts, updates and deletions on a worker thread, then replays them into
 * a RecordTableModel as a few batch calls. Inserts and updates each sit in a Staged list. The list
 * keeps entries in first-staging order with a key-to-position hash, and taking an entry leaves an
 * empty slot instead of shifting the rest. ApplyTo runs on the GUI thread: it only records key
 * changes as notes and parks drained memory. The staging and look-up methods start with settle(),
 * which frees that memory and folds the notes into the remembered keys on the caller's thread.
 */
#include "market/grid/TblCache.h"

#include "market/grid/RecordTableModel.h"

#include <QThread>
#include <QtDebug>

#include <utility>

namespace velmora {

TblCache::TblCache(const GridColumnSet &columns) : m_columns(&columns) {}

TblCacheEntry TblCache::MakeEntry(const QString &key, int row) const
{
    return TblCacheEntry(*m_columns, key, row);
}

TblCacheEntry TblCache::MakeEntry(TextId key, int row) const
{
    return TblCacheEntry(*m_columns, key, row);
}

namespace {

// A key for a look-up: the number of a text already held (None when the text never was one).
TextId heldKey(const QString &key)
{
    return TextPool::instance().find(key);
}

} // namespace

// A keyed entry whose key is already staged merges in place, keeping its first position and
// leaving live unchanged; entries without a key are never indexed, so each is appended separately.
void TblCache::stage(Staged &staged, TblCacheEntry &&entry)
{
    if (entry.hasKey()) {
        if (TblCacheEntry *old = find(staged, entry.keyId())) {
            old->mergeFrom(std::move(entry));
            return;
        }
        staged.index.insert(entry.keyId(), staged.order.size());
    }
    staged.order.emplace_back(std::move(entry));
    ++staged.live;
}

TblCacheEntry *TblCache::find(Staged &staged, TextId key)
{
    const auto it = staged.index.constFind(key);
    if (it == staged.index.constEnd())
        return nullptr;
    std::optional<TblCacheEntry> &slot = staged.order[*it];
    return slot ? &*slot : nullptr;
}

std::optional<TblCacheEntry> TblCache::take(Staged &staged, TextId key)
{
    const auto it = staged.index.constFind(key);
    if (it == staged.index.constEnd())
        return std::nullopt;
    std::optional<TblCacheEntry> taken = std::move(staged.order[*it]);
    staged.order[*it].reset();
    staged.index.erase(it);
    if (taken)
        --staged.live;
    // Once no live entry is left the whole list is reset, dropping holes and head. Example: order
    // A, B, C; take B leaves A, hole, C with live 2; takeFirst returns A and sets head to 1; the
    // next call skips the hole, returns C, live reaches 0 and the list resets.
    if (staged.live == 0)
        reset(staged);
    return taken;
}

std::optional<TblCacheEntry> TblCache::takeFirst(Staged &staged)
{
    while (staged.head < staged.order.size() && !staged.order[staged.head])
        ++staged.head;
    if (staged.head >= staged.order.size())
        return std::nullopt;
    TblCacheEntry taken = std::move(*staged.order[staged.head]);
    staged.order[staged.head].reset();
    ++staged.head;
    if (taken.hasKey())
        staged.index.remove(taken.keyId());
    --staged.live;
    if (staged.live == 0)
        reset(staged);
    return taken;
}

std::vector<TblCacheEntry> TblCache::drain(Staged &staged)
{
    // The stage is swapped for an empty one first so new staging starts clean; the old vector and
    // hash are parked in m_spentStages rather than destroyed, since this runs inside ApplyTo on
    // the GUI thread and settle() frees them later.
    Staged taken = std::exchange(staged, Staged());
    std::vector<TblCacheEntry> entries;
    entries.reserve(size_t(taken.live));
    for (size_t i = taken.head; i < taken.order.size(); ++i) {
        if (taken.order[i])
            entries.push_back(std::move(*taken.order[i]));
    }
    m_spentStages.push_back(std::move(taken));
    return entries;
}

void TblCache::reset(Staged &staged)
{
    staged.order.clear();
    staged.index.clear();
    staged.head = 0;
    staged.live = 0;
}

bool TblCache::StageUpdate(TblCacheEntry entry)
{
    settle();
    if (!accepts(entry))
        return false;
    if (entry.hasKey()) {
        if (TblCacheEntry *insert = find(m_inserts, entry.keyId())) {
            insert->mergeFrom(std::move(entry));
            return true;
        }
    }
    stage(m_updates, std::move(entry));
    return true;
}

TblCacheEntry *TblCache::StagedUpdate(const QString &key)
{
    return find(m_updates, heldKey(key));
}

TblCacheEntry *TblCache::StagedUpdate(TextId key)
{
    return find(m_updates, key);
}

std::optional<TblCacheEntry> TblCache::TakeUpdate(const QString &key)
{
    return take(m_updates, heldKey(key));
}

std::optional<TblCacheEntry> TblCache::TakeUpdate()
{
    return takeFirst(m_updates);
}

bool TblCache::StageInsert(TblCacheEntry entry)
{
    settle();
    if (!accepts(entry))
        return false;
    stage(m_inserts, std::move(entry));
    return true;
}

TblCacheEntry *TblCache::StagedInsert(const QString &key)
{
    return find(m_inserts, heldKey(key));
}

TblCacheEntry *TblCache::StagedInsert(TextId key)
{
    return find(m_inserts, key);
}

std::optional<TblCacheEntry> TblCache::TakeInsert(const QString &key)
{
    return take(m_inserts, heldKey(key));
}

std::optional<TblCacheEntry> TblCache::TakeInsert()
{
    return takeFirst(m_inserts);
}

void TblCache::settle() const
{
    m_spentEntries.clear();
    m_spentStages.clear();
    // Notes are folded in the order ApplyTo wrote them: a removal note drops the key, an insert
    // note only sets a key not yet remembered. Removals are noted before inserts, so a key removed
    // and inserted again in one apply ends up with its new row.
    for (KeyNote &note : m_keyNotes) {
        if (note.number < 0)
            m_remembered.remove(note.key);
        else if (!m_remembered.contains(note.key))
            m_remembered.insert(note.key, note.number);
    }
    m_keyNotes.clear();
}

void TblCache::RememberKey(const QString &key, qint32 number)
{
    settle();
    const TextId id = TextPool::instance().intern(key);
    if (!m_remembered.contains(id))
        m_remembered.insert(id, number);
}

qint32 TblCache::RecallKey(const QString &key) const
{
    return RecallKey(heldKey(key));
}

qint32 TblCache::RecallKey(TextId key) const
{
    settle();
    return m_remembered.value(key, -1);
}

void TblCache::ForgetKey(const QString &key)
{
    settle();
    m_remembered.remove(heldKey(key));
}

void TblCache::MarkRowDeleted(int row)
{
    settle();
    if (row >= 0)
        m_deletedRows.insert(row);
}

int TblCache::TakeHighestDeletedRow()
{
    if (m_deletedRows.empty())
        return -1;
    const auto last = std::prev(m_deletedRows.end());
    const int row = *last;
    m_deletedRows.erase(last);
    return row;
}

void TblCache::StageDelete(const QString &key)
{
    if (!key.isEmpty())
        StageDelete(TextPool::instance().intern(key));
}

void TblCache::StageDelete(TextId key)
{
    settle();
    if (key == TextPool::Empty || key == TextPool::None)
        return;
    // The key is still queued after its staged entries are dropped, so a row the model already has
    // for it is removed too.
    take(m_inserts, key);
    take(m_updates, key);
    m_deletedKeys.push_back(key);
}

bool TblCache::IsEmpty() const
{
    return m_updates.live == 0 && m_inserts.live == 0 && m_deletedRows.empty() &&
           m_deletedKeys.empty();
}

void TblCache::Clear()
{
    settle();
    reset(m_updates);
    reset(m_inserts);
    m_deletedRows.clear();
    m_deletedKeys.clear();
}

bool TblCache::ApplyTo(RecordTableModel &model)
{
    if (QThread::currentThread() != model.thread()) {
        qWarning("TblCache::ApplyTo called outside the model's thread; nothing applied");
        return false;
    }
    if (&model.columnSet() != m_columns) {
        qWarning("TblCache::ApplyTo given the model of another grid; nothing applied");
        return false;
    }

    // Updates run before removals so an entry found by its row number still names the row it
    // meant; the drained vector stays in m_spentEntries so the replaced values the model leaves in
    // it are freed by the worker.
    if (m_updates.live > 0) {
        m_spentEntries.push_back(drain(m_updates));
        model.updateRecords(m_spentEntries.back());
    }

    if (!m_deletedRows.empty() || !m_deletedKeys.empty()) {
        std::vector<int> rows(m_deletedRows.begin(), m_deletedRows.end());
        for (TextId key : m_deletedKeys) {
            const int row = model.rowOfKey(key);
            if (row >= 0)
                rows.push_back(row);
            m_keyNotes.push_back({key, -1});
        }
        for (int row : m_deletedRows) {
            // The keys of marked rows are read before removeRecords, while these record indices
            // still name those rows.
            const TextId key = model.keyIdOfRow(row);
            if (key != TextPool::Empty)
                m_keyNotes.push_back({key, -1});
        }
        m_deletedRows.clear();
        m_deletedKeys.clear();
        model.removeRecords(std::move(rows));
    }

    // Inserts come last, so new rows are appended after the removals and the rows reported back
    // are final record indices; each inserted key is noted with its row for the next settle().
    if (m_inserts.live > 0) {
        std::vector<int> rows;
        m_spentEntries.push_back(drain(m_inserts));
        model.insertRecords(m_spentEntries.back(), &rows);
        for (int row : rows) {
            const TextId key = model.keyIdOfRow(row);
            if (key != TextPool::Empty)
                m_keyNotes.push_back({key, row});
        }
    }
    return true;
}

} // namespace velmora
