// Bank-futures transfers, the operator password and the margin-monitor site in the running
// terminal, reached through the main menu with the mouse and the keyboard.
#include "support/TerminalFixture.h"

#include "app/ServicesWiring.h"
#include "config/Settings.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "market/grid/RecordTableModel.h"
#include "session/SessionContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

// Fixture for the transfer and operator-password tests. Its two helpers read a number from the
// funds grid and search every file under the home folder for a byte string.
class ServicesTerminalTest : public TerminalFixture
{
protected:
    // Returns -1 when no shown funds row has `account` in colMoneyID, which is why the test
    // asserts the starting deposit is at least 0. Thousands commas are removed before parsing, so
    // "1,500.25" reads as 1500.25.
    double fundsCell(const QString &account, QStringView column) const
    {
        const int row = findShownRow(GridId::Money, u"colMoneyID", account);
        return row < 0 ? -1 : shownText(GridId::Money, row, column).remove(u',').toDouble();
    }

    // Every file below the home folder that holds `text`.
    QStringList filesHolding(const QByteArray &text) const
    {
        // Files that fail to open are skipped. Each file is read whole on every call, and waitFor
        // calls this repeatedly while it polls.
        QStringList holding;
        QDirIterator files(home(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                holding << file.fileName();
        }
        return holding;
    }
};

TEST_F(ServicesTerminalTest, BankToFuturesTransferRaisesTheFundsRowByTheAmount)
{
    // WriteLog=1 makes the terminal write a log, so the second transfer's answer can be found in a
    // file after its window has closed.
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nWriteLog=1\n");
    ASSERT_TRUE(logIn());
    const QString account = QStringLiteral("t1001");
    // Deposit and available funds are taken before any transfer; the later checks compare against
    // these values plus the amounts sent.
    const double depositBefore = fundsCell(account, u"colMoneyDeposit");
    const double availableBefore = fundsCell(account, u"colMoneyAvailable");
    ASSERT_GE(depositBefore, 0);
    const QString bankPassword = QStringLiteral("Bk-7788-secret");
    // The expected message ends with the account, so an answer for another account cannot match
    // it.
    const QString success = QStringLiteral("恭喜你,转账成功,账户:") + account;

    bool answered = false;
    // The handler has to be registered before the menu click at the call below, because it acts on
    // the dialog that click opens.
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("银期转账"));
        EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("cbAccount"))->currentText(),
                  account);
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("edtFundPassword")),
                 QStringLiteral("pw"));
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("edtBankPassword")), bankPassword);
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("edtAmount")),
                 QStringLiteral("1500.25"));
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        // the answer comes while the window is up: a box, passwords already gone
        answered = waitFor([&] { return prompter.texts().contains(success); });
        // The bank password field is checked only after the answer has arrived, so clearing it
        // counts as part of answering.
        EXPECT_TRUE(
            dialog->findChild<QLineEdit *>(QStringLiteral("edtBankPassword"))->text().isEmpty());
        QTest::mouseClick(button(dialog, QStringLiteral("关闭")), Qt::LeftButton);
    });
    clickMainMenuItem(QStringLiteral("银期转账(&T)"), QStringLiteral("munBankTranfers"));
    // On timeout, every prompt text is printed joined by '|' to show what the terminal said
    // instead.
    ASSERT_TRUE(waitFor([&] { return answered; })) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(prompter.shown().last().caption, QStringLiteral("银行转期货成功"));

    // The grid refreshes asynchronously, so the deposit is polled. Example: a deposit of 2000 must
    // become 3500.25, within 0.001.
    EXPECT_TRUE(waitFor([&] {
        return qAbs(fundsCell(account, u"colMoneyDeposit") - (depositBefore + 1500.25)) < 0.001;
    })) << fundsCell(account, u"colMoneyDeposit");
    // Available funds are read once, only after the deposit has moved, so they are expected to
    // have risen by the same 1500.25.
    EXPECT_NEAR(fundsCell(account, u"colMoneyAvailable"), availableBefore + 1500.25, 0.001);
    // This compares t1002's deposit with t1001's starting deposit, so it passes only while the two
    // accounts start equal and the transfer leaves t1002 alone.
    EXPECT_NEAR(fundsCell(QStringLiteral("t1002"), u"colMoneyDeposit"), depositBefore, 0.001);

    // closed before the answer comes: the answer goes to the event line (and its log)
    onNextDialog([&](QDialog *dialog) {
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("edtFundPassword")),
                 QStringLiteral("pw"));
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("edtBankPassword")), bankPassword);
        typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("edtAmount")), QStringLiteral("10"));
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        QTest::mouseClick(button(dialog, QStringLiteral("关闭")), Qt::LeftButton);
    });
    // The number of boxes is counted before the second transfer; the check after it requires that
    // no new box appears.
    const int boxes = int(prompter.shown().size());
    clickMainMenuItem(QStringLiteral("银期转账(&T)"), QStringLiteral("munBankTranfers"));
    // The success text is searched for as UTF-8 bytes, because that is how it would appear in a
    // written file.
    EXPECT_TRUE(waitFor([&] { return !filesHolding(success.toUtf8()).isEmpty(); }));
    EXPECT_EQ(prompter.shown().size(), boxes);
    // The total is cumulative: 1500.25 plus 10 gives 1510.25 above the starting deposit.
    EXPECT_TRUE(waitFor([&] {
        return qAbs(fundsCell(account, u"colMoneyDeposit") - (depositBefore + 1510.25)) < 0.001;
    }));

    // nothing the terminal or the broker wrote keeps the bank password
    EXPECT_EQ(filesHolding(bankPassword.toUtf8()), QStringList{});
}

TEST_F(ServicesTerminalTest, OperatorPasswordAndTheMarginMonitorAddress)
{
    // ShowMenu=1 enables the menu that the System items are clicked in.
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nShowMenu=1\n");
    ASSERT_TRUE(logIn());
    SessionContext &session = *app->session();

    bool changed = false;
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("修改操作员密码"));
        // The lookup runs on every call, so each use sees the dialog's current line edit.
        const auto edit = [dialog](const char *name) {
            return dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
        };
        // a wrong old password changes nothing
        typeInto(edit("edtOldPassword"), QStringLiteral("000000"));
        typeInto(edit("edtNewPassword"), QStringLiteral("246810"));
        typeInto(edit("edtConfirmPassword"), QStringLiteral("246810"));
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        // A wrong old password must produce this message and leave the dialog open for a retry.
        EXPECT_EQ(prompter.texts().last(), QStringLiteral("原密码输入错误，请重新输入"));
        EXPECT_TRUE(edit("edtOldPassword")->text().isEmpty());
        // Only the old password is typed again. The new and confirm fields still hold 246810 from
        // before, so they must survive the refusal.
        typeInto(edit("edtOldPassword"), QStringLiteral("531642"));
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        // Success is read from the dialog having closed itself on the second 确定.
        changed = !dialog->isVisible();
    });
    clickMainMenuItem(QStringLiteral("系统(&S)"), QStringLiteral("munSysUpdateOperatorPwd"));
    ASSERT_TRUE(waitFor([&] { return changed; }));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("操作员密码修改成功"));
    // The session now accepts only the new password: the old one must be refused.
    EXPECT_TRUE(session.checkOperatorPassword(QStringLiteral("246810")));
    EXPECT_FALSE(session.checkOperatorPassword(QStringLiteral("531642")));
    // the file keeps the new hash (and still opens with the accounts in it)
    EXPECT_EQ(TAccountlist::loadOperatorHash(session.accountFilePath(), session.accountKey()),
              SessionContext::typedHash(QStringLiteral("246810")));

    // The wiring object is found by its object name; only null is checked before it is used.
    auto *services = static_cast<ServicesWiring *>(
        window()->findChild<QObject *>(QStringLiteral("ServicesWiring")));
    ASSERT_NE(services, nullptr);
    QList<QUrl> opened;
    // The opener is replaced by a recorder that returns true, so the margin-monitor address is
    // captured rather than opened.
    services->setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保证金监控中心"));
        QTest::mouseClick(button(dialog, QStringLiteral("进入保证金监控中心")), Qt::LeftButton);
        // The test waits inside the dialog so that 退出 is pressed only after the address has been
        // handed to the opener.
        waitFor([&] { return !opened.isEmpty(); });
        QTest::mouseClick(button(dialog, QStringLiteral("退出")), Qt::LeftButton);
    });
    clickMainMenuItem(QStringLiteral("系统(&S)"), QStringLiteral("mnuSysMonitorMargin"));
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    // The fully encoded form is what the prefix and query-part checks below are written against.
    const QString address = opened.first().toString(QUrl::FullyEncoded);
    // The address must start with the configured margin-monitor URL followed by the companyID
    // query; the user id, key id and password follow as further parameters.
    EXPECT_TRUE(address.startsWith(session.settings().other.urlMarginMonitor + "?companyID="))
        << address.toStdString();
    EXPECT_TRUE(address.contains(QStringLiteral("&userid=t1001&keyid="))) << address.toStdString();
    EXPECT_TRUE(address.contains(QStringLiteral("&passwd="))) << address.toStdString();
}

} // namespace
