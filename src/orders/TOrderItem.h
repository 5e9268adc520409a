#pragma once

#include <QString>

#include <vector>

namespace velmora {

// One order request for one account, alive for one submission: built, confirmed, split, sent
// and dropped within the call that made it.
struct TOrderItem
{
    QString account;
    char direction = '0'; // '0' buy, '1' sell
    char condition = ' '; // contingent condition of a conditional order, blank otherwise
    char priceType = '0'; // '0' specified price, '1' follow price
    QString instrument;
    QString offset;     // "0" open, "1" close, "3" close today, "4" close yesterday
    QString hedge;      // "1" speculation, "2" arbitrage, "3" hedge
    double price = 0.0; // 0 for market and follow-price orders
    double stopPrice = 0.0;
    int volume = 0;
    bool isMarket = false;
    bool isParked = false;
    bool isConditional = false;
    int overTicks = 0; // handed to the library with a follow-price order

    bool operator==(const TOrderItem &) const = default;
};

using TOrderList = std::vector<TOrderItem>;

} // namespace velmora
