#pragma once

#include "gateway/ThostRecords.h"
#include "session/worker/DeliveryConsumers.h"

#include <functional>
#include <vector>

namespace velmora {

class RecordTableModel;

// The session worker's consumer of the instrument reply: the instruments grid ("合约") gets one
// row per instrument in one model change, then the instrument picker is filled from the grid.
class InstrumentListConsumer : public DeliveryConsumers
{
public:
    // Adds one (product, instrument) pair to the picker, in grid order.
    using AddToPicker = std::function<void(const QString &product, const QString &instrument)>;

    InstrumentListConsumer(RecordTableModel &grid, AddToPicker addToPicker);

    void beginUpdate(GridSelector grid) override;
    void endUpdate(GridSelector grid) override;
    void takeInstrument(const DeliveryItem &delivery) override;
    void fillInstrumentPicker() override;

private:
    RecordTableModel &m_grid;
    AddToPicker m_addToPicker;
    // Copies: the worker releases each envelope right after takeInstrument.
    std::vector<CThostFtdcInstrumentField> m_staged;
};

} // namespace velmora
