/*
 * Collects instrument records between the instrument list's begin and end updates, then adds them
 * to the grid in one call. fillInstrumentPicker later reads the grid back into the picker.
 */
#include "app/InstrumentListConsumer.h"

#include "gateway/EnvelopeReader.h"
#include "market/InstrumentGrid.h"
#include "market/grid/RecordTableModel.h"

namespace velmora {

InstrumentListConsumer::InstrumentListConsumer(RecordTableModel &grid, AddToPicker addToPicker)
    : m_grid(grid), m_addToPicker(std::move(addToPicker))
{}

void InstrumentListConsumer::beginUpdate(GridSelector grid)
{
    // Updates for other grids are ignored. A begin for this grid drops anything staged by an
    // earlier update that never ended.
    if (grid == GridSelector::InstrumentList)
        m_staged.clear();
}

void InstrumentListConsumer::takeInstrument(const DeliveryItem &delivery)
{
    if (const auto *record = EnvelopeReader::record<CThostFtdcInstrumentField>(delivery.envelope))
        m_staged.push_back(*record);
}

void InstrumentListConsumer::endUpdate(GridSelector grid)
{
    if (grid != GridSelector::InstrumentList)
        return;
    QList<const CThostFtdcInstrumentField *> records;
    // The pointers into m_staged stay valid because nothing is pushed until the vector is cleared
    // after AddInstruments returns.
    records.reserve(qsizetype(m_staged.size()));
    for (const CThostFtdcInstrumentField &record : m_staged)
        records.append(&record);
    InstrumentGrid::AddInstruments(m_grid, records);
    m_staged.clear();
}

void InstrumentListConsumer::fillInstrumentPicker()
{
    const int productColumn = m_grid.columnOf(u"colHeYueProductID");
    const int codeColumn = m_grid.columnOf(u"colHeYueInstrument");
    // Reads the grid rather than the staged copies, so it works after endUpdate has cleared them
    // and keeps the grid's row order.
    for (int row = 0; row < m_grid.rowCount(); ++row)
        m_addToPicker(m_grid.cell(row, productColumn).toString(),
                      m_grid.cell(row, codeColumn).toString());
}

} // namespace velmora
