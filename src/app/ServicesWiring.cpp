/*
 * Connects the account-service dialogs to the main menu and routes the broker's answers back to
 * them. The constructor fills the shared ServiceWindowsContext with the control, the requests, the
 * prompter and the account lookups that each dialog reads. attach then binds the menu actions,
 * installs the gateway callback's four answer hooks and the transfer-serial handler, and registers
 * the two password-answer window messages. Answers taken off the GUI thread are copied and queued
 * to this object. From there they reach whichever dialog is open through QPointer fields, which go
 * null when that stack-allocated dialog ends. gaps reports which connections are missing, and the
 * destructor removes the hooks if attach ran.
 */
#include "app/ServicesWiring.h"

#include "forms/GridExport.h"

#include "config/Settings.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "gateway/EnvelopeReader.h"
#include "gateway/GatewayCallback.h"
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "records/RecordsConsumers.h"
#include "services/BankAnswer.h"
#include "services/MarginMonitorUrl.h"
#include "services/ServiceNotice.h"
#include "services/ui/ServiceWidgets.h"
#include "services/ui/TfrmBankTransfer.h"
#include "services/ui/TfrmMarginMonitor.h"
#include "services/ui/TfrmOperatorPassword.h"
#include "services/ui/TfrmPassword.h"
#include "services/ui/TfrmSettlementHistory.h"
#include "services/ui/TfrmTransferDetail.h"
#include "session/SessionContext.h"
#include "session/TAccount.h"
#include "session/worker/MainWindowMessage.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>

namespace velmora {

ServicesWiring::ServicesWiring(Parts parts, QObject *parent)
    : QObject(parent), m_parts(parts),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("ServicesWiring"));
    // The lambdas below capture the session by reference, so the SessionContext must outlive this
    // object and every dialog using the context.
    SessionContext &session = m_parts.session;
    m_context.control = &m_parts.control;
    m_context.requests = &m_parts.requests;
    m_context.prompter = &m_parts.prompter;
    // Only accounts that report themselves active are listed, in the account list's order.
    m_context.activeAccounts = [&session] {
        QStringList ids;
        const TAccountlist &accounts = session.accounts();
        for (int i = 0; i < accounts.size(); ++i) {
            if (accounts.at(i)->isActive())
                ids.append(accounts.at(i)->accountId());
        }
        return ids;
    };
    m_context.accountExists = [&session](const QString &id) {
        return session.accounts().find(id) != nullptr;
    };
    m_context.contractBanks = [&session](const QString &id) {
        const TAccount *account = session.accounts().find(id);
        // An unknown account id yields an empty bank list rather than a failure.
        return account ? account->contractBanks() : std::vector<CThostFtdcContractBankField>{};
    };
    // This default asks through GridExport with a txt filter; setSaveFileQuestion replaces it.
    m_context.saveFile = [](QWidget *parent, const QString &proposed) {
        return GridExport::askFileName(parent, proposed, QStringLiteral("导出"),
                                       {QStringLiteral("txt文件 (*.txt)")});
    };
}

ServicesWiring::~ServicesWiring()
{
    // Without attach the hooks were never installed. Otherwise they are cleared so that no hook
    // still capturing this stays in the callback after destruction.
    if (!m_attached)
        return;
    m_parts.callback.updateHooks([](DeliveryHooks &hooks) {
        hooks.bankAnswer = nullptr;
        hooks.passwordAnswer = nullptr;
        hooks.settlementHistory = nullptr;
        hooks.marginMonitorKey = nullptr;
    });
}

void ServicesWiring::attach()
{
    attachMenu();
    attachAnswers();
    m_attached = true;
}

QStringList ServicesWiring::gaps() const
{
    QStringList gaps;
    // An empty list means fully wired. Before attach, for example, the list holds at least
    // "account services" and, unless other code set the hooks, "account services: broker answers".
    if (!m_attached || !m_context.complete() || !m_openUrl)
        gaps << QStringLiteral("account services");
    if (!m_parts.consumers.hasTransferSerialHandler())
        gaps << QStringLiteral("account services: transfer detail");
    // The hooks may be absent, which counts as missing answers just like any single null hook.
    const std::shared_ptr<const DeliveryHooks> hooks = m_parts.callback.hooks();
    if (!hooks || !hooks->bankAnswer || !hooks->passwordAnswer || !hooks->settlementHistory ||
        !hooks->marginMonitorKey)
        gaps << QStringLiteral("account services: broker answers");
    return gaps;
}

void ServicesWiring::attachMenu()
{
    // Actions the menu does not have are skipped silently; only the items that are found get
    // enabled and connected.
    const auto bind = [this](const char *name, std::function<void()> action) {
        QAction *item = m_parts.menu.action(QString::fromLatin1(name));
        if (!item)
            return;
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, std::move(action));
    };
    bind("munBankTranfers", [this] { openBankTransfer(); });
    bind("munBackDetailQuery", [this] { openTransferDetail(); });
    bind("mnuSysUpdateTradePassword", [this] { openPassword(PasswordChange::Kind::Trading); });
    bind("munSysUpdateAccountPwd", [this] { openPassword(PasswordChange::Kind::Fund); });
    bind("munSysUpdateOperatorPwd", [this] { openOperatorPassword(); });
    bind("mnuSysQrySett", [this] { openSettlementHistory(); });
    bind("mnuSysMonitorMargin", [this] { openMarginMonitor(); });
}

// Every hook copies what it needs on the thread that calls it and shows it on the GUI thread.
void ServicesWiring::attachAnswers()
{
    m_parts.callback.updateHooks([this](DeliveryHooks &hooks) {
        hooks.bankAnswer = [this](std::uint16_t kind, const DeliveryItem &delivery) {
            // The answer is read from the delivery on the calling thread, and only this copy
            // crosses to the GUI thread.
            const BankAnswer answer = BankAnswer::read(kind, delivery);
            QMetaObject::invokeMethod(
                this, [this, answer] { showBankAnswer(answer); }, Qt::QueuedConnection);
        };
        // The text is only stored under the lock. Any kind other than KindUserPasswordUpdate is
        // taken as the fund password's answer.
        hooks.passwordAnswer = [this](std::uint16_t kind, const QString &text) {
            // the main window's message 1826/1827 follows and picks the text up
            std::lock_guard lock(m_answerLock);
            (kind == KindUserPasswordUpdate ? m_tradingAnswer : m_fundAnswer) = text;
        };
        hooks.settlementHistory = [this](const DeliveryItem &delivery) {
            // A missing record falls back to the envelope's error text, so the statement window
            // shows the failure instead of nothing.
            const char *record =
                static_cast<const char *>(EnvelopeReader::record(delivery.envelope));
            const QString text =
                record ? GbkText::readText(record) : EnvelopeReader::errorText(delivery.envelope);
            QMetaObject::invokeMethod(
                this,
                [this, text] {
                    // If the history window closed before the queued call ran, the pointer is null
                    // and the statement is dropped.
                    if (m_history)
                        m_history->ShowStatement(text);
                },
                Qt::QueuedConnection);
        };
        hooks.marginMonitorKey = [this](const DeliveryItem &delivery) {
            const auto *key =
                EnvelopeReader::record<CThostFtdcCFMMCTradingAccountKeyField>(delivery.envelope);
            // An envelope without a key record opens nothing.
            if (!key)
                return;
            const CThostFtdcCFMMCTradingAccountKeyField copy = *key;
            QMetaObject::invokeMethod(
                this, [this, copy] { openMarginSite(copy); }, Qt::QueuedConnection);
        };
    });
    m_parts.consumers.setTransferSerialHandler([this](const DeliveryItem &delivery) {
        // Serials are dropped unless the detail dialog is inside its exec.
        if (!m_detailOpen.load())
            return;
        std::optional<CThostFtdcTransferSerialField> record;
        if (const auto *serial =
                EnvelopeReader::record<CThostFtdcTransferSerialField>(delivery.envelope))
            record = *serial;
        // isLast is forwarded even when the record is empty, so the window still learns the reply
        // is complete.
        const bool isLast = EnvelopeReader::isLast(delivery.envelope);
        QMetaObject::invokeMethod(
            this, [this, record, isLast] { takeSerial(record, isLast); }, Qt::QueuedConnection);
    });
    // The message only signals; the text itself was stored earlier by the passwordAnswer hook.
    m_parts.window.setMessageHandler(MsgTradingPasswordAnswer, [this](const QString &) {
        showPasswordAnswer(PasswordChange::Kind::Trading);
    });
    m_parts.window.setMessageHandler(MsgFundPasswordAnswer, [this](const QString &) {
        showPasswordAnswer(PasswordChange::Kind::Fund);
    });
}

void ServicesWiring::showOnEventLine(const ServiceNotice &notice)
{
    // Only notices that ask for the event line reach it, always with logging on.
    if (notice.show == ServiceNotice::Show::EventLine)
        m_parts.window.ShowEventStatus(notice.text, notice.eventError, true);
}

void ServicesWiring::showBankAnswer(const BankAnswer &answer)
{
    // False both when no transfer dialog exists and when one exists but is hidden.
    const bool visible = m_transfer && m_transfer->isVisible();
    const ServiceNotice notice = answer.notice(visible, m_parts.flags.mainWindowShown.load());
    ServiceWidgets::show(m_parts.prompter, notice);
    showOnEventLine(notice);
}

void ServicesWiring::showPasswordAnswer(PasswordChange::Kind kind)
{
    QString text;
    {
        std::lock_guard lock(m_answerLock);
        // The text is copied under the lock, and the lock is released before any window is
        // touched.
        text = kind == PasswordChange::Kind::Trading ? m_tradingAnswer : m_fundAnswer;
    }
    // Existence and visibility are passed separately because the answer's notice depends on both.
    const bool exists = !m_password.isNull();
    const ServiceNotice notice =
        PasswordChange::answer(kind, text, exists, exists && m_password->isVisible());
    if (m_password)
        m_password->ShowAnswer(notice);
    showOnEventLine(notice);
}

void ServicesWiring::takeSerial(const std::optional<CThostFtdcTransferSerialField> &record,
                                bool isLast)
{
    if (m_detail)
        m_detail->TakeSerial(record, isLast);
}

void ServicesWiring::openMarginSite(const CThostFtdcCFMMCTradingAccountKeyField &key)
{
    const QUrl url = MarginMonitorUrl::url(m_parts.settings.other.urlMarginMonitor, key);
    // the address carries the account's key: it goes to the browser and nowhere else
    if (!m_openUrl || !m_openUrl(url))
        m_parts.window.ShowEventStatus(QStringLiteral("保证金监控中心网址无法打开"), true, true);
}

void ServicesWiring::openBankTransfer()
{
    // m_transfer points at this stack dialog; QPointer resets it when the dialog is destroyed on
    // return, so later bank answers see no dialog.
    TfrmBankTransfer dialog(m_context, &m_parts.window);
    m_transfer = &dialog;
    dialog.exec();
}

void ServicesWiring::openTransferDetail()
{
    TfrmTransferDetail dialog(m_context, &m_parts.window);
    m_detail = &dialog;
    // The flag brackets exec, so the serial handler queues records only while this dialog exists.
    m_detailOpen.store(true);
    dialog.exec();
    m_detailOpen.store(false);
}

void ServicesWiring::openPassword(PasswordChange::Kind kind)
{
    TfrmPassword dialog(kind, m_context, &m_parts.window);
    m_password = &dialog;
    dialog.exec();
}

void ServicesWiring::openOperatorPassword()
{
    SessionContext &session = m_parts.session;
    // The dialog checks and sets the operator password only through these two session calls.
    OperatorPassword password(
        [&session](const QString &old) { return session.checkOperatorPassword(old); },
        [&session](const QString &next) { return session.setOperatorPassword(next); });
    TfrmOperatorPassword dialog(std::move(password), m_parts.prompter, &m_parts.window);
    dialog.exec();
}

void ServicesWiring::openSettlementHistory()
{
    TfrmSettlementHistory dialog(m_context, &m_parts.window);
    m_history = &dialog;
    dialog.exec();
}

void ServicesWiring::openMarginMonitor()
{
    // No pointer is kept here; the margin-monitor key answer goes to openMarginSite, not to this
    // dialog.
    TfrmMarginMonitor dialog(m_context, &m_parts.window);
    dialog.exec();
}

} // namespace velmora
