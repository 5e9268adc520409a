/*
 * Builds zero-initialised Thost instrument and depth-market records for the market tests, writing
 * text fields through GbkText. The fixed values set here are the ones the tests' expected texts
 * are derived from.
 */
#pragma once

#include "gateway/GbkText.h"
#include "gateway/ThostRecords.h"
#include "support/QtPrinters.h"

#include <QString>

#include <ostream>

namespace velmora::testing {

inline CThostFtdcInstrumentField instrumentRecord(const char *code, const char *exchange,
                                                  const char *product, double tick,
                                                  const QString &name = QStringLiteral("合约"))
{
    CThostFtdcInstrumentField record{};
    GbkText::write(record.InstrumentID, QString::fromLatin1(code));
    GbkText::write(record.ExchangeID, QString::fromLatin1(exchange));
    GbkText::write(record.ProductID, QString::fromLatin1(product));
    GbkText::write(record.InstrumentName, name);
    // ProductClass '1' shows as 期货 and VolumeMultiple 10 shows as "10" in the instrument grid
    // test.
    record.ProductClass = '1';
    record.PriceTick = tick;
    record.VolumeMultiple = 10;
    record.DeliveryMonth = 5;
    GbkText::write(record.ExpireDate, QString::fromLatin1("20240515"));
    return record;
}

inline CThostFtdcDepthMarketDataField quoteRecord(const char *code, double last,
                                                  double preSettlement)
{
    CThostFtdcDepthMarketDataField record{};
    GbkText::write(record.InstrumentID, QString::fromLatin1(code));
    record.LastPrice = last;
    record.PreSettlementPrice = preSettlement;
    record.PreClosePrice = preSettlement;
    record.OpenPrice = preSettlement;
    // The limits sit 5% either side of settlement. For 3490 that gives 3664.5, shown as 3665 at
    // tick 1, and 3315.5.
    record.UpperLimitPrice = preSettlement * 1.05;
    record.LowerLimitPrice = preSettlement * 0.95;
    // Open interest rises by 12 over the previous value, which is the position difference the
    // board shows.
    record.PreOpenInterest = 1000;
    record.OpenInterest = 1012;
    record.HighestPrice = last;
    record.LowestPrice = last;
    record.Volume = 50;
    record.Turnover = 1234567890.5;
    // Close and settlement are kNoValue, so their cells print "-".
    record.ClosePrice = kNoValue;
    record.SettlementPrice = kNoValue;
    // Bid and ask sit one below and one above the last price, for example 3499 and 3501 for a last
    // price of 3500.
    record.BidPrice1 = last - 1;
    record.BidVolume1 = 7;
    record.AskPrice1 = last + 1;
    record.AskVolume1 = 9;
    record.AveragePrice = last;
    return record;
}

} // namespace velmora::testing
