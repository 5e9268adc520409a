#pragma once

#include "core/CoreLoop.h"
#include "core/HeldInstruments.h"
#include "core/MarketBook.h"
#include "core/MarketDataLine.h"
#include "core/MarketSubscriptions.h"
#include "core/TickIntake.h"
#include "core/TickMailbox.h"

namespace velmora {

class TThostControl;

// The market-data half of the trading core, made before the login and kept to the end: the
// core tick thread, the latest tick of every instrument, the intake that takes the library's
// ticks without ever making it wait, the latest-tick hand-over to the windows, the
// owner-counted subscriptions and the held instruments' share of them.
//
// Made on the GUI thread: the mailbox and the subscriptions live there.
class MarketCore
{
public:
    explicit MarketCore(TThostControl &library);
    ~MarketCore(); // stops the core tick thread
    MarketCore(const MarketCore &) = delete;
    MarketCore &operator=(const MarketCore &) = delete;

    CoreLoop &loop() { return m_loop; }
    MarketBook &book() { return m_book; }
    const MarketBook &book() const { return m_book; }
    TickMailbox &mailbox() { return m_mailbox; }
    TickIntake &ticks() { return m_ticks; }
    MarketSubscriptions &subscriptions() { return m_subscriptions; }
    HeldInstruments &held() { return m_held; }

private:
    LibraryMarketDataLine m_line;
    MarketSubscriptions m_subscriptions;
    HeldInstruments m_held;
    MarketBook m_book;
    TickMailbox m_mailbox;
    CoreLoop m_loop;
    TickIntake m_ticks;
};

} // namespace velmora
