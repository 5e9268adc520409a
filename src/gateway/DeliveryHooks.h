#pragma once

#include "gateway/DeliveryItem.h"
#include "gateway/ThostRecords.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace velmora {

// What the library callback does with deliveries that belong to other subsystems. Each member is
// filled by the subsystem that owns the action (login sequence, account list, main window,
// account services); an empty member means "not wired yet" and the delivery is simply released.
//
// Rules for every hook:
// - It runs on a library thread, never on the GUI thread: touch no widget, post instead.
// - The envelope, its record and the account id are valid only during the call; copy what you
//   keep. The callback releases the envelope after the hook returns (1246 excepted).
// - Exceptions are caught and dropped by the callback; the delivery is still released.
// Install hooks with GatewayCallback::setHooks/updateHooks (safe while deliveries run).
struct DeliveryHooks
{
    // Window messages to the main window: 1155 and 1157 carry the account id, 1247 and 1248
    // (also posted for 1025) and 1826/1827 an empty one. Post (queued), never block.
    std::function<void(std::uint16_t message, const QString &accountId)> postToMainWindow;
    // The online test after 1025 (connection state).
    std::function<void()> testOnline;
    // Whether the account id is in the account list (1155). Unset: treated as unknown.
    std::function<bool(const QString &accountId)> isAccountKnown;
    // Sets the account's login state (1155 sets 1).
    std::function<void(const QString &accountId, int state)> setAccountLoginState;

    // Login sequence: the login reply (1158), the settlement confirmation (1127), and the
    // settlement statement to confirm (1128 before start-up done). The handler looks up the
    // account itself and does nothing for an unknown one.
    std::function<void(const DeliveryItem &delivery)> userLogin;
    std::function<void(const DeliveryItem &delivery)> settlementConfirmed;
    std::function<void(const DeliveryItem &delivery)> settlementStatement;
    // 1128 after start-up done: the settlement history window.
    std::function<void(const DeliveryItem &delivery)> settlementHistory;
    // Start-up progress step of the login sequence, before start-up done. stepKind is 1130,
    // 1134, 1135, 1136, 1137, 1138 (for 1138 and 1140) or 1139 (for 1139 and 1141); called for
    // the last message of the kind (every message for 1135). The 1130 step takes its own lock.
    std::function<void(std::uint16_t stepKind, const QString &accountId)> progressStep;

    // An instrument record during start-up, for the instrument store (copy it whole).
    std::function<void(const CThostFtdcInstrumentField &instrument, const QString &accountId)>
        instrumentArrived;
    // A contracted bank during start-up, kept for the account (account services).
    std::function<void(const QString &accountId, const CThostFtdcContractBankField &bank)>
        contractBank;
    // The investor name during start-up, kept on the account.
    std::function<void(const QString &accountId, const QString &name)> investorName;
    // The first notice text of a login attempt.
    std::function<void(const QString &text)> notice;
    // Password change answers while the main window exists: kind 1160 (trading password, the
    // envelope's error text) or 1161 (fund password, the record's text, empty on success).
    // The callback then posts 1826 or 1827 through postToMainWindow.
    std::function<void(std::uint16_t kind, const QString &text)> passwordAnswer;
    // Margin-monitor key (1162).
    std::function<void(const DeliveryItem &delivery)> marginMonitorKey;
    // Exchange status (1163): stores the status and, once the main window has shown, sets the
    // exchange's changed mark in SessionFlags and posts 1828.
    std::function<void(const DeliveryItem &delivery)> exchangeStatus;
    // Bank transfer answers: 1164, 1165, 1166, 1167, 1169.
    std::function<void(std::uint16_t kind, const DeliveryItem &delivery)> bankAnswer;

    // A position record (1131: start-up reply or push after a fill) as it arrives, before it
    // is queued for the session worker: the held instruments get quotes from it.
    std::function<void(const QString &accountId, const PositionSummaryField &position)>
        positionSummary;

    // Market data (1246): copy what is kept and return at once (the core's tick intake). The
    // record stays the library's: it is never released, and must not be kept after the call.
    std::function<void(const CThostFtdcDepthMarketDataField *record, const QString &accountId)>
        marketData;
};

} // namespace velmora
