/*
 * Implements the key filter that keeps volume and price edits numeric. Install creates one filter
 * per edit, with the edit as its parent.
 */
#include "orders/ui/NumericKeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace velmora {

void NumericKeyFilter::Install(QLineEdit *edit, int kind)
{
    // The edit is the filter's parent, so the filter is deleted together with it.
    edit->installEventFilter(new NumericKeyFilter(kind, edit));
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Non-printable keys and Ctrl/Alt combinations pass unfiltered, which keeps backspace, arrows
    // and shortcuts working.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    for (const QChar c : text) {
        const bool accepted =
            c.isDigit() || c == QLatin1Char('-') || (m_kind == 2 && c == QLatin1Char('.'));
        // One rejected character swallows the whole key press; returning true keeps it from
        // reaching the edit.
        if (!accepted)
            return true;
    }
    return false;
}

} // namespace velmora
