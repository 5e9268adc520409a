#pragma once

#include <QString>

namespace velmora {

// One trade, accepted order or cancel for the main window's notice window or sound.
struct NoticeEntry
{
    enum Kind { Trade = 6, OrderAccepted = 7, OrderCancelled = 8 };

    QString account;
    QString orderSysId;
    QString instrument;
    int direction = 0;  // 0 buy, 1 sell
    int offsetFlag = 0; // the digit of the offset code
    double price = 0.0;
    int volume = 0;
    Kind kind = Trade;
};

} // namespace velmora
