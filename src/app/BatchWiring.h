#pragma once

#include "orders/BatchOrderBook.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmora {

class Prompter;
class RequestRoad;
class TThostControl;
class TfrmBatchOrderProcess;
class TfrmMain;
struct TOrderItem;
struct RecordHooks;
struct Settings;

// The batch order window in the running terminal: docked as "挂单处理", fed by the order
// engine (each submission's orders) and the orders store (their records), sending its cancels
// and re-entries along the request road. A child of the main window.
class BatchWiring : public QObject
{
public:
    BatchWiring(TfrmMain &window, TThostControl &control, RequestRoad &road, Settings &settings,
                Prompter &prompter, QObject *parent);
    ~BatchWiring() override;

    // The engine's hand-over: emptied at the start of every send; each tracked order. Any
    // thread.
    void clearBatch();
    void trackBatchOrder(const TOrderItem &item);
    void hookInto(RecordHooks &hooks);
    TfrmBatchOrderProcess *batchWindow() const { return m_window; }

private:
    // Redraws on the GUI thread, whichever thread asks.
    void postRedraw(bool refresh);

    std::unique_ptr<BatchOrderBook> m_book;
    TfrmBatchOrderProcess *m_window = nullptr;
};

} // namespace velmora
