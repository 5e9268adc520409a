#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velmora {

class LoginSequence;
class Prompter;
class SessionContext;
class TFrmAccountusr;
class TfrmConfirmSettlement;

// The first window of the process, "系统登录": operator password, market address choice,
// optional SOCKS proxy, and the progress of the login of every active account. Closes with
// OK only when every active account has finished its start-up queries; closes with Cancel
// when the operator quits (the callback is then silenced).
//
// The account editor and the settlement confirmation are opened window-modal without a
// nested event loop, so nothing here blocks the tests.
class TFrmLogin : public QDialog
{
    Q_OBJECT

public:
    TFrmLogin(SessionContext &context, LoginSequence &sequence, Prompter &prompter,
              QWidget *parent = nullptr);
    ~TFrmLogin() override;

    // "登录(&L)".
    void login();
    // "账号设定(&A)".
    void openAccountEditor();
    // "设置(&S) >>" / "设置(&S) <<".
    void toggleProxySettings();

    TFrmAccountusr *accountEditor() const;
    TfrmConfirmSettlement *confirmationWindow() const;
    bool attemptRunning() const { return m_attemptRunning; }
    int progressValue() const;
    QString statusText() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Poster;

    void handleMessage(int message, int param1, int param2);
    void showStep(const QString &status, int progress);
    void showConfirmation();
    void loginFailed(bool timeout);
    void fillMarkets();
    void setControlsEnabled(bool enabled);
    void proxyToggled(bool checked);
    bool takeProxySettings();

    SessionContext &m_context;
    LoginSequence &m_sequence;
    Prompter &m_prompter;
    std::shared_ptr<Poster> m_poster;
    bool m_attemptRunning = false;
    bool m_firstShow = true;
    QPointer<TFrmAccountusr> m_accountEditor;
    QPointer<TfrmConfirmSettlement> m_confirmation;

    QComboBox *m_marketBox = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_accountsButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QPushButton *m_loginButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QGroupBox *m_proxyGroup = nullptr;
    QCheckBox *m_proxyCheck = nullptr;
    QComboBox *m_proxyType = nullptr;
    QLineEdit *m_proxyHost = nullptr;
    QLineEdit *m_proxyPort = nullptr;
    QLineEdit *m_proxyUser = nullptr;
    QLineEdit *m_proxyPassword = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace velmora
