#pragma once

#include <array>
#include <atomic>

namespace velmora {

// The process-wide session flags shared by the library callback (library threads), the session
// worker and the windows. Plain atomics: each flag is read and written on its own.
struct SessionFlags
{
    // Exchange order of exchangeStatusChanged.
    enum Exchange { Shfe = 0, Dce = 1, Czce = 2, Cffex = 3 };

    // Set when the login window is cancelled, the settlement is refused or the main window
    // closes; cleared at the start of a login attempt. While set the callback does nothing,
    // not even release.
    std::atomic<bool> quitting{false};
    // Every active account finished its start-up queries; never cleared.
    std::atomic<bool> startupDone{false};
    // The main window has been created (password answers are kept only then); never cleared.
    std::atomic<bool> mainWindowExists{false};
    // The main window has shown once: the worker drains.
    std::atomic<bool> mainWindowShown{false};
    // Set by kind 1025, cleared by 1247.
    std::atomic<bool> marketDataUp{false};
    // Market data up and every active account logged in; cleared by 1155 and 1247. Guards
    // every trading request of TThostControl.
    std::atomic<bool> online{false};
    // Set by 1155; the worker clears it when it lets conditional orders handle the loss.
    std::atomic<bool> reconnectPending{false};
    // The first notice (1143) of a login attempt was kept; the login sequence clears it when an
    // attempt starts.
    std::atomic<bool> noticeTaken{false};
    // '1' when a new status of the exchange arrived (SHFE, DCE, CZCE, CFFEX), else '0'.
    std::array<std::atomic<char>, 4> exchangeStatusChanged{'0', '0', '0', '0'};
};

} // namespace velmora
