#pragma once

#include <QWidget>

namespace velmora {

// The offline warning: borderless, above every other window, centred on the screen. The main
// window keeps at most one and frees it when the system is online again.
class FrmDisConnect : public QWidget
{
    Q_OBJECT

public:
    explicit FrmDisConnect(QWidget *parent = nullptr);

    // Centres the window on the screen of `reference` (the primary screen without one).
    void centreOnScreen(const QWidget *reference = nullptr);
};

} // namespace velmora
