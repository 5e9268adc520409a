#include "panels/TfrmOrder.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace velmora {

TfrmOrder::TfrmOrder()
    // A top-level window of its own (not the main window's): single border, the system menu
    // with its close button only, always on top.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmOrder"));
    setWindowTitle(QStringLiteral("下单板"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TfrmOrder::hold(QWidget *content)
{
    layout()->addWidget(content);
    content->show();
}

void TfrmOrder::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit dockBackRequested();
}

bool TfrmOrder::event(QEvent *event)
{
    if (event->type() == QEvent::NonClientAreaMouseButtonDblClick) {
        emit dockBackRequested();
        return true;
    }
    return QWidget::event(event);
}

} // namespace velmora
