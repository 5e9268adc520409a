// The whole login against the simulated broker (libtraderapi.so): two new accounts are opened,
// their statements confirmed, every start-up query answered; then a second login of the same
// day needs no confirmation.
#include "config/Settings.h"
#include "gateway/Gateway.h"
#include "gateway/LibraryLoader.h"
#include "session/LoginSequence.h"
#include "session/SessionContext.h"
#include "session/TFrmLogin.h"
#include "session/TfrmConfirmSettlement.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/WaitFor.h"

#include "SimControl.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;

namespace {

using EnvelopeCounters = SimEnvelopeCounters;

using velmora::test::waitFor;

// The shipped address book's readable source, as the build encrypts it.
QString shippedBook()
{
    QFile file(QStringLiteral(VELMORA_SERVER_SOURCE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class LoginEndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_loader = new LibraryLoader;
        if (!s_loader->load()) {
            s_error = s_loader->errorString();
            return;
        }
        s_data = new QTemporaryDir;
        s_loader->setDataDirectory()(QFile::encodeName(s_data->path()).constData());
    }

    void SetUp() override
    {
        // The build puts the library beside the tests: a missing one is a failure.
        ASSERT_TRUE(s_loader->isLoaded())
            << "simulated library not loadable: " << s_error.toStdString();
    }

    // One login attempt with a fresh gateway, as a restarted terminal makes it. Returns whether
    // the confirmation window was shown.
    bool loginOnce(const QStringList &ids)
    {
        DeliveryTaps taps;
        Gateway gateway(s_loader->table(), taps);
        Settings settings;
        SessionContext context(HomeFolder(m_home.path()), settings);
        context.setAccountKey("e2e key");
        context.addressBook().parse(shippedBook());
        EXPECT_FALSE(context.addressBook().sections().isEmpty());
        for (const QString &id : ids) {
            TAccount account;
            account.setAccountId(id);
            account.setPassword(QStringLiteral("pw-") + id);
            account.setBrokerId(QStringLiteral("9999"));
            account.setSectionName(QStringLiteral("模拟经纪"));
            account.setAddressGroup(QStringLiteral("模拟电信"));
            account.setActive(true);
            context.accounts().append(account);
        }
        context.rebuildMarkets();
        ScriptedPrompter prompter;
        LoginSequence sequence(context, gateway);
        bool confirmationShown = false;
        {
            TFrmLogin window(context, sequence, prompter);
            window.show();
            window.findChild<QLineEdit *>(QStringLiteral("edtPassword"))
                ->setText(QStringLiteral("531642"));
            window.login();
            EXPECT_TRUE(window.attemptRunning());
            EXPECT_TRUE(waitFor([&] {
                if (TfrmConfirmSettlement *confirmation = window.confirmationWindow()) {
                    if (!confirmationShown) {
                        confirmationShown = true;
                        EXPECT_EQ(confirmation->pages()->count(), ids.size());
                        confirmation->findChild<QPushButton *>(QStringLiteral("btnConfirm"))
                            ->click();
                    }
                }
                return window.result() == QDialog::Accepted || !prompter.shown().isEmpty();
            })) << window.statusText().toStdString();
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join('|').toStdString();
            EXPECT_EQ(window.progressValue(), 100);
        }
        EXPECT_TRUE(gateway.flags().startupDone.load());
        for (const QString &id : ids) {
            const TAccount *account = context.accounts().find(id);
            EXPECT_EQ(account->loginState(), TAccount::StartupFinished) << id.toStdString();
            EXPECT_NE(account->sessionId(), 0);
        }

        // the library goes down; what the worker would have taken is released here
        gateway.control().destroyAndQuit();
        gateway.flags().quitting.store(true);
        for (int queue = 0; queue < DeliveryQueues::kCount; ++queue) {
            for (const DeliveryItem &item : gateway.queues().takeAll(queue))
                gateway.control().FreeMessageData(item.envelope);
        }
        return confirmationShown;
    }

    EnvelopeCounters counters() const
    {
        EnvelopeCounters result{};
        using Fn = void (*)(EnvelopeCounters *);
        if (auto fn = reinterpret_cast<Fn>(s_loader->resolve("simGetEnvelopeCounters")))
            fn(&result);
        return result;
    }

    static LibraryLoader *s_loader;
    static QTemporaryDir *s_data;
    static QString s_error;
    QTemporaryDir m_home;
};

LibraryLoader *LoginEndToEnd::s_loader = nullptr;
QTemporaryDir *LoginEndToEnd::s_data = nullptr;
QString LoginEndToEnd::s_error;

TEST_F(LoginEndToEnd, NewAccountsConfirmOnceAndLogInAgainWithoutConfirmation)
{
    // instruments are asked for once; the library answers every account's start-up queries
    const QStringList ids{QStringLiteral("e2e001"), QStringLiteral("e2e002")};
    EXPECT_TRUE(loginOnce(ids));
    EXPECT_FALSE(loginOnce(ids)); // confirmed today already
    const EnvelopeCounters envelopes = counters();
    EXPECT_GT(envelopes.allocated, 0);
    EXPECT_EQ(envelopes.invalidFrees, 0);
    EXPECT_EQ(envelopes.outstanding, 0);
}

} // namespace
