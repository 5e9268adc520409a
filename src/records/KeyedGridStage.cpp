/*
 * Stages one batch of keyed row changes in a TblCache and records which existing model rows the
 * batch removes, so hasRow answers as if every change were already in the grid.
 */
#include "records/KeyedGridStage.h"

#include "market/grid/RecordTableModel.h"

namespace velmora {

KeyedGridStage::KeyedGridStage(GridId grid) : m_cache(GridCatalog::columns(grid)) {}

bool KeyedGridStage::hasRow(const QString &key)
{
    if (m_cache.StagedInsert(key) != nullptr)
        return true;
    // A model row counts until this batch removes it; a removed key that is inserted again is
    // caught above.
    return m_model != nullptr && m_model->rowOfKey(key) >= 0 && !m_removedRows.contains(key);
}

void KeyedGridStage::insert(TblCacheEntry entry)
{
    m_cache.StageInsert(std::move(entry));
}

void KeyedGridStage::update(TblCacheEntry entry)
{
    // An update to a staged insertion is staged as that insertion, since the model has no row to
    // update.
    if (m_cache.StagedInsert(entry.keyId()) != nullptr)
        m_cache.StageInsert(std::move(entry));
    else
        m_cache.StageUpdate(std::move(entry));
}

void KeyedGridStage::remove(const QString &key)
{
    if (!hasRow(key))
        return;
    m_cache.StageDelete(key);
    if (m_model != nullptr && m_model->rowOfKey(key) >= 0)
        m_removedRows.insert(key);
}

void KeyedGridStage::apply()
{
    // Without a bound model, the batch is discarded.
    if (m_model != nullptr)
        m_cache.ApplyTo(*m_model);
    else
        m_cache.Clear();
    m_removedRows.clear();
}

} // namespace velmora
