/*
 * Builds a bare main window from the session context: a read-only table of the active accounts, an
 * optional notice line under it and a welcome text on the status bar. The constructor fills the
 * table once. A one-second timer then calls refresh again and again, and each call rebuilds every
 * row from the context's current active-account list.
 */
#include "app/MainWindowPlaceholder.h"

#include "session/SessionContext.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

MainWindowPlaceholder::MainWindowPlaceholder(SessionContext &context, const QString &systemCaption,
                                             QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("MainWindowPlaceholder"));
    setWindowTitle(systemCaption);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_accounts = new QTableWidget(0, 3, central);
    m_accounts->setObjectName(QStringLiteral("gridAccounts"));
    m_accounts->setHorizontalHeaderLabels(
        {QStringLiteral("账户"), QStringLiteral("姓名"), QStringLiteral("登录状态")});
    m_accounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_accounts->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_accounts, 1);
    // The notice text is read only once, here. The label exists only when that text is non-empty,
    // so a notice that arrives later never shows in this window.
    const QString notice = m_context.noticeText();
    if (!notice.isEmpty()) {
        auto *noticeLabel = new QLabel(QStringLiteral("系统通知：") + notice, central);
        noticeLabel->setObjectName(QStringLiteral("lblNotice"));
        noticeLabel->setWordWrap(true);
        layout->addWidget(noticeLabel);
    }
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("欢迎使用") + systemCaption);
    resize(900, 600);

    // Filling the table before the timer starts means it is never empty for the first second after
    // the window opens.
    refresh();
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("tmr1"));
    connect(timer, &QTimer::timeout, this, &MainWindowPlaceholder::refresh);
    timer->start(1000);
}

void MainWindowPlaceholder::refresh()
{
    const QList<TAccount *> accounts = m_context.accounts().activeAccounts();
    // Setting the row count first makes the table match the current list, so rows of accounts that
    // are no longer active are dropped. The setItem calls below then replace every cell, and the
    // table deletes the items they replace.
    m_accounts->setRowCount(int(accounts.size()));
    for (int row = 0; row < accounts.size(); ++row) {
        const TAccount *account = accounts.at(row);
        const int state = account->loginState();
        // StartupFinished shows as logged in and ConnectionLost as disconnected. Any other state
        // shows as its bare number, so a state of 3 shows "3".
        const QString stateText = state == TAccount::StartupFinished ? QStringLiteral("已登录")
                                  : state == TAccount::ConnectionLost ? QStringLiteral("连接断开")
                                                                      : QString::number(state);
        m_accounts->setItem(row, 0, new QTableWidgetItem(account->accountId()));
        m_accounts->setItem(row, 1, new QTableWidgetItem(account->investorName()));
        m_accounts->setItem(row, 2, new QTableWidgetItem(stateText));
    }
}

} // namespace velmora
