/*
 * Event filter on a table view's viewport. It answers each press with an immediate synthetic press
 * and release, and swallows the operator's later real release of that button. It also passes left
 * double clicks on a cell to a callback.
 */
#include "forms/GridMouseRules.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTableView>

namespace velmora {

GridMouseRules::GridMouseRules(QTableView *view, DoubleClick onLeftDoubleClick)
    : QObject(view), m_view(view), m_viewport(view->viewport()),
      m_doubleClick(std::move(onLeftDoubleClick))
{
    view->viewport()->installEventFilter(this);
}

bool GridMouseRules::eventFilter(QObject *watched, QEvent *event)
{
    // m_synthesizing lets the two synthetic events sent below reach the viewport without being
    // filtered again.
    if (!m_viewport || watched != m_viewport || m_synthesizing)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The viewport starts under the header row: every press here is below it.
        auto *press = static_cast<QMouseEvent *>(event);
        m_synthesizing = true;
        QMouseEvent copy(QEvent::MouseButtonPress, press->position(), press->scenePosition(),
                         press->globalPosition(), press->button(), press->buttons(),
                         press->modifiers());
        QCoreApplication::sendEvent(watched, &copy);
        QMouseEvent release(QEvent::MouseButtonRelease, press->position(), press->scenePosition(),
                            press->globalPosition(), press->button(),
                            press->buttons() & ~press->button(), press->modifiers());
        QCoreApplication::sendEvent(watched, &release);
        m_synthesizing = false;
        // The original press is consumed, and its real release will be dropped when it arrives.
        m_swallowRelease |= press->button();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *release = static_cast<QMouseEvent *>(event);
        if (m_swallowRelease & release->button()) {
            m_swallowRelease &= ~release->button();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto *click = static_cast<QMouseEvent *>(event);
        // Other buttons, and double clicks off any row, reach the view untouched.
        if (click->button() == Qt::LeftButton && m_doubleClick && m_view) {
            const QModelIndex index = m_view->indexAt(click->position().toPoint());
            if (index.isValid())
                m_doubleClick(index, click->modifiers());
        }
        // The double click is still passed on to the view after the callback.
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
