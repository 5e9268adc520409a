#pragma once

#include <QString>

namespace velmora {

// One request TThostControl handed to the trading library, as its request observer sees it
// after the call: the business fields and the library's result, never a password. A split
// order insert is one request per piece.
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
    // The path that sent it (TThostControl::PathScope on the calling thread); empty: none set.
    QString path;
};

} // namespace velmora
