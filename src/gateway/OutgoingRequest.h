#pragma once

#include <QString>

namespace velmora {

// One request handed to the trading library, as the audit trail records it: the business
// fields, the library's result and the path that sent it, never a password. A split order
// insert is one request per piece.
struct OutgoingRequest
{
    enum class Kind {
        Insert,
        MarketInsert,
        ConditionalInsert,
        ParkedInsert,
        ParkedMarketInsert,
        Cancel,
        CancelParked,
        RemoveParked,
        ClearPosition,
        BackHand,
        BankToFuture,
        FutureToBank,
        BankBalance,
        TradingPassword,
        FundPassword,
    };

    Kind kind = Kind::Insert;
    QString account; // "a1;a2;" for a backhand over several accounts
    QString instrument;
    char direction = 0; // '0' buy, '1' sell; 0 none
    QString offset;
    double price = 0.0; // limit price; the amount of a bank transfer
    int volume = 0;
    QString orderSysId; // cancels: the exchange order number; parked: the parked order id
    QString exchange;
    QString bank; // bank transfers
    // The library's answer: an order reference for an insert (> 0), else 0 or a failure code.
    int result = 0;
    // Not sent: why ("锁定拒绝"); empty for a request the library was handed.
    QString refusal;
    // Where it came from (下单板, 热键, 追单 ...).
    QString path;
};

} // namespace velmora
