// Transfers, their answers and detail rows, password changes, the settlement export and the
// margin-monitor address, without windows.
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/testing/FakeTraderApi.h"
#include "services/BankAnswer.h"
#include "services/BankTransfer.h"
#include "services/MarginMonitorUrl.h"
#include "services/OperatorPassword.h"
#include "services/PasswordChange.h"
#include "services/SettlementHistory.h"
#include "services/TransferSerialRows.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

using Show = ServiceNotice::Show;

// Account lookup handed to the services: only t1 is known, so t9 takes the unknown-account branch
// and an empty id takes the not-chosen branch.
bool known(const QString &id)
{
    return id == QLatin1String("t1");
}

// The wrapper over the fake library, online, never waiting.
struct Library
{
    // control is built from fake's table and from flags, so both members must stay declared before
    // control; the no-op sleeper makes any wait inside control return at once.
    Library() : control(fake.table(), flags)
    {
        flags.online = true;
        control.setSleeper([](int) {});
    }
    FakeTraderApi fake;
    SessionFlags flags;
    TThostControl control;
};

BankTransfer::Form transferForm(int type, const QString &amount)
{
    // Field order is account, bank id, transfer type, currency index, amount text, bank password
    // and futures password, as the raw cases in the next test spell out.
    return {QStringLiteral("t1"),          QStringLiteral("4"),          type, 0, amount,
            QStringLiteral("bank-secret"), QStringLiteral("fund-secret")};
}

// Each case breaks one field in the order the checks run, and the first failure alone is reported
// with amount 0.
TEST(BankTransfer, ChecksStopAtTheFirstFailureAndReadTheAmount)
{
    const struct
    {
        BankTransfer::Form form;
        const char *refusal;
        double amount;
    } cases[] = {
        {{"", "4", 0, 0, "10", "b", "f"}, "请选择需要操作的账户", 0},
        {{"t9", "4", 0, 0, "10", "b", "f"}, "选择账户错误, 此账户不可进行操作", 0},
        {{"t1", "", 0, 0, "10", "b", "f"}, "必须选择一个银行", 0},
        {{"t1", "4", -1, 0, "10", "b", "f"}, "必须选择转账类型", 0},
        {{"t1", "4", 0, -1, "10", "b", "f"}, "必须选择币种", 0},
        {transferForm(BankTransfer::BankToFuture, "0.00005"), "金额输入有误,请重新确认", 0},
        {transferForm(BankTransfer::FutureToBank, "."), "金额输入有误,请重新确认", 0},
        {transferForm(BankTransfer::FutureToBank, "0.0001"), "", 0.0001},
        {transferForm(BankTransfer::BankToFuture, "1500.25"), "", 1500.25},
        {transferForm(BankTransfer::BankToFuture, ""), "", 0},
        {transferForm(BankTransfer::BankBalance, ""), "", 0},
        {transferForm(BankTransfer::BankBalance, "0.00005"), "", 0.00005},
        {transferForm(BankTransfer::BankBalance, "1.2.3"), "", 0},
    };
    for (const auto &c : cases) {
        const BankTransfer::Checked checked = BankTransfer::check(c.form, known);
        EXPECT_EQ(checked.refusal, QString::fromUtf8(c.refusal)) << c.form.amountText.toStdString();
        EXPECT_DOUBLE_EQ(checked.amount, c.amount) << c.form.amountText.toStdString();
    }
}

// Type integers 0, 1 and 2 map in that order to bank-to-futures, futures-to-bank and balance; the
// amount comes from the argument and not from the form's empty text, and the currency is RMB for
// currency index 0.
TEST(BankTransfer, EachTypeMakesItsRequest)
{
    using T = BankRequest::Type;
    const T types[] = {T::BankToFuture, T::FutureToBank, T::Balance};
    for (int type = 0; type < 3; ++type) {
        const BankRequest request = BankTransfer::request(transferForm(type, {}), 12.5);
        EXPECT_EQ(request.type, types[type]) << type;
        EXPECT_EQ(request.account, QStringLiteral("t1"));
        EXPECT_EQ(request.bankId, QStringLiteral("4"));
        EXPECT_EQ(request.amount, 12.5);
        EXPECT_EQ(request.currency, QStringLiteral("RMB"));
        EXPECT_EQ(request.bankPassword, QStringLiteral("bank-secret"));
        EXPECT_EQ(request.futuresPassword, QStringLiteral("fund-secret"));
    }
}

TEST(BankAnswer, FollowsTheAnswerTableByWindowState)
{
    BankAnswer ok;
    ok.accountId = QStringLiteral("t1");
    ok.hasRecord = true;
    // Each case copies the successful record, sets the kind and applies one change, so every case
    // differs from the success case in exactly one respect.
    const auto answer = [&](std::uint16_t kind, auto change) {
        BankAnswer a = ok;
        a.kind = kind;
        change(a);
        return a;
    };
    const auto same = [](BankAnswer &) {};
    const auto noRecord = [](BankAnswer &a) { a.hasRecord = false; };
    const auto failed = [](BankAnswer &a) {
        a.recordErrorId = 7;
        a.recordErrorMsg = QStringLiteral("余额不足");
    };
    const auto envelopeError = [](BankAnswer &a) { a.errorText = QStringLiteral("银行密码错误"); };
    const auto balance = [](BankAnswer &a) {
        a.usable = 1234.5;
        a.fetchable = 1000;
    };
    const struct
    {
        BankAnswer answer;
        bool visible;
        Show show;
        const char *text;
        const char *caption;
    } cases[] = {
        {answer(KindBankToFutureError, envelopeError), true, Show::Information, "银行密码错误",
         "银行转期货错误"},
        {answer(KindBankToFutureError, same), true, Show::Nothing, "", ""},
        {answer(KindBankToFuture, noRecord), false, Show::Error, "错误原因未知", "银行转期货错误"},
        {answer(KindBankToFuture, failed), true, Show::Information, "余额不足", "银行转期货错误"},
        {answer(KindBankToFuture, same), true, Show::Information, "恭喜你,转账成功,账户:t1",
         "银行转期货成功"},
        {answer(KindBankToFuture, same), false, Show::EventLine, "恭喜你,转账成功,账户:t1", ""},
        {answer(KindFutureToBankError, envelopeError), false, Show::EventLine, "银行密码错误", ""},
        {answer(KindFutureToBank, noRecord), true, Show::Information, "错误原因未知",
         "期货转银行错误"},
        {answer(KindFutureToBank, failed), false, Show::Error, "余额不足", "期货转银行错误"},
        {answer(KindFutureToBank, same), true, Show::Information, "恭喜你,转账成功,账户:t1",
         "期货转银行成功"},
        {answer(KindBankBalance, balance), true, Show::Information,
         "银行可用余额1234.5\r\n银行可取余额1000", "你的银行余额"},
        {answer(KindBankBalance, balance), false, Show::Nothing, "", ""},
        {answer(KindBankBalance, envelopeError), true, Show::Information, "银行密码错误",
         "余额查询错误"},
        {answer(KindBankBalance, noRecord), true, Show::Information, "余额查询错误, 原因未知",
         "余额查询错误"},
    };
    for (const auto &c : cases) {
        // The first argument says whether the transfer window is visible and the second whether
        // the main window has shown. Envelope error text wins when present; a missing record is an
        // Error even for a hidden window; a visible window gets Information with a caption; a
        // hidden one gets an event line, or nothing for a balance.
        const ServiceNotice notice = c.answer.notice(c.visible, true);
        EXPECT_EQ(notice.show, c.show) << c.answer.kind << c.text;
        EXPECT_EQ(notice.text, QString::fromUtf8(c.text)) << c.answer.kind;
        EXPECT_EQ(notice.caption, QString::fromUtf8(c.caption)) << c.answer.kind;
    }
    // before the main window has shown, a hidden window's answer goes nowhere
    EXPECT_EQ(answer(KindBankToFuture, same).notice(false, false).show, Show::Nothing);
    EXPECT_EQ(answer(KindBankToFuture, noRecord).notice(false, false).show, Show::Error);
}

TEST(BankAnswer, ReadsTheRecordsAndTheEnvelope)
{
    // The balance record's figures print without trailing zeros (88.125, 80), and the account
    // comes from the second part of the read argument, not from the record.
    CThostFtdcNotifyQueryAccountField balance{};
    balance.BankUseAmount = 88.125;
    balance.BankFetchAmount = 80;
    MessageEnvelope envelope{&balance, 0, {}, {}, 1};
    BankAnswer read = BankAnswer::read(KindBankBalance, {&envelope, "t1"});
    EXPECT_TRUE(read.hasRecord);
    EXPECT_EQ(read.accountId, QStringLiteral("t1"));
    EXPECT_EQ(read.notice(true, true).text, QStringLiteral("银行可用余额88.125\r\n银行可取余额80"));

    // A transfer record carries its own GBK error, and the notice shows that message.
    CThostFtdcRspTransferField transfer{};
    transfer.ErrorID = 3;
    GbkText::write(transfer.ErrorMsg, QStringLiteral("银行系统忙"));
    MessageEnvelope transferEnvelope{&transfer, 0, {}, {}, 1};
    read = BankAnswer::read(KindFutureToBank, {&transferEnvelope, "t1"});
    EXPECT_EQ(read.recordErrorId, 3);
    EXPECT_EQ(read.notice(true, true).text, QStringLiteral("银行系统忙"));

    // With a null record and an envelope error id, hasRecord is false and the text is taken from
    // the envelope's message.
    MessageEnvelope refused{nullptr, 101, {}, {}, 1};
    GbkText::write(refused.ErrorMsg, QStringLiteral("银行可用余额不足"));
    read = BankAnswer::read(KindBankToFutureError, {&refused, "t1"});
    EXPECT_FALSE(read.hasRecord);
    EXPECT_EQ(read.notice(true, true).text, QStringLiteral("银行可用余额不足"));
}

// Every field is fixed except bank, availability flag, error id and currency, which are the inputs
// the row logic branches on.
CThostFtdcTransferSerialField serial(const char *bank, char flag, int errorId, const char *currency)
{
    CThostFtdcTransferSerialField s{};
    GbkText::write(s.TradingDay, QStringLiteral("20250106"));
    GbkText::write(s.TradeTime, QStringLiteral("10:00:01"));
    GbkText::write(s.TradeCode, QStringLiteral("202001"));
    GbkText::write(s.BankID, QString::fromLatin1(bank));
    GbkText::write(s.BankAccount, QStringLiteral("6222***1234"));
    GbkText::write(s.BankSerial, QStringLiteral("700001"));
    GbkText::write(s.IdentifiedCardNo, QStringLiteral("110***"));
    GbkText::write(s.CurrencyID, QString::fromLatin1(currency));
    s.FutureSerial = 1;
    s.TradeAmount = 2500.5;
    s.AvailabilityFlag = flag;
    s.ErrorID = errorId;
    return s;
}

TEST(TransferSerialRows, OneBankOnlyAndTheTextsOfFlagsAndCurrencies)
{
    const auto name = [](const QString &id) {
        return id == QLatin1String("4") ? QStringLiteral("中国建设银行")
                                        : QStringLiteral("中国工商银行");
    };
    // a query for bank 4 skips bank 1's records
    EXPECT_FALSE(TransferSerialRows::row(serial("1", '1', 0, "RMB"), QStringLiteral("4"), name));
    const auto row = TransferSerialRows::row(serial("4", '1', 0, "RMB"), QStringLiteral("4"), name);
    ASSERT_TRUE(row);
    // One cell per column caption; cell 2 is the bank name from the callback, 5 the validity, 6
    // the currency name and 7 the amount.
    EXPECT_EQ(row->size(), TransferSerialRows::columnCaptions().size());
    EXPECT_EQ(row->at(2), QStringLiteral("中国建设银行"));
    EXPECT_EQ(row->at(6), QStringLiteral("人民币"));
    EXPECT_EQ(row->at(7), QStringLiteral("2500.5"));
    EXPECT_TRUE(TransferSerialRows::row(serial("1", '1', 0, "RMB"), QString(), name));

    const struct
    {
        char flag;
        int errorId;
        const char *currency;
        const char *validity;
        const char *currencyName;
    } cases[] = {
        {'0', 0, "USD", "未确认", "美元"},        {'1', 0, "HKD", "有效", "港元"},
        {'2', 0, "EUR", "冲正", "未知"},          {'9', 0, "RMB", "未知", "人民币"},
        {'1', 12, "RMB", "无效或失败", "人民币"},
    };
    // Flags '0', '1' and '2' get their own texts and any other flag the unknown text; a non-zero
    // error id turns even flag '1' into the failed text, and EUR has no name, so it also gets the
    // unknown text.
    for (const auto &c : cases) {
        const auto cells =
            TransferSerialRows::row(serial("1", c.flag, c.errorId, c.currency), QString(), name);
        ASSERT_TRUE(cells);
        EXPECT_EQ(cells->at(5), QString::fromUtf8(c.validity)) << c.flag << c.errorId;
        EXPECT_EQ(cells->at(6), QString::fromUtf8(c.currencyName)) << c.currency;
    }
}

TEST(PasswordChange, ChecksStopAtTheFirstFailure)
{
    const struct
    {
        PasswordChange::Form form;
        const char *refusal;
        bool mismatch;
    } cases[] = {
        {{"", "o", "n", "n"}, "请选择需要更改密码的账户", false},
        {{"t9", "o", "n", "n"}, "选择账户错误, 此账户不可进行操作", false},
        {{"t1", "", "n", "n"}, "请输入原密码", false},
        {{"t1", "o", "", "n"}, "请输入新密码", false},
        {{"t1", "o", "n", ""}, "请输入确认密码", false},
        {{"t1", "o", "n", "m"}, "两次输入的新密码不相同,请返回重新设置", true},
        {{"t1", "o", "n", "n"}, "", false},
    };
    // Checks run account, old, new, then confirm; mismatch is true only when new and confirm
    // differ.
    for (const auto &c : cases) {
        const PasswordChange::Refusal refusal = PasswordChange::check(c.form, known);
        EXPECT_EQ(refusal.text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(refusal.mismatch, c.mismatch) << c.refusal;
    }
}

TEST(PasswordChange, AnswersByWindowState)
{
    using K = PasswordChange::Kind;
    const QString refused = QStringLiteral("原口令不匹配");
    const struct
    {
        K kind;
        bool failed, exists, visible;
        Show show;
        const char *text;
        const char *caption;
        bool close;
    } cases[] = {
        {K::Trading, true, true, true, Show::Error, "原口令不匹配", "账户交易密码修改失败", false},
        {K::Trading, false, true, true, Show::Information, "交易账户密码修改成功",
         "账户交易密码修改成功", true},
        {K::Fund, true, true, true, Show::Error, "原口令不匹配", "资金账户密码修改失败", false},
        {K::Fund, false, true, true, Show::Information, "资金账户密码修改成功",
         "资金账户密码修改成功", true},
        {K::Trading, true, true, false, Show::EventLine, "交易账户密码修改失败,请重新修改", "",
         false},
        {K::Fund, false, true, false, Show::EventLine, "资金账户密码修改成功", "", false},
        {K::Trading, true, false, false, Show::EventLine, "原口令不匹配", "", false},
        {K::Trading, false, false, false, Show::EventLine, "交易账户密码修改成功", "", false},
        {K::Fund, true, false, false, Show::EventLine, "资金账户密码修改失败,请重新修改", "",
         false},
        {K::Fund, false, false, false, Show::EventLine, "资金账户密码修改成功", "", false},
    };
    // A failure is any non-empty error text. With the window visible, the notice carries the
    // server's text as an Error or a success as Information, and only a success closes the window.
    // With the window existing but hidden, a failure becomes a fixed retry text on the event line.
    // With no window, a trading failure keeps the server's text but a fund failure uses the fixed
    // text; eventError mirrors the failure.
    for (const auto &c : cases) {
        const ServiceNotice notice =
            PasswordChange::answer(c.kind, c.failed ? refused : QString(), c.exists, c.visible);
        EXPECT_EQ(notice.show, c.show) << c.text;
        EXPECT_EQ(notice.text, QString::fromUtf8(c.text));
        EXPECT_EQ(notice.caption, QString::fromUtf8(c.caption)) << c.text;
        EXPECT_EQ(notice.closeWindow, c.close) << c.text;
        if (c.show == Show::EventLine) {
            EXPECT_EQ(notice.eventError, c.failed) << c.text;
        }
    }
}

TEST(OperatorPassword, OnlyTheRightOldPasswordStoresTheNewOne)
{
    QStringList stored;
    bool saves = true;
    // as the session checks it: an empty text never matches
    OperatorPassword password([](const QString &old) { return old == QLatin1String("531642"); },
                              [&](const QString &next) {
                                  if (saves)
                                      stored << next;
                                  return saves;
                              });
    using O = OperatorPassword::Outcome;
    const struct
    {
        const char *old, *next, *confirm;
        O outcome;
    } cases[] = {
        {"531642", "", "x", O::NewMissing},   {"531642", "x", "", O::ConfirmMissing},
        {"531642", "x", "y", O::Mismatch},    {"", "abc", "abc", O::OldWrong},
        {"wrong", "abc", "abc", O::OldWrong},
    };
    // No failing check ever reaches the store, which the empty list below confirms.
    for (const auto &c : cases)
        EXPECT_EQ(password.change(c.old, c.next, c.confirm), c.outcome) << c.old << c.next;
    EXPECT_TRUE(stored.isEmpty());

    saves = false;
    // A failed store is reported as SaveFailed with an Error notice; only a store that succeeds
    // yields Changed, whose notice closes the window.
    EXPECT_EQ(password.change("531642", "abc", "abc"), O::SaveFailed);
    EXPECT_EQ(OperatorPassword::notice(O::SaveFailed).show, Show::Error);
    saves = true;
    EXPECT_EQ(password.change("531642", "abc", "abc"), O::Changed);
    EXPECT_EQ(stored, QStringList{"abc"});
    const ServiceNotice done = OperatorPassword::notice(O::Changed);
    EXPECT_EQ(done.text, QStringLiteral("操作员密码修改成功"));
    EXPECT_TRUE(done.closeWindow);
    EXPECT_EQ(OperatorPassword::notice(O::OldWrong).text,
              QStringLiteral("原密码输入错误，请重新输入"));
}

TEST(SettlementHistory, ChecksFileNameAndExport)
{
    // An empty account gets an Information prompt, an unknown account an Error, an invalid date's
    // text the date error, and a valid request Nothing.
    EXPECT_EQ(SettlementHistory::check("", "20250103", known).text,
              QStringLiteral("请选择要查询的账户"));
    EXPECT_EQ(SettlementHistory::check("", "20250103", known).show, Show::Information);
    EXPECT_EQ(SettlementHistory::check("t9", "20250103", known).show, Show::Error);
    EXPECT_EQ(SettlementHistory::check("t1", SettlementHistory::dayText(QDate()), known).text,
              QStringLiteral("日期输入错误,请返回重新填写."));
    EXPECT_EQ(SettlementHistory::check("t1", "20250103", known).show, Show::Nothing);
    // The file name is the account followed by the ISO date: t1 + 2025-01-03 + .txt.
    EXPECT_EQ(SettlementHistory::exportFileName("t1", QDate(2025, 1, 3)),
              QStringLiteral("t12025-01-03.txt"));

    QTemporaryDir dir;
    const QString path = dir.filePath("t12025-01-03.txt");
    // The export is written as UTF-8 with each \n turned into \r\n, and it returns false when the
    // path cannot be created.
    ASSERT_TRUE(SettlementHistory::writeExport(path, QStringLiteral("结算单\n权益 100\n")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("结算单\r\n权益 100\r\n"));
    // a file where its folder should be
    EXPECT_FALSE(SettlementHistory::writeExport(path + "/again.txt", "x"));
}

TEST(MarginMonitorUrl, CompanyIdEndsAtTheUnderscore)
{
    const QString base = QStringLiteral("https://monitor.example/loginByKey.do");
    const struct
    {
        const char *participant;
        const char *company;
    } cases[] = {{"0123_01", "0123"}, {"8888", "8888"}, {"_9", ""}};
    // The company id is the participant id up to its first underscore: 0123_01 gives 0123, 8888
    // has no underscore and is kept whole, and _9 gives an empty id; the query order is companyID,
    // userid, keyid, passwd.
    for (const auto &c : cases) {
        CThostFtdcCFMMCTradingAccountKeyField key{};
        GbkText::write(key.ParticipantID, QString::fromLatin1(c.participant));
        GbkText::write(key.AccountID, QStringLiteral("t1"));
        key.KeyID = 42;
        GbkText::write(key.CurrentKey, QStringLiteral("a1B2c3"));
        EXPECT_EQ(MarginMonitorUrl::text(base, key),
                  base + "?companyID=" + c.company + "&userid=t1&keyid=42&passwd=a1B2c3");
    }
    // a key with characters of the address's own syntax cannot end the value early
    CThostFtdcCFMMCTradingAccountKeyField key{};
    GbkText::write(key.ParticipantID, QStringLiteral("0123"));
    GbkText::write(key.AccountID, QStringLiteral("t1"));
    GbkText::write(key.CurrentKey, QStringLiteral("k&x=1"));
    // url percent-encodes the values, so & becomes %26 and = becomes %3D inside passwd.
    const QUrl url = MarginMonitorUrl::url(base, key);
    EXPECT_TRUE(url.isValid());
    EXPECT_TRUE(url.query(QUrl::FullyEncoded).endsWith(QStringLiteral("&passwd=k%26x%3D1")));

    Library library;
    EXPECT_EQ(MarginMonitorUrl::check("", known).text, QStringLiteral("请选择要查询的账户"));
    EXPECT_EQ(MarginMonitorUrl::check("t9", known).text,
              QStringLiteral("当前输入的账户不存在,请返回确认!"));
    // send returns 0 while the session is online and -99 when it is offline; the fake records only
    // one call, so the offline send never reaches the library.
    EXPECT_EQ(MarginMonitorUrl::send(library.control, "t1"), 0);
    library.flags.online = false;
    EXPECT_EQ(MarginMonitorUrl::send(library.control, "t1"), -99);
    EXPECT_EQ(library.fake.callTexts(), QStringList{"ReqQryCFMMCTradingAccountKey(t1)"});
}

} // namespace
