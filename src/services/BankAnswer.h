#pragma once

#include "gateway/DeliveryItem.h"
#include "services/ServiceNotice.h"

#include <QString>

#include <cstdint>

namespace velmora {

// One bank answer (kinds 1164 to 1169) copied off the library's thread, and how the operator
// sees it.
struct BankAnswer
{
    std::uint16_t kind = 0;
    QString accountId;
    QString errorText; // the envelope's
    bool hasRecord = false;
    int recordErrorId = 0;
    QString recordErrorMsg;
    double usable = 0;
    double fetchable = 0;

    // Copies what the notice needs; valid while the delivery is.
    static BankAnswer read(std::uint16_t kind, const DeliveryItem &delivery);

    // While the transfer window is visible an information box, else an event line once the main
    // window has shown; the "no record" answers of transfers are error boxes whatever the window.
    ServiceNotice notice(bool windowVisible, bool mainWindowShown) const;

    // Amounts in their shortest decimal form.
    static QString amountText(double value);
};

} // namespace velmora
