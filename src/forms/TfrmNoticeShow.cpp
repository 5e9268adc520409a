/*
 * Builds a stay-on-top notice dialog: a text browser above a centred default button that accepts
 * the dialog. showText() replaces the shown HTML, and centreOn() positions the dialog over a
 * visible widget or the primary screen's free area.
 */
#include "forms/TfrmNoticeShow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velmora {

TfrmNoticeShow::TfrmNoticeShow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmNoticeShow"));
    setWindowTitle(QStringLiteral("系统通知"));
    resize(442, 330);
    m_view = new QTextBrowser(this);
    m_view->setObjectName(QStringLiteral("wbNotice"));
    m_view->setAccessibleName(QStringLiteral("系统通知"));
    m_view->setOpenLinks(false);
    m_view->setOpenExternalLinks(false);
    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setAccessibleName(QStringLiteral("确认"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void TfrmNoticeShow::showText(const QString &html)
{
    m_view->clear();
    m_view->setHtml(html);
}

void TfrmNoticeShow::centreOn(const QWidget *reference)
{
    QRect area;
    if (reference && reference->isVisible())
        area = reference->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no visible reference and no primary screen the area stays empty, and the dialog keeps
    // its current position.
    if (area.isEmpty())
        return;
    QRect frame = geometry();
    // Only the position changes; for example, a 442x330 dialog centred on a 1000x800 area at 0,0
    // moves to 279,235.
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

} // namespace velmora
