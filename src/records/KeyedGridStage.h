#pragma once

#include "market/grid/GridCatalog.h"
#include "market/grid/TblCache.h"

#include <QSet>
#include <QString>

namespace velmora {

class RecordTableModel;

// A grid whose rows are found by key, changed record by record while a batch is drained and
// written once when the batch ends. Records are handled in arrival order as if every change went
// straight into the grid: a row inserted and removed in one batch never appears, a row removed
// and then opened again comes back as a new row, an update of a row staged for insertion goes
// into that insertion.
//
// GUI thread only (it reads the model to know which keys have rows).
class KeyedGridStage
{
public:
    explicit KeyedGridStage(GridId grid);

    void bind(RecordTableModel *model) { m_model = model; }
    RecordTableModel *model() const { return m_model; }

    TblCacheEntry makeEntry(const QString &key) const { return m_cache.MakeEntry(key); }

    // The key has a row, counting this batch's changes so far.
    bool hasRow(const QString &key);
    // A new row; the entry carries every cell it shows.
    void insert(TblCacheEntry entry);
    // New values for the key's row (or for the row staged for insertion).
    void update(TblCacheEntry entry);
    // Removes the key's row; nothing when it has none.
    void remove(const QString &key);

    // Writes the batch into the model (one change per kind) and starts a new batch.
    void apply();

private:
    TblCache m_cache;
    RecordTableModel *m_model = nullptr;
    QSet<QString> m_removedRows; // keys whose model row this batch removes
};

} // namespace velmora
