/*
 * Builds the batch order book, whose price, limit, formatting and status services come from the
 * instrument store, the library wrapper and the main window's event line, then makes the batch
 * window over that book and docks it in the main window. The engine's hand-overs and the record
 * hooks change the book directly and then post a redraw. The redraw runs in the window's thread as
 * a queued call, and the call returns early if the window is already gone.
 */
#include "app/BatchWiring.h"

#include "config/Settings.h"
#include "forms/TfrmMain.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "orders/TOrderItem.h"
#include "orders/ui/TfrmBatchOrderProcess.h"
#include "records/RecordHooks.h"

#include <QPointer>

namespace velmora {

BatchWiring::BatchWiring(TfrmMain &window, TThostControl &control, RequestRoad &road,
                         Settings &settings, Prompter &prompter, QObject *parent)
    : QObject(parent)
{
    // Each service is a lambda. The limit-price lambdas capture the library wrapper by pointer, so
    // the wrapper has to outlive the book.
    BatchOrderBook::Services services;
    TThostControl *library = &control;
    services.priceTick = [](const QString &instrument) {
        return TEleInstrument::instance().PriceTick(instrument);
    };
    services.upperLimit = [library](const QString &instrument) {
        return library->getUpperLimitPrice(instrument);
    };
    services.lowerLimit = [library](const QString &instrument) {
        return library->getLowerLimitPrice(instrument);
    };
    services.formatPrice = [](const QString &instrument, double price) {
        return TEleInstrument::instance().FormatInstrumentPrice(instrument, price);
    };
    // The event line is copied into the lambda, and every status text is passed with both of its
    // flags set to true.
    services.status = [line = window.eventLine()](const QString &text) { line(text, true, true); };
    m_book = std::make_unique<BatchOrderBook>(road, std::move(services));

    m_window = new TfrmBatchOrderProcess(*m_book, prompter,
                                         settings.listStyles.style(ListStyles::OrderProcess));
    m_window->DockBatchWindow(window.batchProcessPlace());
}

BatchWiring::~BatchWiring() = default;

void BatchWiring::postRedraw(bool refresh)
{
    // The QPointer lets the queued call see whether the window was deleted after posting and
    // before running; the raw m_window alone could not tell.
    QPointer<TfrmBatchOrderProcess> target = m_window;
    QMetaObject::invokeMethod(
        m_window,
        [target, refresh] {
            if (!target)
                return;
            // Only the record hooks' refresh asks for a full RefreshBatch; clearing and tracking
            // only re-show the rows.
            if (refresh)
                target->RefreshBatch();
            else
                target->ShowRows();
        },
        Qt::QueuedConnection);
}

void BatchWiring::clearBatch()
{
    m_book->ClearBatch();
    postRedraw(false);
}

void BatchWiring::trackBatchOrder(const TOrderItem &item)
{
    m_book->TrackBatchOrder(item);
    postRedraw(false);
}

void BatchWiring::hookInto(RecordHooks &hooks)
{
    BatchOrderBook *book = m_book.get();
    hooks.batchWindowInUse = [book] { return book->InUse(); };
    hooks.batchWindowOrder = [book](const QString &key, const CThostFtdcOrderField &order,
                                    bool firstRealStatus) {
        book->StageBatchOrder(key, order, firstRealStatus);
    };
    // Captures this, so the hooks must not be called after this object is destroyed.
    hooks.batchWindowRefresh = [this] { postRedraw(true); };
}

} // namespace velmora
