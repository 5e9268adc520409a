#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace velmora {

// An up/down stepper that steps the decimal number of an associated edit box (the order
// panels' price and volume steppers, the default volume windows). Up from below Min gives Min,
// else adds Increment up to Max; down subtracts Increment down to Min. The new value is
// written in its shortest form and the focus goes to the edit. Holding a button repeats.
class FloatStepper : public QWidget
{
    Q_OBJECT

public:
    explicit FloatStepper(QWidget *parent = nullptr);

    void setAssociate(QLineEdit *edit) { m_associate = edit; }
    QLineEdit *associate() const { return m_associate; }
    void setMin(double min) { m_min = min; }
    void setMax(double max) { m_max = max; }
    void setIncrement(double increment) { m_increment = increment; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    double increment() const { return m_increment; }

    // One step: 1 up, 0 down (the arrow keys of the order panels).
    void Step(int direction);

signals:
    // After every step; 1 up, 0 down.
    void clicked(int direction);

private:
    QPointer<QLineEdit> m_associate;
    QToolButton *m_up;
    QToolButton *m_down;
    double m_min = -999;
    double m_max = 999;
    double m_increment = 1;
};

} // namespace velmora
