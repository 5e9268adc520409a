/*
 * Control interface of the simulated broker (libtraderapi.so).
 *
 * These functions are the library's own, beside the 42 trading functions: tests and demo scripts
 * use them to inject faults, steer prices and the exchange clock, and check that every envelope
 * is released exactly once. A real broker library does not have them; the terminal calls only
 * simSetDataDirectory, and only when it finds it (dlsym).
 *
 * Every function is safe to call from any thread. Functions returning int return 0 on success
 * and a negative value when the arguments are refused (-1) or the broker is not running (-2).
 */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define SIM_EXPORT __attribute__((visibility("default")))
#else
#define SIM_EXPORT
#endif

/* Envelope accounting: allocated = released + dropped + outstanding. */
typedef struct SimEnvelopeCounters
{
    int64_t allocated;    /* envelopes made by the library */
    int64_t released;     /* released by FreeMessageData */
    int64_t dropped;      /* freed by the library itself: never handed to a callback */
    int64_t invalidFrees; /* FreeMessageData on a pointer that is not a live envelope */
    int64_t outstanding;  /* handed out and not yet released */
} SimEnvelopeCounters;

/* Folder of the broker's books: <dir>/sim/broker.db. Takes effect at the next start of the
 * broker (the first login after loading or after destroyAndQuit). Without a call (or after a
 * call with a null or empty text) the folder is $VELMORA_SIM_DIR, else $VELMORA_HOME, else the
 * current folder. */
SIM_EXPORT void simSetDataDirectory(const char *dir);
/* The database file in use (or that the next start will use); returns its length. */
SIM_EXPORT int simGetDatabasePath(char *buffer, int size);

/* Connection faults. Dropping an account's trading connection delivers 1155 and holds its later
 * deliveries; restoring delivers 1157, the login reply 1158 of a new session, the exchange
 * states, the day's orders (1126) and trades (1132) again as they stood at the drop (a front
 * replays its private stream from the start of the day, so the terminal gets them twice), and
 * then the held deliveries. Market data: 1247 on drop; 1248 and 1025 on restore, in a new
 * session without subscriptions (the terminal subscribes again, as with a real front). */
SIM_EXPORT int simDropTradeConnection(const char *accountId);
SIM_EXPORT int simRestoreTradeConnection(const char *accountId);
SIM_EXPORT int simDropMarketData(void);
SIM_EXPORT int simRestoreMarketData(void);

/* Prices. simSetPrice puts the last price at `price` with the best bid one tick below and the
 * best ask one tick above (10 lots each); simSetQuote sets all five values (a volume of 0 or a
 * price of 0 leaves that side empty). Both push the record to subscribers and let resting and
 * conditional orders react, as a tick does. Prices are moved onto the tick grid and inside the
 * day's limits. */
SIM_EXPORT int simSetPrice(const char *instrumentId, double price);
SIM_EXPORT int simSetQuote(const char *instrumentId, double lastPrice, double bidPrice,
                           int bidVolume, double askPrice, int askVolume);
/* One random-walk step now, for one instrument or, with an empty id, every subscribed one. */
SIM_EXPORT int simPushTick(const char *instrumentId);
/* Seeds the random walk of every instrument (default seed 20240101). */
SIM_EXPORT void simSeed(uint64_t seed);
/* Snapshots per instrument per second while its exchange trades (default 2); 0 = ticks only by
 * simPushTick, simSetPrice and simSetQuote. */
SIM_EXPORT int simSetTickRate(double perSecond);

/* Exchange status override: exchangeId "SHFE", "DCE", "CZCE" or "CFFEX"; status '2' makes every
 * product of the exchange trade, '6' (or any other character) closes it; 0 returns to the
 * clock's sessions. Delivers 1163 when the status changes and sends waiting parked orders when
 * the exchange opens. */
SIM_EXPORT int simSetExchangeStatus(const char *exchangeId, char status);

/* Clock (exchange time, Beijing). Manual mode stops the clock; simSetTime and simAdvanceClock
 * then move it. In running mode simSetTime shifts the clock, which keeps running from there.
 * Times: "YYYY-MM-DD HH:MM:SS" or "YYYYMMDD HH:MM:SS". */
SIM_EXPORT void simSetManualClock(int manual);
SIM_EXPORT int simSetTime(const char *dateTime);
SIM_EXPORT int simAdvanceClock(int seconds);
/* "YYYY-MM-DD HH:MM:SS" of the clock; returns its length. */
SIM_EXPORT int simGetTime(char *buffer, int size);
/* The trading day "YYYYMMDD" the clock is in; returns its length. */
SIM_EXPORT int simGetTradingDay(char *buffer, int size);

/* The index-th instrument (0, 1, 2: nearest delivery month first) of a product ("cu", "SR",
 * "IF"...), for the trading day of the clock. Returns the id's length, -1 when there is none. */
SIM_EXPORT int simFindInstrument(const char *productId, int index, char *buffer, int size);

/* Balance of accounts opened from now on (default 1,000,000.00). */
SIM_EXPORT void simSetStartingBalance(double balance);

SIM_EXPORT void simGetEnvelopeCounters(SimEnvelopeCounters *counters);

/* Waits until every request has been processed and every delivery handed to the callback
 * (the callback has returned). Returns 0 when idle, -1 on timeout. */
SIM_EXPORT int simWaitIdle(int timeoutMs);

/* Benchmark hook: queues `count` envelopes of the ignored kind 1245 for the account (which must
 * be logged in). Returns the number queued. */
SIM_EXPORT int simEmitBurst(const char *accountId, int count);
/* Load hook: pushes `count` records of one kind to the account (which must be logged in), as
 * the exchange's events would: order records (kind 1126, CThostFtdcOrderField) or trades (1132,
 * CThostFtdcTradeField), laid out one after the other in `records`, each `recordSize` bytes
 * (the size of the kind's record). The records are copied before the call returns, delivered
 * in order, never with the last flag, and not written to the books. Returns the number queued,
 * -1 for another kind, size or count (at most 1,000,000). */
SIM_EXPORT int simEmitRecords(const char *accountId, int kind, const void *records, int recordSize,
                              int count);

/* Stops the broker (as destroyAndQuit), forgets the callback, every setting and the counters.
 * Files in the data folder are kept. */
SIM_EXPORT void simReset(void);

#ifdef __cplusplus
}
#endif
