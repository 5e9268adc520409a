#pragma once

#include <QString>

#include <cstdint>

namespace velmora {

// One local conditional or parked entry: what is sent when it fires and what starts it.
// Owned by TEleParkedCondition for the whole run; the lists hold pointers to it.
struct ParkedEntry
{
    enum Kind : int { PriceCondition = 0, ExchangeOpen = 1, TimeReached = 2, Manual = 3 };
    enum Source : int { LastPrice = 0, BidPrice = 1, AskPrice = 2 };
    enum Relation : int { AtLeast = 0, AtMost = 1 };

    QString account;
    QString instrument;
    QString direction; // "0" buy, "1" sell
    QString offset;
    QString hedge;
    int volume = 0;
    int cancelSeconds = -1;
    int repeatDifference = -1;
    int floatValue = 0; // 0 listed price, -1 typed price
    int priceType = -1; // 0 bid, 1 ask, 2 upper limit, 3 lower limit, -1 typed
    int overTicks = 0;
    double typedPrice = -1.0;
    double conditionPrice = -1.0;
    double stopLoss = -1.0;
    double stopProfit = -1.0;
    bool groupFlag = false;
    bool cancelFlag = false;
    bool repeatFlag = false;
    bool differenceFlag = false;
    int priceSource = -1;
    int tickCount = -1;
    int relation = -1;
    int kind = PriceCondition;
    QString timeText; // "HH:MM:SS" of a time entry
    std::uint32_t number = 0;
    QString createTime;
    int remainingTicks = -1;
    QString status;
    QString exchange; // display text ("上期所", ...)
    QString triggerTime;

    // Exchange time "HH:MM:SS" when a time entry was armed: the entry fires when the clock
    // next reaches its time, also across midnight in the night session.
    QString armedClock;
};

} // namespace velmora
