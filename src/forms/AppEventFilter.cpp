/*
 * Filters events for the whole program to handle keys, the quote grid's wheel and user activity.
 * Keys seen at a window go through the activity hook and then through up to three handlers in
 * order. The wheel over the quote grid moves the grid by one row, using nextTopRow on the
 * row-based scroll bar.
 */
#include "forms/AppEventFilter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

namespace velmora {

AppEventFilter::AppEventFilter(QObject *parent) : QObject(parent) {}

void AppEventFilter::setQuoteView(QTableView *view)
{
    m_quoteView = view;
    // Per-item scrolling makes the scroll bar's value a row index, which nextTopRow and
    // handleWheel rely on.
    if (view)
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

int AppEventFilter::nextTopRow(int topRow, int rowCount, int visibleRows, int wheelDelta)
{
    int next = topRow;
    if (wheelDelta > 0)
        --next;
    else if (wheelDelta < 0)
        ++next;
    // For example, topRow 12 with rowCount 20, visibleRows 8 and a negative delta gives 13, which
    // is clamped to last 12. With fewer rows than fit, last is 0.
    const int last = std::max(0, rowCount - std::max(0, visibleRows));
    return std::clamp(next, 0, last);
}

bool AppEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys reach a window first and then travel from the focused control up to the
        // window's widget; taking them at the window sees each key once, before any control.
        if (watched->isWindowType())
            return handleKey(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::Wheel:
        // The wheel is handled for any watched object, and handleWheel decides by pointer
        // position.
        return handleWheel(static_cast<QWheelEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        // Mouse presses count as activity but pass through unconsumed.
        if (m_activity)
            m_activity();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool AppEventFilter::handleKey(QKeyEvent *event)
{
    if (m_activity)
        m_activity();
    // The first handler that returns true stops the chain, and the key reaches no control.
    if (m_orderPanelKeys && m_orderPanelKeys(event))
        return true;
    if (m_fastOrderKeys && m_fastOrderKeys(event))
        return true;
    if (m_hotKeys && m_hotKeys(event))
        return true;
    return false;
}

bool AppEventFilter::handleWheel(QWheelEvent *event)
{
    QTableView *view = m_quoteView.data();
    if (!view || !view->isVisible() || !view->model())
        return false;
    const QRect screenRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    if (!screenRect.contains(event->globalPosition().toPoint()))
        return false;
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel gives a zero y delta and is left to Qt.
    if (delta == 0)
        return false;

    // The height is kept at least 1 so the division cannot be by zero. The integer division counts
    // only fully shown rows.
    const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
    const int visibleRows = view->viewport()->height() / rowHeight;
    QScrollBar *bar = view->verticalScrollBar();
    const int top = nextTopRow(bar->value(), view->model()->rowCount(), visibleRows, delta);
    // The scroll bar may allow fewer positions than the model's rows, so the top row is kept
    // within its maximum.
    bar->setValue(std::min(top, bar->maximum()));
    // Consuming the event stops the view from also scrolling by its own step.
    event->accept();
    return true;
}

} // namespace velmora
