/*
 * Hosts one tree in a Qt::Popup frame shared by several line edits. attach() gives each box an
 * arrow action. open() places the pop-up under the chosen box and remembers that box. A click on a
 * selected node copies its text into the remembered box, hides the pop-up and runs every change
 * handler registered for that box.
 */
#include "controls/InstrumentPicker.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

InstrumentPicker::InstrumentPicker(QTreeWidget *tree, QObject *parent)
    : QObject(parent), m_tree(tree), m_popup(new QFrame(nullptr, Qt::Popup))
{
    m_popup->setObjectName(QStringLiteral("pnlInstrumentPicker"));
    m_popup->setFrameShape(QFrame::Box);
    // Closing the pop-up only hides it, so the same tree can be shown again.
    m_popup->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_tree->setParent(m_popup);
    layout->addWidget(m_tree);
    m_tree->show();
    connect(m_tree, &QTreeWidget::itemClicked, this, &InstrumentPicker::nodeClicked);
    // The pop-up has no parent widget: it goes with the picker.
    connect(this, &QObject::destroyed, m_popup, [popup = m_popup] { delete popup; });
}

void InstrumentPicker::attach(QLineEdit *box, std::function<void()> changed)
{
    // A box attached twice gets two arrows, and both of its handlers run after a pick.
    m_boxes.append({box, std::move(changed)});
    QAction *arrow = box->addAction(box->style()->standardIcon(QStyle::SP_ArrowDown),
                                    QLineEdit::TrailingPosition);
    arrow->setObjectName(QStringLiteral("actPickInstrument"));
    arrow->setToolTip(QStringLiteral("合约"));
    connect(arrow, &QAction::triggered, this, [this, box] { open(box); });
}

bool InstrumentPicker::isOpen() const
{
    return m_popup->isVisible();
}

void InstrumentPicker::open(QLineEdit *box)
{
    if (!box)
        return;
    // Cleared so that no node stays selected from an earlier opening.
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    m_box = box;
    const QPoint below = box->mapToGlobal(QPoint(0, box->height()));
    // The pop-up is at least 180 pixels wide and 320 high. It flips above the box when it would
    // pass the screen's bottom, and it is pulled left at the right edge.
    QSize size(std::max(box->width(), 180), 320);
    QRect place(below, size);
    if (const QScreen *screen = box->screen()) {
        const QRect available = screen->availableGeometry();
        if (place.bottom() > available.bottom())
            place.moveBottom(box->mapToGlobal(QPoint(0, 0)).y() - 1);
        if (place.right() > available.right())
            place.moveRight(available.right());
    }
    m_popup->setGeometry(place);
    m_popup->show();
    m_tree->setFocus();
}

void InstrumentPicker::nodeClicked(QTreeWidgetItem *item)
{
    // Only a selected node is taken. A box destroyed since opening leaves m_box null, and the
    // click is then ignored.
    if (!m_box || !item || !item->isSelected())
        return;
    QLineEdit *box = m_box;
    box->setText(item->text(0));
    m_popup->hide();
    box->setFocus();
    box->setCursorPosition(box->text().size());
    for (const Box &entry : m_boxes) {
        if (entry.box == box && entry.changed)
            entry.changed();
    }
}

} // namespace velmora
