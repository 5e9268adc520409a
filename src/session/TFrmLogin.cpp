/*
 * Runs the login window, where the operator picks a market address, enters the operator password
 * and can set up a proxy. login() checks the proxy fields, stores the chosen market and calls
 * LoginSequence::start. From then on the sequence reports through Poster, which may be called on
 * any thread and queues each report to the window's thread. On that thread handleMessage either
 * accepts the dialog, opens the settlement confirmation or handles a failure. m_attemptRunning is
 * set only when the sequence reports Started, and it keeps a second attempt or a late report from
 * acting twice.
 */
#include "session/TFrmLogin.h"

#include "config/Settings.h"
#include "config/SettingsStore.h"
#include "session/LoginSequence.h"
#include "session/LoginView.h"
#include "session/Prompter.h"
#include "session/SessionContext.h"
#include "session/TFrmAccountusr.h"
#include "session/TfrmConfirmSettlement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>

namespace velmora {

// Carries the sequence's reports from any thread to the window's thread. Detached when the
// window goes, so that a late report from a library thread finds nothing to post to.
class TFrmLogin::Poster : public LoginView
{
public:
    // m_window is a plain pointer, valid only until detach() clears it under m_lock.
    explicit Poster(TFrmLogin *window) : m_window(window) {}

    void detach()
    {
        // detach takes the same lock as the posting methods, so any post already in progress
        // finishes before the pointer is cleared.
        std::lock_guard lock(m_lock);
        m_window = nullptr;
    }

    void postMessage(int message, int param1, int param2) override
    {
        std::lock_guard lock(m_lock);
        if (!m_window)
            return;
        TFrmLogin *window = m_window;
        // The window is the context object of the queued call, so if the window is deleted before
        // the call runs, Qt drops the call instead of running it.
        QMetaObject::invokeMethod(
            window,
            [window, message, param1, param2] { window->handleMessage(message, param1, param2); },
            Qt::QueuedConnection);
    }

    void showStep(const QString &status, int progress) override
    {
        std::lock_guard lock(m_lock);
        if (!m_window)
            return;
        TFrmLogin *window = m_window;
        // status is captured by value, so the text stays valid after the caller's string goes
        // away.
        QMetaObject::invokeMethod(
            window, [window, status, progress] { window->showStep(status, progress); },
            Qt::QueuedConnection);
    }

private:
    std::mutex m_lock;
    TFrmLogin *m_window;
};

namespace {

QLineEdit *makeEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QPushButton *makeButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

// Enter in the market list moves on; Enter in the password starts the login.
class EnterKeys : public QObject
{
public:
    // m_next is the widget that gets focus when Enter is pressed in the market box. marketBox and
    // passwordEdit are filled in after construction by the dialog.
    EnterKeys(QWidget *next, std::function<void()> onPassword, QObject *parent)
        : QObject(parent), m_next(next), m_onPassword(std::move(onPassword))
    {}

    QObject *marketBox = nullptr;
    QObject *passwordEdit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Return or Enter is handled; every other event is passed on unconsumed.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (watched == marketBox) {
            m_next->setFocus();
            return true;
        }
        if (watched == passwordEdit) {
            m_onPassword();
            return true;
        }
        return false;
    }

private:
    QWidget *m_next;
    std::function<void()> m_onPassword;
};

} // namespace

TFrmLogin::TFrmLogin(SessionContext &context, LoginSequence &sequence, Prompter &prompter,
                     QWidget *parent)
    : QDialog(parent), m_context(context), m_sequence(sequence), m_prompter(prompter),
      m_poster(std::make_shared<Poster>(this))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("系统登录"));
    // An empty caption leaves the application display name unchanged.
    const QString caption = m_context.settings().caption.sysCaption;
    if (!caption.isEmpty())
        QApplication::setApplicationDisplayName(caption);

    auto *layout = new QVBoxLayout(this);
    const QString picture = m_context.home().oemFile(QStringLiteral("Login.jpg"));
    // The banner is added only when the picture exists and loads; otherwise the form is the first
    // row of the layout.
    if (QFileInfo::exists(picture)) {
        QPixmap pixmap(picture);
        if (!pixmap.isNull()) {
            auto *banner = new QLabel(this);
            banner->setObjectName(QStringLiteral("imgLogin"));
            banner->setPixmap(pixmap);
            banner->setAlignment(Qt::AlignCenter);
            layout->addWidget(banner);
        }
    }

    m_marketBox = new QComboBox(this);
    m_marketBox->setObjectName(QStringLiteral("cbMarket"));
    m_marketBox->setMinimumWidth(240);
    m_passwordEdit = makeEdit(QStringLiteral("edtPassword"), this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setStyleSheet(QStringLiteral("color: blue;"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("行情地址"), m_marketBox);
    form->addRow(QStringLiteral("密    码"), m_passwordEdit);
    form->addRow(QString(), m_hint);
    layout->addLayout(form);

    m_accountsButton =
        makeButton(QStringLiteral("账号设定(&A)"), QStringLiteral("btnAccounts"), this);
    m_settingsButton =
        makeButton(QStringLiteral("设置(&S) >>"), QStringLiteral("btnSettings"), this);
    m_loginButton = makeButton(QStringLiteral("登录(&L)"), QStringLiteral("btnLogin"), this);
    m_exitButton = makeButton(QStringLiteral("退出(&C)"), QStringLiteral("btnExit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_accountsButton);
    buttons->addWidget(m_settingsButton);
    buttons->addStretch(1);
    buttons->addWidget(m_loginButton);
    buttons->addWidget(m_exitButton);
    layout->addLayout(buttons);

    m_proxyGroup = new QGroupBox(QStringLiteral("代理设置"), this);
    m_proxyGroup->setObjectName(QStringLiteral("gbProxy"));
    m_proxyCheck = new QCheckBox(QStringLiteral("代理"), m_proxyGroup);
    m_proxyCheck->setObjectName(QStringLiteral("chkProxy"));
    m_proxyType = new QComboBox(m_proxyGroup);
    m_proxyType->setObjectName(QStringLiteral("cbProxyType"));
    m_proxyType->addItems(
        {QStringLiteral("socks4"), QStringLiteral("socks4a"), QStringLiteral("socks5")});
    m_proxyHost = makeEdit(QStringLiteral("edtProxyHost"), m_proxyGroup);
    m_proxyPort = makeEdit(QStringLiteral("edtProxyPort"), m_proxyGroup);
    m_proxyUser = makeEdit(QStringLiteral("edtProxyUser"), m_proxyGroup);
    m_proxyPassword = makeEdit(QStringLiteral("edtProxyPassword"), m_proxyGroup);
    m_proxyPassword->setEchoMode(QLineEdit::Password);
    auto *proxyForm = new QGridLayout(m_proxyGroup);
    proxyForm->addWidget(m_proxyCheck, 0, 0);
    proxyForm->addWidget(new QLabel(QStringLiteral("代理类型"), m_proxyGroup), 0, 1);
    proxyForm->addWidget(m_proxyType, 0, 2);
    proxyForm->addWidget(new QLabel(QStringLiteral("地址"), m_proxyGroup), 1, 0);
    proxyForm->addWidget(m_proxyHost, 1, 1, 1, 2);
    proxyForm->addWidget(new QLabel(QStringLiteral("端口"), m_proxyGroup), 2, 0);
    proxyForm->addWidget(m_proxyPort, 2, 1, 1, 2);
    proxyForm->addWidget(new QLabel(QStringLiteral("用户名"), m_proxyGroup), 3, 0);
    proxyForm->addWidget(m_proxyUser, 3, 1, 1, 2);
    proxyForm->addWidget(new QLabel(QStringLiteral("密码"), m_proxyGroup), 4, 0);
    proxyForm->addWidget(m_proxyPassword, 4, 1, 1, 2);
    m_proxyGroup->hide();
    layout->addWidget(m_proxyGroup);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    // With a fixed size constraint, the dialog shrinks and grows with its contents, for example
    // when the proxy group is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const ProxyConfig &proxy = m_context.settings().proxy;
    m_proxyCheck->setChecked(proxy.proxyActive);
    // An unknown stored proxy type makes findText return -1, which leaves the type box with
    // nothing selected.
    m_proxyType->setCurrentIndex(m_proxyType->findText(proxy.proxyType));
    m_proxyHost->setText(proxy.proxyAddr);
    m_proxyPort->setText(QString::number(proxy.proxyPort));
    m_proxyUser->setText(proxy.proxyUser);
    m_proxyPassword->setText(proxy.proxyPass);

    // The default operator password is shown only when there was no account file to read.
    if (!m_context.accountFileExisted())
        m_hint->setText(QStringLiteral("默认密码：") +
                        m_context.loginSettings().defaultOperatorPassword);
    fillMarkets();

    // The filter has this dialog as its parent, so it is deleted together with the dialog.
    auto *keys = new EnterKeys(
        m_passwordEdit, [this] { login(); }, this);
    keys->marketBox = m_marketBox;
    keys->passwordEdit = m_passwordEdit;
    m_marketBox->installEventFilter(keys);
    m_passwordEdit->installEventFilter(keys);

    connect(m_loginButton, &QPushButton::clicked, this, &TFrmLogin::login);
    connect(m_exitButton, &QPushButton::clicked, this, &TFrmLogin::reject);
    connect(m_accountsButton, &QPushButton::clicked, this, &TFrmLogin::openAccountEditor);
    connect(m_settingsButton, &QPushButton::clicked, this, &TFrmLogin::toggleProxySettings);
    connect(m_proxyCheck, &QCheckBox::toggled, this, &TFrmLogin::proxyToggled);

    // The sequence receives a shared Poster rather than the window, so a callback that fires after
    // the window is gone only reaches a detached Poster.
    m_sequence.setView(m_poster);
}

TFrmLogin::~TFrmLogin()
{
    m_poster->detach();
}

void TFrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored market index is applied only on the first show, and only if it is in range. For
    // example, a stored 3 with two markets leaves the current choice as it is.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    const int index = m_context.settings().other.activeMarket;
    if (index >= 0 && index < m_marketBox->count())
        m_marketBox->setCurrentIndex(index);
    m_passwordEdit->setFocus();
}

void TFrmLogin::fillMarkets()
{
    m_marketBox->clear();
    m_marketBox->addItems(m_context.markets().names());
}

void TFrmLogin::setControlsEnabled(bool enabled)
{
    for (QWidget *control :
         {static_cast<QWidget *>(m_marketBox), static_cast<QWidget *>(m_passwordEdit),
          static_cast<QWidget *>(m_accountsButton), static_cast<QWidget *>(m_settingsButton),
          static_cast<QWidget *>(m_loginButton), static_cast<QWidget *>(m_proxyGroup)})
        control->setEnabled(enabled);
}

void TFrmLogin::toggleProxySettings()
{
    // Each click flips the group between shown and hidden, and the arrows on the button follow
    // that state.
    const bool show = m_proxyGroup->isHidden();
    m_proxyGroup->setVisible(show);
    m_settingsButton->setText(show ? QStringLiteral("设置(&S) <<") : QStringLiteral("设置(&S) >>"));
    adjustSize();
}

void TFrmLogin::proxyToggled(bool checked)
{
    // Unchecking the proxy empties the fields and sets the port to "0"; checking it changes
    // nothing.
    if (checked)
        return;
    m_proxyType->setCurrentIndex(-1);
    m_proxyHost->clear();
    m_proxyUser->clear();
    m_proxyPassword->clear();
    m_proxyPort->setText(QStringLiteral("0"));
}

bool TFrmLogin::takeProxySettings()
{
    ProxyConfig &proxy = m_context.settings().proxy;
    if (!m_proxyCheck->isChecked()) {
        // With no proxy, the settings are reset to a default-constructed ProxyConfig, and the
        // check always succeeds.
        proxy = ProxyConfig();
        return true;
    }
    auto refuse = [this](const QString &message, QWidget *field) {
        m_status->setText(message);
        // The proxy group may be hidden, and then focus is not moved; the message on the status
        // line is all the operator sees.
        if (field->isVisible())
            field->setFocus();
        return false;
    };
    if (m_proxyType->currentIndex() < 0 || m_proxyType->currentText().isEmpty())
        return refuse(QStringLiteral("代理类型不可为空"), m_proxyType);
    if (m_proxyHost->text().trimmed().isEmpty())
        return refuse(QStringLiteral("代理地址不可为空"), m_proxyHost);
    bool portOk = false;
    // The port text is trimmed and must parse as an integer. For example, " 1080 " gives 1080,
    // while "" or "abc" are refused.
    const int port = m_proxyPort->text().trimmed().toInt(&portOk);
    if (!portOk)
        return refuse(QStringLiteral("代理端口输入错误,请返回确认."), m_proxyPort);
    // The settings are written only after every check has passed, so a refused check leaves the
    // stored proxy settings unchanged.
    proxy.proxyActive = true;
    proxy.proxyType = m_proxyType->currentText();
    proxy.proxyAddr = m_proxyHost->text().trimmed();
    proxy.proxyPort = port;
    proxy.proxyUser = m_proxyUser->text();
    proxy.proxyPass = m_proxyPassword->text();
    return true;
}

void TFrmLogin::login()
{
    // Enter in the password field can call login while an attempt runs; this check ignores such
    // calls.
    if (m_attemptRunning)
        return;
    if (!takeProxySettings())
        return;
    // The market index is stored even when start then refuses to begin.
    m_context.settings().other.activeMarket = m_marketBox->currentIndex();
    if (SettingsStore *store = m_context.store())
        store->saveActiveMarket();

    // The controls are disabled before the call to start; they are enabled again right away unless
    // start reports Started.
    setControlsEnabled(false);
    m_progress->setValue(0);
    using Outcome = LoginSequence::Outcome;
    const LoginSequence::StartResult result =
        m_sequence.start(m_marketBox->currentIndex(), m_passwordEdit->text());
    if (result.outcome == Outcome::Started) {
        m_attemptRunning = true;
        return;
    }
    setControlsEnabled(true);
    switch (result.outcome) {
    case Outcome::NoMarketSelected:
        m_status->clear();
        m_progress->setValue(0);
        break;
    case Outcome::NoActiveAccount:
        m_prompter.information(QStringLiteral("无登录账户,请点击【账户设定】添加账户"));
        m_accountsButton->setFocus();
        break;
    case Outcome::WrongPassword:
        m_prompter.information(QStringLiteral("操作员密码无效，请重新输入"));
        m_passwordEdit->selectAll();
        m_passwordEdit->setFocus();
        break;
    case Outcome::MissingFronts:
        m_prompter.error(QStringLiteral("地址无法取得,请重新设置再登录") + QLatin1Char('\n') +
                         result.accountsWithoutFronts.join(QLatin1Char(',')));
        break;
    case Outcome::NoMarketFronts:
        m_prompter.information(QStringLiteral("行情地址错误,请返回重新选择"));
        break;
    case Outcome::Started:
        break;
    }
}

void TFrmLogin::openAccountEditor()
{
    // While m_accountEditor holds an editor, another click does nothing.
    if (m_accountEditor)
        return;
    m_accountEditor = new TFrmAccountusr(m_context, m_prompter, this);
    m_accountEditor->setAttribute(Qt::WA_DeleteOnClose);
    // Confirming in the editor rebuilds the market list, so the box is refilled and set to the
    // first market each time the editor closes.
    connect(m_accountEditor, &QDialog::finished, this, [this] {
        fillMarkets();
        if (m_marketBox->count() > 0)
            m_marketBox->setCurrentIndex(0);
        m_passwordEdit->setFocus();
    });
    // open() shows the editor window-modal and returns at once; the finished handler does the
    // rest.
    m_accountEditor->open();
}

void TFrmLogin::handleMessage(int message, int param1, int param2)
{
    switch (message) {
    case LoginView::LoginFinished:
        // Only a param1 of 1 counts as a finished login; the proxy is saved only then, just before
        // the dialog is accepted.
        if (param1 != 1)
            return;
        m_attemptRunning = false;
        if (SettingsStore *store = m_context.store())
            store->saveProxy();
        accept();
        return;
    case LoginView::ShowConfirmation:
        showConfirmation();
        return;
    case LoginView::LoginFailed:
        // A param2 of 1 marks the failure as a timeout, and the failure text is chosen
        // accordingly.
        loginFailed(param2 == 1);
        return;
    default:
        return;
    }
}

void TFrmLogin::showStep(const QString &status, int progress)
{
    // The status text is always updated, even when its progress value is lower than the bar's.
    m_status->setText(status);
    // reports of several library threads may arrive out of order: never move the bar back
    if (progress > m_progress->value())
        m_progress->setValue(progress);
}

void TFrmLogin::showConfirmation()
{
    // At most one confirmation window opens, and none opens once the attempt has ended.
    if (m_confirmation || !m_attemptRunning)
        return;
    m_confirmation = new TfrmConfirmSettlement(m_sequence.statements(), this);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirmation, &QDialog::finished, this, [this](int result) {
        // Accepting the statements lets the sequence go on; the next report then arrives through
        // Poster.
        if (result == QDialog::Accepted)
            m_sequence.confirmStatements();
        else
            reject(); // the operator refused the statements: the program ends
    });
    m_confirmation->open();
}

void TFrmLogin::loginFailed(bool timeout)
{
    // a failure of an attempt that already failed shows nothing more
    if (!m_attemptRunning)
        return;
    // The flag is cleared first so that further failure reports of the same attempt return at the
    // check above.
    m_attemptRunning = false;
    if (m_confirmation) {
        m_confirmation->disconnect(this); // closing it is not the operator's refusal
        m_confirmation->close();
    }
    setControlsEnabled(true);
    m_status->setText(QStringLiteral("登录失败"));
    m_progress->setValue(0);
    // The failure text is taken from the sequence before the attempt is abandoned.
    m_prompter.error(m_sequence.takeFailureText(timeout));
    m_sequence.abandonAttempt();
}

void TFrmLogin::reject()
{
    // The sequence is cancelled before the dialog closes; the exit button and a refused settlement
    // both come through here.
    m_sequence.cancel();
    QDialog::reject();
}

TFrmAccountusr *TFrmLogin::accountEditor() const
{
    // Null when no account editor is open.
    return m_accountEditor.data();
}

TfrmConfirmSettlement *TFrmLogin::confirmationWindow() const
{
    return m_confirmation.data();
}

int TFrmLogin::progressValue() const
{
    return m_progress->value();
}

QString TFrmLogin::statusText() const
{
    return m_status->text();
}

} // namespace velmora
