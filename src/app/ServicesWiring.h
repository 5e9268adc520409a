#pragma once

#include "gateway/ThostRecords.h"
#include "services/PasswordChange.h"
#include "services/ui/ServiceWindowsContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace velmora {

class GatewayCallback;
class Prompter;
class RecordsConsumers;
class SessionContext;
class TThostControl;
class ServiceRequests;
class TfrmBankTransfer;
class TfrmMain;
class TfrmMnuMain;
class TfrmPassword;
class TfrmSettlementHistory;
class TfrmTransferDetail;
struct BankAnswer;
struct ServiceNotice;
struct SessionFlags;
struct Settings;

// The account services in the running terminal: the main menu's transfer, password, settlement
// history and margin-monitor items, and the broker's answers to them (taken on the library's
// and the worker's threads, shown on the GUI thread). A child of the main window's parts.
class ServicesWiring : public QObject
{
public:
    struct Parts
    {
        TfrmMain &window;
        TfrmMnuMain &menu;
        Settings &settings;
        SessionContext &session;
        Prompter &prompter;
        TThostControl &control;
        ServiceRequests &requests;
        GatewayCallback &callback;
        const SessionFlags &flags;
        RecordsConsumers &consumers;
    };
    // Opens an address with the desktop's handler; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &url)>;

    ServicesWiring(Parts parts, QObject *parent);
    ~ServicesWiring() override;

    // The menu items, the answer hooks and the password messages (1826, 1827).
    void attach();
    QStringList gaps() const;

    // QDesktopServices::openUrl by default.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    void setSaveFileQuestion(std::function<QString(QWidget *, const QString &)> question)
    {
        m_context.saveFile = std::move(question);
    }

    void openBankTransfer();
    void openTransferDetail();
    void openPassword(PasswordChange::Kind kind);
    void openOperatorPassword();
    void openSettlementHistory();
    void openMarginMonitor();

private:
    void attachMenu();
    void attachAnswers();
    void showBankAnswer(const BankAnswer &answer);
    void showPasswordAnswer(PasswordChange::Kind kind);
    void takeSerial(const std::optional<CThostFtdcTransferSerialField> &record, bool isLast);
    void openMarginSite(const CThostFtdcCFMMCTradingAccountKeyField &key);
    void showOnEventLine(const ServiceNotice &notice);

    Parts m_parts;
    ServiceWindowsContext m_context;
    UrlOpener m_openUrl;
    bool m_attached = false;

    QPointer<TfrmBankTransfer> m_transfer;
    QPointer<TfrmTransferDetail> m_detail;
    QPointer<TfrmPassword> m_password;
    QPointer<TfrmSettlementHistory> m_history;
    // read by the worker: serials are only taken while the detail window exists
    std::atomic<bool> m_detailOpen{false};
    // the password answers' texts, kept by the library thread until 1826/1827 is handled
    std::mutex m_answerLock;
    QString m_tradingAnswer;
    QString m_fundAnswer;
};

} // namespace velmora
