#pragma once

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

// The instrument picker: the tree of products and instruments that drops down under the
// instrument boxes of the order panels. A box opens it with its arrow; a click on a node
// writes the node's text (a product or an instrument code) into that box, closes the tree and
// runs the box's change handling.
class InstrumentPicker : public QObject
{
    Q_OBJECT

public:
    // Takes the tree into a pop-up of its own; `parent` owns the picker.
    InstrumentPicker(QTreeWidget *tree, QObject *parent);

    // Makes the tree the drop-down of `box`; `changed` runs after a node was taken into it.
    void attach(QLineEdit *box, std::function<void()> changed);
    // Drops the tree down under a box (its arrow does the same).
    void open(QLineEdit *box);
    bool isOpen() const;
    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *lastBox() const { return m_box; }

private:
    struct Box
    {
        QPointer<QLineEdit> box;
        std::function<void()> changed;
    };

    void nodeClicked(QTreeWidgetItem *item);

    QTreeWidget *m_tree;
    QFrame *m_popup;
    QList<Box> m_boxes;
    QPointer<QLineEdit> m_box;
};

} // namespace velmora
