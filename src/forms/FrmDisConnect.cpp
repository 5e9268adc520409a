/*
 * Builds the offline warning window from two centred labels on a pale, framed background, and
 * places it in the middle of a screen's available area.
 */
#include "forms/FrmDisConnect.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace velmora {

FrmDisConnect::FrmDisConnect(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmDisConnect"));
    // Showing the warning leaves keyboard focus with the window the operator is using.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Borderless: draw a frame of its own.
    setAttribute(Qt::WA_StyledBackground);
    // Qt style sheets match a class inside a namespace with "--" in place of "::".
    setStyleSheet(QStringLiteral(
        "velmora--FrmDisConnect { background: #ffffe1; border: 1px solid #808080; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(10);
    auto *first = new QLabel(QStringLiteral("网络已经中断,正在进行重连......."), this);
    first->setObjectName(QStringLiteral("lblDisconnect1"));
    QFont font = first->font();
    font.setBold(true);
    font.setPixelSize(14);
    first->setFont(font);
    first->setStyleSheet(QStringLiteral("color: #c00000"));
    auto *second = new QLabel(QStringLiteral("请检查网络并修复.或退出登录并选择其它服务器."), this);
    second->setObjectName(QStringLiteral("lblDisconnect2"));
    layout->addWidget(first, 0, Qt::AlignHCenter);
    layout->addWidget(second, 0, Qt::AlignHCenter);
    // Sizes the window to fit its labels now, so centreOnScreen works with the final geometry.
    adjustSize();
}

void FrmDisConnect::centreOnScreen(const QWidget *reference)
{
    QScreen *screen = reference ? reference->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the window is left where it is.
    if (!screen)
        return;
    QRect frame = geometry();
    // The available geometry leaves out taskbars and docks.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace velmora
