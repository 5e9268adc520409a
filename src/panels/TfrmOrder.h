#pragma once

#include <QWidget>

namespace velmora {

// The floating order window "下单板": a small stay-on-top window of its own that holds the
// fast order window while it floats. It never closes: a close request and a double click on
// its title bar ask for the fast order window to be docked back instead.
class TfrmOrder : public QWidget
{
    Q_OBJECT

public:
    TfrmOrder();

    // Takes the fast order window in, filling the client area.
    void hold(QWidget *content);

signals:
    void dockBackRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace velmora
