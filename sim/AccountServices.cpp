/*
 * Simulates an account's bank-transfer, password, settlement-statement and margin-monitor
 * services. Each handler checks its request and either answers a refusal with an error code
 * through m_core's emitEmpty or emitText, or updates the account row, saves it and emits the
 * answer records. Transfers pass checkTransfer and a balance check before recordTransfer.
 * recordTransfer takes a serial from m_core.books, keeps the serial record on the account,
 * persists it, emits the answer and then pushes fresh funds. Trading day, clock, valuation and
 * stored statements all come from the shared m_core.
 */
#include "AccountServices.h"

#include "PasswordHash.h"
#include "TextCodec.h"

#include <cmath>
#include <cstring>

namespace velmora::sim {

namespace {

struct Bank
{
    const char *id;
    const char *name;
};

// findBank recognises only these two ids, and emitContractBanks lists them in this order.
constexpr Bank kBanks[] = {{"1", "中国工商银行"}, {"4", "中国建设银行"}};

const Bank *findBank(const std::string &id)
{
    for (const Bank &bank : kBanks) {
        if (id == bank.id)
            return &bank;
    }
    return nullptr;
}

// The tail is four digits, each taken from a hex character of the seed's SHA-256 as its character
// code mod 10: '0' (48) gives '8' and 'a' (97) gives '7'. The same seed always yields the same
// masked text; prefix "6222" with 11 stars gives 19 characters.
std::string masked(const std::string &seed, const char *prefix, std::size_t digits)
{
    const std::string hash = PasswordHash::sha256Hex(seed);
    std::string tail;
    for (const char c : hash) {
        if (tail.size() == 4)
            break;
        tail.push_back(static_cast<char>('0' + (static_cast<unsigned char>(c) % 10)));
    }
    return std::string(prefix) + std::string(digits, '*') + tail;
}

enum Error {
    ErrorBank = 101,
    ErrorPassword = 102,
    ErrorAmount = 103,
    ErrorFunds = 104,
    ErrorCurrency = 105,
    ErrorDay = 106,
    ErrorNewPassword = 107,
};

} // namespace

void AccountServices::emitContractBanks(AccountState &account)
{
    const std::size_t count = std::size(kBanks);
    for (std::size_t i = 0; i < count; ++i) {
        CThostFtdcContractBankField bank{};
        TextCodec::put(bank.BrokerID, account.row().brokerId);
        TextCodec::put(bank.BankID, kBanks[i].id);
        TextCodec::put(bank.BankBrchID, "0000");
        TextCodec::putUtf8(bank.BankName, kBanks[i].name);
        // Only the final bank carries the last flag.
        m_core.emitRecord(account, KindContractBank, bank, i + 1 == count);
    }
}

// Returns the text of the first failed check, or an empty string when all pass. The bank password
// is only tested for being non-empty. Because NaN fails std::isfinite, it is refused along with
// infinities and amounts outside 0.01 to 1e12.
std::string AccountServices::checkTransfer(const AccountState &account,
                                           const TransferRequest &request, bool needAmount) const
{
    if (findBank(request.bankId) == nullptr)
        return "未签约的银行";
    if (request.currency != "RMB")
        return "不支持的币种";
    if (request.bankPassword.empty())
        return "银行密码错误";
    if (!PasswordHash::matches(account.row().fundPasswordHash, request.futuresPassword))
        return "资金密码错误";
    if (needAmount &&
        (!std::isfinite(request.amount) || request.amount < 0.01 || request.amount > 1e12))
        return "转账金额错误";
    return {};
}

void AccountServices::recordTransfer(AccountState &account, const TransferRequest &request,
                                     bool toFutures)
{
    const std::string day = m_core.tradingDay;
    const std::string now = m_core.now();
    // One serial serves as the plate serial and the futures serial, and gives the bank serial as
    // 700000 + serial, e.g. serial 5 gives "700005".
    const int serial = static_cast<int>(m_core.books.next("futureSerial", 1));
    const std::string bankSerial = std::to_string(700000 + serial);
    const char *tradeCode = toFutures ? "202001" : "202002";

    CThostFtdcRspTransferField answer{};
    TextCodec::put(answer.TradeCode, tradeCode);
    TextCodec::put(answer.BankID, request.bankId);
    TextCodec::put(answer.BankBranchID, "0000");
    TextCodec::put(answer.BrokerID, account.row().brokerId);
    TextCodec::put(answer.TradingDay, day);
    answer.PlateSerial = serial;
    TextCodec::put(answer.AccountID, account.id());
    answer.FutureSerial = serial;
    TextCodec::put(answer.CurrencyID, request.currency);
    answer.TradeAmount = request.amount;
    TextCodec::putUtf8(answer.ErrorMsg, "正确");

    CThostFtdcTransferSerialField s{};
    s.PlateSerial = serial;
    TextCodec::put(s.TradeDate, m_core.today());
    TextCodec::put(s.TradingDay, day);
    TextCodec::put(s.TradeTime, now);
    TextCodec::put(s.TradeCode, tradeCode);
    s.SessionID = account.sessionId;
    TextCodec::put(s.BankID, request.bankId);
    TextCodec::put(s.BankBranchID, "0000");
    s.BankAccType = '1';
    TextCodec::put(s.BankAccount, masked(account.id() + request.bankId, "6222", 11));
    TextCodec::put(s.BankSerial, bankSerial);
    TextCodec::put(s.BrokerID, account.row().brokerId);
    s.FutureAccType = '1';
    TextCodec::put(s.AccountID, account.id());
    TextCodec::put(s.InvestorID, account.id());
    s.FutureSerial = serial;
    s.IdCardType = '1';
    TextCodec::put(s.IdentifiedCardNo, masked(account.id(), "110", 11));
    TextCodec::put(s.CurrencyID, request.currency);
    s.TradeAmount = request.amount;
    s.AvailabilityFlag = '1';
    // The serial is kept in memory as well as saved, so transferSerials lists it without
    // reloading.
    account.transfers.push_back(s);
    m_core.saveTransfer(account, s);
    m_core.saveAccount(account);
    // The transfer answer goes out before the updated funds record.
    m_core.emitRecord(account, toFutures ? KindBankToFuture : KindFutureToBank, answer);
    m_core.pushRecord(account, KindTradingAccount, account.funds(m_core.valuation(), 0));
}

void AccountServices::bankToFuture(AccountState &account, const TransferRequest &request)
{
    std::string refusal = checkTransfer(account, request, true);
    // The 1e-6 slack accepts an amount that exceeds the bank balance only by rounding. Every
    // refusal here, including a wrong password, carries ErrorBank.
    if (refusal.empty() && request.amount > account.row().bankBalance + 1e-6)
        refusal = "银行可用余额不足";
    if (!refusal.empty())
        return m_core.emitEmpty(account, KindBankToFutureError, ErrorBank, refusal);
    // Balances move before recordTransfer, so the funds it pushes already include the transfer.
    account.row().bankBalance -= request.amount;
    account.row().deposit += request.amount;
    recordTransfer(account, request, true);
}

void AccountServices::futureToBank(AccountState &account, const TransferRequest &request)
{
    std::string refusal = checkTransfer(account, request, true);
    // The limit is the withdraw quota at the current valuation. Every refusal on this path,
    // including bank and password checks, carries ErrorFunds.
    if (refusal.empty() &&
        request.amount > account.funds(m_core.valuation(), 0).WithdrawQuota + 1e-6)
        refusal = "可取资金不足";
    if (!refusal.empty())
        return m_core.emitEmpty(account, KindFutureToBankError, ErrorFunds, refusal);
    account.row().bankBalance += request.amount;
    account.row().withdraw += request.amount;
    recordTransfer(account, request, false);
}

void AccountServices::bankBalance(AccountState &account, const TransferRequest &request)
{
    // No amount is checked. Both the usable and the fetchable amount report the same bank balance.
    const std::string refusal = checkTransfer(account, request, false);
    if (!refusal.empty())
        return m_core.emitEmpty(account, KindBankBalance, ErrorBank, refusal);
    CThostFtdcNotifyQueryAccountField answer{};
    TextCodec::put(answer.TradeCode, "204002");
    TextCodec::put(answer.BankID, request.bankId);
    TextCodec::put(answer.AccountID, account.id());
    answer.BankUseAmount = account.row().bankBalance;
    answer.BankFetchAmount = account.row().bankBalance;
    m_core.emitRecord(account, KindBankBalance, answer);
}

// An empty bankId lists every transfer. If nothing matches, a single empty answer is sent;
// otherwise the last record carries the last flag.
void AccountServices::transferSerials(AccountState &account, const std::string &bankId)
{
    std::vector<const CThostFtdcTransferSerialField *> list;
    for (const auto &s : account.transfers) {
        if (bankId.empty() || TextCodec::get(s.BankID) == bankId)
            list.push_back(&s);
    }
    if (list.empty())
        return m_core.emitEmpty(account, KindTransferSerial);
    for (std::size_t i = 0; i < list.size(); ++i)
        m_core.emitRecord(account, KindTransferSerial, *list[i], i + 1 == list.size());
}

void AccountServices::changePassword(AccountState &account, const std::string &oldPassword,
                                     const std::string &newPassword)
{
    // The old password is checked before the new one's emptiness, so a wrong old password wins
    // even when the new one is empty.
    if (!PasswordHash::matches(account.row().passwordHash, oldPassword))
        return m_core.emitEmpty(account, KindUserPasswordUpdate, ErrorPassword, "原口令不匹配");
    if (newPassword.empty())
        return m_core.emitEmpty(account, KindUserPasswordUpdate, ErrorNewPassword,
                                "新口令不能为空");
    account.row().passwordHash = PasswordHash::make(newPassword);
    m_core.saveAccount(account);
    m_core.emitEmpty(account, KindUserPasswordUpdate);
}

void AccountServices::changeFundPassword(AccountState &account, const std::string &oldPassword,
                                         const std::string &newPassword)
{
    // The answer's record is the error text; no record means success.
    if (!PasswordHash::matches(account.row().fundPasswordHash, oldPassword))
        return m_core.emitText(account, KindFundPasswordUpdate, "原资金密码不匹配", ErrorPassword,
                               "原资金密码不匹配");
    if (newPassword.empty())
        return m_core.emitText(account, KindFundPasswordUpdate, "新资金密码不能为空",
                               ErrorNewPassword, "新资金密码不能为空");
    account.row().fundPasswordHash = PasswordHash::make(newPassword);
    m_core.saveAccount(account);
    m_core.emitEmpty(account, KindFundPasswordUpdate);
}

void AccountServices::settlementStatement(AccountState &account, const std::string &tradingDay)
{
    // Only eight digits are required; the value is not checked as a calendar date.
    const bool wellFormed =
        tradingDay.size() == 8 && tradingDay.find_first_not_of("0123456789") == std::string::npos;
    if (!wellFormed)
        return m_core.emitText(account, KindSettlementInfo, "交易日格式错误: " + tradingDay,
                               ErrorDay, "交易日格式错误");
    if (const auto text = m_core.books.statement(account.id(), tradingDay))
        return m_core.emitText(account, KindSettlementInfo, *text);
    // A missing statement is answered with a notice text and no error code.
    m_core.emitText(account, KindSettlementInfo, "没有交易日 " + tradingDay + " 的结算单。");
}

void AccountServices::marginMonitorKey(AccountState &account)
{
    CThostFtdcCFMMCTradingAccountKeyField key{};
    // An empty broker id becomes "0000", used for both the broker and participant fields.
    const std::string broker = account.row().brokerId.empty() ? "0000" : account.row().brokerId;
    TextCodec::put(key.BrokerID, broker);
    TextCodec::put(key.ParticipantID, broker);
    TextCodec::put(key.AccountID, account.id());
    // The counter advances on every call, so each key has a new KeyID. The key is the first 20 hex
    // characters of SHA-256 over "account:tradingDay:KeyID".
    key.KeyID = m_keyId++;
    const std::string digest = PasswordHash::sha256Hex(account.id() + ":" + m_core.tradingDay +
                                                       ":" + std::to_string(key.KeyID));
    TextCodec::put(key.CurrentKey, digest.substr(0, 20));
    m_core.emitRecord(account, KindCfmmcKey, key);
}

} // namespace velmora::sim
