// The library's own control functions (SimControl.h).
#include "SimControl.h"

#include "Broker.h"
#include "EnvelopePool.h"

#include <cstring>
#include <string>

using velmora::sim::Broker;
using velmora::sim::EnvelopePool;

namespace {

// Copies text into the caller's buffer of size bytes, NUL-terminated and cut to size - 1 bytes. It
// returns the number of bytes copied: a 19-byte text into size 10 copies 9 and returns 9. A null
// buffer or a non-positive size gives -1 and writes nothing.
int copyOut(const std::string &text, char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return -1;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// Runs one call and turns any exception into -1, so no C++ exception crosses the extern "C"
// boundary into the caller.
template<typename Call>
int guarded(Call &&call)
{
    try {
        return call();
    } catch (...) {
        return -1;
    }
}

} // namespace

extern "C" {

// The result of setDataDirectory is discarded because the C signature returns nothing; exceptions
// are still absorbed.
void simSetDataDirectory(const char *dir)
{
    guarded([&] { return Broker::instance().setDataDirectory(dir); });
}

int simGetDatabasePath(char *buffer, int size)
{
    return guarded([&] { return copyOut(Broker::instance().databasePath(), buffer, size); });
}

int simDropTradeConnection(const char *accountId)
{
    return guarded([&] { return Broker::instance().dropTradeConnection(accountId); });
}

int simRestoreTradeConnection(const char *accountId)
{
    return guarded([&] { return Broker::instance().restoreTradeConnection(accountId); });
}

int simDropMarketData(void)
{
    return guarded([] { return Broker::instance().dropMarketData(); });
}

int simRestoreMarketData(void)
{
    return guarded([] { return Broker::instance().restoreMarketData(); });
}

int simSetPrice(const char *instrumentId, double price)
{
    // Passes zeros for both sides and true as the last flag; that flag is the only difference from
    // the setQuote call in simSetQuote.
    return guarded(
        [&] { return Broker::instance().setQuote(instrumentId, price, 0, 0, 0, 0, true); });
}

int simSetQuote(const char *instrumentId, double lastPrice, double bidPrice, int bidVolume,
                double askPrice, int askVolume)
{
    return guarded([&] {
        return Broker::instance().setQuote(instrumentId, lastPrice, bidPrice, bidVolume, askPrice,
                                           askVolume, false);
    });
}

int simPushTick(const char *instrumentId)
{
    return guarded([&] { return Broker::instance().pushTick(instrumentId); });
}

// Void entry points wrap their call in a lambda returning 0 only to fit guarded; the value is
// thrown away.
void simSeed(uint64_t seed)
{
    guarded([&] {
        Broker::instance().seed(seed);
        return 0;
    });
}

int simSetTickRate(double perSecond)
{
    return guarded([&] { return Broker::instance().setTickRate(perSecond); });
}

int simSetExchangeStatus(const char *exchangeId, char status)
{
    return guarded([&] { return Broker::instance().setExchangeStatus(exchangeId, status); });
}

void simSetManualClock(int manual)
{
    guarded([&] {
        Broker::instance().setManualClock(manual != 0);
        return 0;
    });
}

int simSetTime(const char *dateTime)
{
    return guarded([&] { return Broker::instance().setTime(dateTime); });
}

int simAdvanceClock(int seconds)
{
    return guarded([&] { return Broker::instance().advanceClock(seconds); });
}

int simGetTime(char *buffer, int size)
{
    return guarded([&] { return copyOut(Broker::instance().timeText(), buffer, size); });
}

int simGetTradingDay(char *buffer, int size)
{
    return guarded([&] { return copyOut(Broker::instance().tradingDayText(), buffer, size); });
}

// An index with no instrument gives -1 before the buffer is touched; otherwise the id's length
// from copyOut is returned.
int simFindInstrument(const char *productId, int index, char *buffer, int size)
{
    return guarded([&] {
        std::string id;
        if (Broker::instance().findInstrument(productId, index, id) != 0)
            return -1;
        return copyOut(id, buffer, size);
    });
}

void simSetStartingBalance(double balance)
{
    guarded([&] {
        Broker::instance().setStartingBalance(balance);
        return 0;
    });
}

// Not wrapped in guarded: it assigns the pool's counters into the caller's struct, and a null
// pointer is ignored.
void simGetEnvelopeCounters(SimEnvelopeCounters *counters)
{
    if (counters != nullptr)
        *counters = EnvelopePool::instance().counters();
}

// An exception inside the wait also reports -1, the same value as a timeout.
int simWaitIdle(int timeoutMs)
{
    return guarded([&] { return Broker::instance().waitIdle(timeoutMs); });
}

int simEmitBurst(const char *accountId, int count)
{
    return guarded([&] { return Broker::instance().emitBurst(accountId, count); });
}

// The record pointer, size and count are forwarded unchanged; this wrapper checks none of them.
int simEmitRecords(const char *accountId, int kind, const void *records, int recordSize, int count)
{
    return guarded([&] {
        return Broker::instance().emitRecords(accountId, kind, records, recordSize, count);
    });
}

// The void wrapper gives the caller no result; any exception during reset is absorbed by guarded.
void simReset(void)
{
    guarded([] {
        Broker::instance().reset();
        return 0;
    });
}

} // extern "C"
