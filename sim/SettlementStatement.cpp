/*
 * Renders an account's statement as CRLF-terminated text lines. For a valued day it writes a
 * shared header, then the fund summary from AccountState::funds, one row per trade and one row per
 * position key; for a new account it writes the header and the opening balance only. Every line
 * goes through line(), so the formatting rules there apply to all output. The label helpers turn
 * single-character record flags into the Chinese column texts.
 */
#include "SettlementStatement.h"

#include "TextCodec.h"

#include <cstdarg>
#include <cstdio>

namespace velmora::sim {

namespace {

// Formats printf-style into a fixed 512-byte buffer, so a line longer than 511 bytes is cut there,
// then appends CRLF.
void line(std::string &out, const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out += buffer;
    out += "\r\n";
}

const char *directionText(char direction)
{
    // Only '0' reads as buy; every other flag, unknown ones included, prints as sell.
    return direction == '0' ? "买" : "卖";
}

const char *offsetText(char offset)
{
    // '0' is open and '3' is close-today; any other flag falls to the plain close label.
    switch (offset) {
    case '0':
        return "开";
    case '3':
        return "平今";
    default:
        return "平";
    }
}

const char *hedgeText(char hedge)
{
    // '2' prints arbitrage, '3' hedge, and anything else speculation.
    return hedge == '2' ? "套利" : hedge == '3' ? "套保" : "投机";
}

// Ends with an empty line so the first section starts after a blank row; the client id is
// left-aligned in a 16-column field.
void header(std::string &out, const AccountState &account, const std::string &day,
            const std::string &brokerName)
{
    line(out, "%s", brokerName.c_str());
    line(out, "                              交易结算单(盯市)");
    line(out, "                         Settlement Statement(MTM)");
    line(out, "客户号 Client ID：%-16s客户名称 Client Name：%s", account.id().c_str(),
         account.row().name.c_str());
    line(out, "日期 Date：%s", day.c_str());
    line(out, "");
}

} // namespace

std::string SettlementStatement::write(const AccountState &account, const Valuation &v,
                                       const std::string &brokerName)
{
    std::string out;
    header(out, account, v.tradingDay, brokerName);
    const auto f = account.funds(v, 0);
    const auto &row = account.row();
    line(out, "                资金状况  币种：人民币  Account Summary  Currency：CNY");
    line(out, "----------------------------------------------------------------------------");
    // Initial margin here and pledge amount below are printed as constant zeros; the other figures
    // come from the account row and the valued funds.
    line(out, "期初结存 Balance b/f：%16.2f    基础保证金 Initial Margin：%16.2f", row.preBalance,
         0.0);
    // Net flow is deposit minus withdrawal, e.g. 50000 in and 20000 out prints 30000.00.
    line(out, "出 入 金 Deposit/Withdrawal：%16.2f    期末结存 Balance c/f：%16.2f",
         row.deposit - row.withdraw, f.Balance);
    line(out, "平仓盈亏 Realized P/L：%16.2f    质 押 金 Pledge Amount：%16.2f", row.closeProfit,
         0.0);
    // Client equity shows the same f.Balance as balance c/f.
    line(out, "持仓盯市盈亏 MTM P/L：%16.2f    客户权益 Client Equity：%16.2f", f.PositionProfit,
         f.Balance);
    line(out, "手 续 费 Commission：%16.2f    保证金占用 Margin Occupied：%16.2f", row.commission,
         f.CurrMargin);
    // Risk degree is followed by a literal percent sign (%%), e.g. 12.5 prints as "12.50%".
    line(out, "可用资金 Fund Avail.：%16.2f    风 险 度 Risk Degree：%15.2f%%", f.Available,
         f.RiskRate);
    line(out, "");

    line(out, "                             成交记录 Transaction Record");
    line(out, "----------------------------------------------------------------------------");
    line(out, "|成交日期|交易所|合约|买/卖|投/保|成交价|手数|成交额|开/平|手续费|");
    int tradeLots = 0;
    double tradeCommission = 0;
    for (const auto &t : account.trades) {
        const InstrumentSpec *spec = v.catalogue.find(TextCodec::get(t.InstrumentID));
        // Turnover is price × lots × contract multiple, e.g. 3500 × 2 lots × multiple 10 =
        // 70000.00; an instrument missing from the catalogue uses multiple 1.
        const double amount = t.Price * t.Volume * (spec != nullptr ? spec->product->multiple : 1);
        line(out, "|%s|%s|%s|%s|%s|%.3f|%d|%.2f|%s|%.2f|", TextCodec::get(t.TradeDate).c_str(),
             TextCodec::get(t.ExchangeID).c_str(), TextCodec::get(t.InstrumentID).c_str(),
             directionText(t.Direction), hedgeText(t.HedgeFlag), t.Price, t.Volume, amount,
             offsetText(t.OffsetFlag), t.Commission);
        tradeLots += t.Volume;
        tradeCommission += t.Commission;
    }
    // The footer totals lots and commission over all trades; %zu matches the size_t count.
    line(out, "共%zu条  手数 %d  手续费 %.2f", account.trades.size(), tradeLots, tradeCommission);
    line(out, "");

    line(out, "                             持仓汇总 Positions");
    line(out, "----------------------------------------------------------------------------");
    line(out, "|合约|买持|买均价|卖持|卖均价|昨结算|今结算|持仓盯市盈亏|保证金占用|投/保|");
    // Each key carries one direction, so a row fills either the buy or the sell pair of columns
    // and prints zeros in the other pair.
    for (const auto &key : account.positionKeys(false)) {
        const auto s = account.positionSummary(key, v);
        const bool buy = key.direction == '0';
        line(out, "|%s|%d|%.3f|%d|%.3f|%.3f|%.3f|%.2f|%.2f|%s|", key.instrument.c_str(),
             buy ? s.TotalPosition : 0, buy ? s.OpenPrice : 0.0, buy ? 0 : s.TotalPosition,
             buy ? 0.0 : s.OpenPrice, s.LastSettlementPrice, s.LastPrice, s.PositionProfit,
             s.Margin, hedgeText(key.hedge));
    }
    line(out, "");
    line(out, "本结算单由模拟期货公司生成，仅供模拟交易使用。");
    return out;
}

// Shows the opening balance for b/f, c/f, equity and available funds alike, since a new account
// has no trades or positions to change it.
std::string SettlementStatement::opening(const AccountState &account, const std::string &day,
                                         const std::string &brokerName)
{
    std::string out;
    header(out, account, day, brokerName);
    line(out, "                资金状况  币种：人民币  Account Summary  Currency：CNY");
    line(out, "----------------------------------------------------------------------------");
    line(out, "期初结存 Balance b/f：%16.2f    期末结存 Balance c/f：%16.2f",
         account.row().preBalance, account.row().preBalance);
    line(out, "客户权益 Client Equity：%16.2f    可用资金 Fund Avail.：%16.2f",
         account.row().preBalance, account.row().preBalance);
    line(out, "");
    line(out, "新开户，无成交记录，无持仓。");
    line(out, "本结算单由模拟期货公司生成，仅供模拟交易使用。");
    return out;
}

} // namespace velmora::sim
