#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QModelIndex;
class QTableView;

namespace velmora {

// The mouse rules of the quote grid and the position summary: a press below the header is
// released at once, so a click acts on the press and never starts a drag or a range; a left
// double click on a row goes to the quick-order handler (with the modifiers held).
class GridMouseRules : public QObject
{
    Q_OBJECT

public:
    using DoubleClick = std::function<void(const QModelIndex &index, Qt::KeyboardModifiers)>;

    // Installs itself on the view's viewport; a child of the view.
    GridMouseRules(QTableView *view, DoubleClick onLeftDoubleClick);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QTableView> m_view;
    // Compared only: the viewport sends events to the filter while the view is being
    // destroyed, when it can no longer be seen as a QTableView.
    QPointer<QObject> m_viewport;
    DoubleClick m_doubleClick;
    bool m_synthesizing = false;
    // The operator's own release of a press that was already released for him.
    Qt::MouseButtons m_swallowRelease;
};

} // namespace velmora
