#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace velmora {

// An up/down stepper for the decimal number of an associated edit box. A press in the upper
// half steps up, in the lower half down; held for 70 ticks of 10 ms it repeats one step per
// tick until the button is released or the pointer moves into the other half.
class TFloatUpDown : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickMs = 10;
    static constexpr int RepeatAfterTicks = 70;

    explicit TFloatUpDown(QWidget *parent = nullptr);

    void setAssociate(QLineEdit *edit) { m_associate = edit; }
    QLineEdit *associate() const { return m_associate; }
    void setMin(double min) { m_min = min; }
    void setMax(double max) { m_max = max; }
    void setIncrement(double increment) { m_increment = increment; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    double increment() const { return m_increment; }

    // One step as if the upper (1) or lower (0) half was clicked; nothing without an
    // associate. Up from below Min gives Min, else adds Increment up to Max; down subtracts
    // Increment down to Min (no upper clamp on the way down). An unreadable text counts as 0.
    void Step(int direction);

    bool pressed() const { return m_pressed; }
    // One tick of a held press (the hold timer calls it).
    void holdTick();

    QSize sizeHint() const override { return {16, 22}; }

signals:
    // After every step; 1 up, 0 down.
    void clicked(int direction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void endPress();

    QPointer<QLineEdit> m_associate;
    QTimer *m_hold;
    double m_min = -999;
    double m_max = 999;
    double m_increment = 1;
    bool m_pressed = false;
    int m_direction = 0;
    int m_ticks = 0;
};

} // namespace velmora
