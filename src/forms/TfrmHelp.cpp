/*
 * Shows the guide's Markdown pages in a QTextBrowser, starting at the given local contents file.
 * The back, contents and close buttons are wired straight to the browser's history and to the
 * dialog.
 */
#include "forms/TfrmHelp.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velmora {

TfrmHelp::TfrmHelp(const QUrl &index, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("使用帮助"));
    resize(800, 600);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("tbHelp"));
    m_browser->setAccessibleName(QStringLiteral("使用帮助"));
    // pages link each other by relative names; only web addresses leave the terminal
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    // Relative names in the pages resolve against the folder of the contents file.
    m_browser->setSearchPaths({QFileInfo(index.toLocalFile()).absolutePath()});
    // The resource type is given explicitly, so the file loads as Markdown whatever its extension.
    m_browser->setSource(index, QTextDocument::MarkdownResource);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        return b;
    };
    m_back = button("btnBack", QStringLiteral("后退"));
    QPushButton *home = button("btnContents", QStringLiteral("目录"));
    QPushButton *close = button("btnClose", QStringLiteral("关闭"));
    // Disabled until the browser has history; backwardAvailable then keeps it in step.
    m_back->setEnabled(false);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(home, &QPushButton::clicked, m_browser, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(home);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
}

void TfrmHelp::showGuide()
{
    // raise() and activateWindow() bring an already open window to the front rather than only
    // showing it.
    show();
    raise();
    activateWindow();
}

} // namespace velmora
