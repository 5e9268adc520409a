/*
 * Builds the stepper's two stacked arrow buttons and the step that rewrites the associated edit's
 * number. The buttons and outside callers both go through Step, which reads, moves, clamps and
 * writes back the value, and then emits clicked.
 */
#include "orders/ui/FloatStepper.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

FloatStepper::FloatStepper(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        // Holding a button starts repeating after 700 ms and then clicks every 10 ms.
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(700);
        button->setAutoRepeatInterval(10);
        button->setFixedSize(16, 11);
        // NoFocus keeps the keyboard focus in the edit box while the arrows are clicked.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(0); });
}

void FloatStepper::Step(int direction)
{
    // With no edit, or one already destroyed (which QPointer nulls), nothing changes and no signal
    // is emitted.
    if (!m_associate)
        return;
    bool ok = false;
    double value = m_associate->text().trimmed().toDouble(&ok);
    // Empty or unparsable text counts as 0 before stepping.
    if (!ok)
        value = 0;
    if (direction == 1) {
        // With min 1, max 999 and increment 1: text -5 goes up to 1, text 3 goes to 4, and text
        // 999 stays 999.
        value = value < m_min ? m_min : value + m_increment;
        if (value > m_max)
            value = m_max;
    } else {
        value -= m_increment;
        if (value < m_min)
            value = m_min;
    }
    // The 'g' format with 15 significant digits drops trailing zeros and binary noise, so 0.1+0.2
    // is written as 0.3.
    m_associate->setText(QString::number(value, 'g', 15));
    m_associate->setFocus();
    emit clicked(direction);
}

} // namespace velmora
