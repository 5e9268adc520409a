#pragma once

#include <QMainWindow>

class QTableWidget;

namespace velmora {

class SessionContext;

// The bare main window used until the real one is plugged into Application's main window
// factory: the system caption as title, the logged-in accounts, the welcome text on the event
// line.
class MainWindowPlaceholder : public QMainWindow
{
    Q_OBJECT

public:
    MainWindowPlaceholder(SessionContext &context, const QString &systemCaption,
                          QWidget *parent = nullptr);

    // Re-reads the accounts' login states and names.
    void refresh();

private:
    SessionContext &m_context;
    QTableWidget *m_accounts = nullptr;
};

} // namespace velmora
