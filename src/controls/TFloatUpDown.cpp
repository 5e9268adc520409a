/*
 * Implements the stepper: a press takes its direction from the half it lands in, steps once at
 * once and starts a 10 ms hold timer whose ticks repeat the step once the press has lasted past 70
 * ticks. m_pressed, m_direction and m_ticks hold the press; endPress clears it and stops the
 * timer, on release or when the pointer crosses into the other half. The value lives only in the
 * associate's text, which Step reads and writes.
 */
#include "controls/TFloatUpDown.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>
#include <QTimer>

#include <tuple>

namespace velmora {

TFloatUpDown::TFloatUpDown(QWidget *parent) : QWidget(parent), m_hold(new QTimer(this))
{
    // With no focus of its own, clicks leave the associate focused.
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(16);
    m_hold->setInterval(TickMs);
    connect(m_hold, &QTimer::timeout, this, &TFloatUpDown::holdTick);
}

void TFloatUpDown::Step(int direction)
{
    if (!m_associate)
        return;
    bool ok = false;
    double value = m_associate->text().trimmed().toDouble(&ok);
    if (!ok)
        value = 0;
    if (direction == 1) {
        // With Min -999 and Increment 1, "-1200" steps up to -999, and "998.5" to 999.5, clamped
        // to 999.
        value = value < m_min ? m_min : value + m_increment;
        if (value > m_max)
            value = m_max;
    } else {
        value -= m_increment;
        if (value < m_min)
            value = m_min;
    }
    // 15 significant digits hide binary noise, so 0.1 + 0.2 is written "0.3".
    m_associate->setText(QString::number(value, 'g', 15));
    m_associate->setFocus();
    emit clicked(direction);
}

void TFloatUpDown::holdTick()
{
    if (!m_pressed) {
        m_hold->stop();
        return;
    }
    // The first 70 ticks (about 700 ms) only count; from the 71st, each tick steps, about 100
    // steps a second.
    if (++m_ticks > RepeatAfterTicks)
        Step(m_direction);
}

void TFloatUpDown::endPress()
{
    m_pressed = false;
    m_hold->stop();
    update();
}

void TFloatUpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed)
        return;
    // The middle line counts as upper: at height 22, y up to 11 steps up.
    m_direction = event->position().y() <= height() / 2.0 ? 1 : 0;
    m_pressed = true;
    m_ticks = 0;
    update();
    Step(m_direction);
    if (m_pressed) // a step's handler may have ended it
        m_hold->start();
}

void TFloatUpDown::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const bool upperHalf = event->position().y() <= height() / 2.0;
    // Leaving sideways keeps the press; moving back into the first half does not restart it.
    if (upperHalf != (m_direction == 1))
        endPress();
}

void TFloatUpDown::mouseReleaseEvent(QMouseEvent *)
{
    if (m_pressed)
        endPress();
}

void TFloatUpDown::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    // The arrows over the whole height, split at the middle.
    const QRect up(0, 0, width(), height() / 2);
    // The lower part takes the odd pixel: at height 23 it is 12 high and the upper 11.
    const QRect down(0, height() / 2, width(), height() - height() / 2);
    for (const auto &[area, arrow, direction] :
         {std::tuple{up, QStyle::PE_IndicatorSpinUp, 1},
          std::tuple{down, QStyle::PE_IndicatorSpinDown, 0}}) {
        QStyleOption part;
        part.initFrom(this);
        part.rect = area;
        if (m_pressed && m_direction == direction)
            part.state |= QStyle::State_Sunken;
        painter.drawPrimitive(QStyle::PE_PanelButtonBevel, part);
        // The arrow is drawn inset within its bevel.
        part.rect = area.adjusted(3, 2, -3, -2);
        painter.drawPrimitive(arrow, part);
    }
}

} // namespace velmora
