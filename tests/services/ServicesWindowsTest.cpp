// The account services' windows driven with keys and clicks against the fake library.
#include "core/road/ServiceRequests.h"
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/testing/FakeTraderApi.h"
#include "services/ui/TfrmBankTransfer.h"
#include "services/ui/TfrmPassword.h"
#include "services/ui/TfrmSettlementHistory.h"
#include "services/ui/TfrmTransferDetail.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/QtPrinters.h"
#include "support/RoadParts.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora;
using velmora::test::waitFor;

namespace {

// Builds a zero-filled contract-bank record, with the id and name written into its fixed character
// fields through GbkText, so the window sees what the library would send.
CThostFtdcContractBankField bank(const char *id, const QString &name)
{
    CThostFtdcContractBankField b{};
    GbkText::write(b.BankID, QString::fromLatin1(id));
    GbkText::write(b.BankName, name);
    return b;
}

// Two accounts with two banks each, the fake library behind the wrapper and the request road,
// the services' own thread (its pauses between tries hold only while `hold` is set), scripted
// boxes.
struct Rig
{
    // fake and flags are declared before control, and members are built in declaration order, so
    // both exist when the control takes the fake's table. The sleeper does nothing, so the
    // control's waits cost no time.
    Rig() : control(fake.table(), flags)
    {
        flags.online = true;
        control.setSleeper([](int) {});
        context.control = &control;
        context.requests = &requests;
        context.prompter = &prompter;
        // Both accounts are active, and the windows start on the first, which is why every
        // expected request below names t1.
        context.activeAccounts = [] { return QStringList{"t1", "t2"}; };
        context.accountExists = [](const QString &id) { return id == "t1" || id == "t2"; };
        // Every account gets the same two banks, ids 1 and 4, in that order, so bank index 1 in a
        // window means id 4.
        context.contractBanks = [](const QString &) {
            return std::vector<CThostFtdcContractBankField>{
                bank("1", QStringLiteral("中国工商银行")),
                bank("4", QStringLiteral("中国建设银行"))};
        };
        // Records the file name the window proposes and answers with savePath, so an export writes
        // where the test chose.
        context.saveFile = [this](QWidget *, const QString &proposed) {
            proposedFile = proposed;
            return savePath;
        };
    }

    int calls(const char *name) const { return fake.callCount(QString::fromLatin1(name)); }

    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
    test::RoadParts parts{control};
    std::atomic<bool> hold{false};
    // The services' pause between tries: it spins while hold is set and stop has not been asked.
    // It returns true to go on trying and false once stop is requested. With hold clear it returns
    // at once, so the tries run back to back.
    ServiceRequests requests{parts.road, control, [this](std::stop_token stop, int) {
                                 while (hold && !stop.stop_requested())
                                     std::this_thread::yield();
                                 return !stop.stop_requested();
                             }};
    ScriptedPrompter prompter;
    ServiceWindowsContext context;
    QString proposedFile;
    QString savePath;
};

// Looks a widget up by object name. A missing one is recorded as a failure naming it, and null is
// still returned to the caller.
template<class T>
T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Selecting everything first makes the typed text replace the old one. An empty text sends no key
// through keyClicks, so Delete clears the selection instead.
void type(QWidget *window, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(window, name);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void click(QWidget *window, const char *name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

// Home goes to item 0 and each Down moves one item, so an index of 2 lands on the third entry.
void choose(QWidget *window, const char *name, int index)
{
    // the keyboard walks a closed combo box
    auto *box = child<QComboBox>(window, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

TEST(BankTransferWindow, SendsTheTypedTransferAndClearsThePasswords)
{
    Rig rig;
    TfrmBankTransfer window(rig.context);
    window.show();
    // Index 1 is the second bank, id 4.
    choose(&window, "cbBank", 1);
    type(&window, "edtFundPassword", "fund-7");
    type(&window, "edtBankPassword", "bank-9");
    // The expected call below shows that transfer type 1 sends futures-to-bank.
    choose(&window, "cbTransferType", 1);
    // The field drops the keys it refuses: from "12a0.5-" the 'a' and '-' are lost, leaving
    // "120.5".
    type(&window, "edtAmount", "12a0.5-");
    EXPECT_EQ(child<QLineEdit>(&window, "edtAmount")->text(), QStringLiteral("120.5"));
    click(&window, "btnOK");
    // Both passwords are already empty right after the click, before the request has finished.
    EXPECT_TRUE(child<QLineEdit>(&window, "edtFundPassword")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(&window, "edtBankPassword")->text().isEmpty());
    // The button is off while a request is out and back on when it ends, so waiting for it means
    // the call was made.
    ASSERT_TRUE(waitFor([&] { return child<QPushButton>(&window, "btnOK")->isEnabled(); }));
    // The arguments are account, bank id, amount, currency, bank password and fund password, in
    // that order.
    EXPECT_EQ(rig.fake.callTexts(),
              QStringList{"ReqFromFutureToBankByFuture(t1, 4, 120.5, RMB, bank-9, fund-7)"});
    EXPECT_TRUE(rig.prompter.shown().isEmpty());

    // the balance query with an empty amount sends 0
    rig.fake.clearCalls();
    // Type 2 is the balance query. The passwords were cleared by the last send, so both are sent
    // empty, and an empty amount goes out as 0.
    choose(&window, "cbTransferType", 2);
    type(&window, "edtAmount", "");
    click(&window, "btnOK");
    ASSERT_TRUE(waitFor([&] { return rig.calls("ReqQueryBankAccountMoneyByFuture") == 1; }));
    EXPECT_EQ(rig.fake.callTexts(),
              QStringList{"ReqQueryBankAccountMoneyByFuture(t1, 4, 0, RMB, , )"});

    // the audit trail has both requests, and no password
    ASSERT_TRUE(waitFor([&] { return child<QPushButton>(&window, "btnOK")->isEnabled(); }));
    // One audit row per request. Column 2 holds the operation's name and column 11 the source
    // label. No column holds either password.
    const QList<QStringList> audit = rig.parts.auditRows();
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit.at(0).at(2), QStringLiteral("期货转银行"));
    EXPECT_EQ(audit.at(1).at(2), QStringLiteral("查询银行余额"));
    for (const QStringList &row : audit) {
        EXPECT_EQ(row.at(11), QStringLiteral("账户服务"));
        EXPECT_FALSE(row.join(',').contains(QStringLiteral("bank-9")));
        EXPECT_FALSE(row.join(',').contains(QStringLiteral("fund-7")));
    }
}

TEST(BankTransferWindow, RefusesATinyAmountAndReportsARefusedRequest)
{
    Rig rig;
    TfrmBankTransfer window(rig.context);
    window.show();
    // An amount this small is refused in the window with an error box, and nothing reaches the
    // library.
    type(&window, "edtAmount", "0.00005");
    click(&window, "btnOK");
    EXPECT_EQ(rig.fake.callTexts(), QStringList{});
    EXPECT_EQ(rig.prompter.texts(), QStringList{"金额输入有误,请重新确认"});

    // refused by the library: tried again off the GUI thread while the window says it is
    // sending and its button waits, then the failure box
    rig.prompter.clear();
    // The fake now returns -1 for the bank-to-futures call, the default transfer type. hold keeps
    // the services' thread between its first and second try.
    rig.fake.setResult("ReqFromBankToFutureByFuture", -1);
    rig.hold = true;
    type(&window, "edtBankPassword", "bank-9");
    type(&window, "edtAmount", "100");
    click(&window, "btnOK");
    EXPECT_TRUE(child<QLineEdit>(&window, "edtBankPassword")->text().isEmpty());
    // Only the first try has been made. The button is off and the label shows the sending text,
    // with no box yet.
    ASSERT_TRUE(waitFor([&] { return rig.calls("ReqFromBankToFutureByFuture") == 1; }));
    EXPECT_FALSE(child<QPushButton>(&window, "btnOK")->isEnabled());
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblSending"))->text(),
              QStringLiteral("正在发送…"));
    EXPECT_TRUE(rig.prompter.texts().isEmpty());
    // Releasing hold lets the remaining tries run. The call count then equals the policy's number
    // of tries before the failure box.
    rig.hold = false;
    ASSERT_TRUE(waitFor([&] { return !rig.prompter.texts().isEmpty(); }));
    EXPECT_EQ(rig.calls("ReqFromBankToFutureByFuture"), ServiceRequests::BankPolicy.calls);
    EXPECT_EQ(rig.prompter.texts(), QStringList{"请求发送失败!请返回重试"});
    EXPECT_TRUE(child<QPushButton>(&window, "btnOK")->isEnabled());
    EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("lblSending"))->text().isEmpty());
    // a new account refills the banks
    choose(&window, "cbAccount", 1);
    EXPECT_EQ(child<QComboBox>(&window, "cbBank")->currentText(), QStringLiteral("中国工商银行"));
}

TEST(TransferDetailWindow, ListsOnlyTheChosenBanksTransfers)
{
    Rig rig;
    TfrmTransferDetail window(rig.context);
    window.show();
    // Index 0 is the all-banks entry, followed by the account's banks 1 and 4, so index 2 is bank
    // 4.
    choose(&window, "cbBank", 2); // "所有", then the account's banks
    click(&window, "btnQuery");
    ASSERT_TRUE(waitFor([&] { return child<QPushButton>(&window, "btnQuery")->isEnabled(); }));
    // The account appears twice in the query, followed by the chosen bank id.
    EXPECT_EQ(rig.fake.callTexts(), QStringList{"ReqQryTransferSerial(t1, t1, 4)"});

    // Builds a transfer record for one bank with a given future serial. AvailabilityFlag is '1' on
    // each record.
    const auto serial = [](const char *bankId, int futureSerial) {
        CThostFtdcTransferSerialField s{};
        GbkText::write(s.BankID, QString::fromLatin1(bankId));
        GbkText::write(s.CurrencyID, QStringLiteral("RMB"));
        s.FutureSerial = futureSerial;
        s.AvailabilityFlag = '1';
        return s;
    };
    // The second argument marks the last record. Records of bank 1 are dropped, so of serials 1, 2
    // and 3 only 2 is listed. Its bank name comes from the contract banks.
    window.TakeSerial(serial("1", 1), false);
    window.TakeSerial(serial("4", 2), false);
    window.TakeSerial(serial("1", 3), true);
    QTableWidget *list = window.list();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 8)->text(), QStringLiteral("2"));
    EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("中国建设银行"));
    // Table updates are on again once the last record has arrived.
    EXPECT_TRUE(list->updatesEnabled());

    // a new query clears the list; "所有" asks for every bank
    choose(&window, "cbBank", 0);
    // The rows are gone as soon as the button is pressed, before any reply.
    click(&window, "btnQuery");
    EXPECT_EQ(list->rowCount(), 0);
    ASSERT_TRUE(waitFor([&] { return rig.calls("ReqQryTransferSerial") == 2; }));
    // The all-banks entry sends an empty bank id, so records of both banks are listed.
    EXPECT_EQ(rig.fake.callTexts().last(), QStringLiteral("ReqQryTransferSerial(t1, t1, )"));
    window.TakeSerial(serial("1", 1), false);
    window.TakeSerial(serial("4", 2), true);
    EXPECT_EQ(list->rowCount(), 2);
}

TEST(PasswordWindow, MismatchClearsTheNewPasswordsAndAnAnswerClosesTheWindow)
{
    Rig rig;
    // The Fund kind sets the window title and sends the trading-account password update.
    TfrmPassword window(PasswordChange::Kind::Fund, rig.context);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("资金密码修改"));
    window.show();
    type(&window, "edtOldPassword", "old-1");
    type(&window, "edtNewPassword", "new-2");
    type(&window, "edtConfirmPassword", "new-3");
    // When the two new passwords differ, only those two fields are cleared; the old one stays and
    // no request is sent.
    click(&window, "btnOK");
    EXPECT_EQ(rig.prompter.texts(), QStringList{"两次输入的新密码不相同,请返回重新设置"});
    EXPECT_EQ(child<QLineEdit>(&window, "edtOldPassword")->text(), QStringLiteral("old-1"));
    EXPECT_TRUE(child<QLineEdit>(&window, "edtNewPassword")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(&window, "edtConfirmPassword")->text().isEmpty());
    EXPECT_EQ(rig.fake.callTexts(), QStringList{});

    type(&window, "edtNewPassword", "new-2");
    type(&window, "edtConfirmPassword", "new-2");
    click(&window, "btnOK");
    // A send clears the old password as well.
    EXPECT_TRUE(child<QLineEdit>(&window, "edtOldPassword")->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return child<QPushButton>(&window, "btnOK")->isEnabled(); }));
    EXPECT_EQ(rig.fake.callTexts(),
              QStringList{"ReqTradingAccountPasswordUpdate(t1, old-1, new-2)"});
    // The only box so far is the earlier mismatch message.
    EXPECT_EQ(rig.prompter.texts().size(), 1) << "no failure box";

    // A successful answer shows its box and hides the window.
    window.ShowAnswer(PasswordChange::answer(PasswordChange::Kind::Fund, {}, true, true));
    EXPECT_EQ(rig.prompter.texts().last(), QStringLiteral("资金账户密码修改成功"));
    EXPECT_FALSE(window.isVisible());
}

TEST(SettlementHistoryWindow, ShowsTheLaterStatementAndExportsIt)
{
    Rig rig;
    QTemporaryDir dir;
    rig.savePath = dir.filePath("out.txt");
    TfrmSettlementHistory window(rig.context);
    window.show();
    click(&window, "btnQuery");
    // The statement is asked for the day before today, written yyyyMMdd.
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyyMMdd");
    EXPECT_EQ(rig.fake.callTexts(), QStringList{"ReqQrySettlementInfo(t1, " + yesterday + ")"});
    window.ShowStatement(QStringLiteral("第一张"));
    // A later statement replaces the one shown; it is not appended.
    window.ShowStatement(QStringLiteral("第二张\n权益 5"));
    EXPECT_EQ(window.textArea()->toPlainText(), QStringLiteral("第二张\n权益 5"));

    click(&window, "btnExport");
    // The proposed name is the account id, then the same day written yyyy-MM-dd, then ".txt", for
    // example t1 followed by that date.
    EXPECT_EQ(rig.proposedFile,
              "t1" + QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") + ".txt");
    QFile file(rig.savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The export is UTF-8, with each line ending in CRLF, the last one included.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("第二张\r\n权益 5\r\n"));
}

} // namespace
