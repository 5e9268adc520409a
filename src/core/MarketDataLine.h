#pragma once

#include "gateway/TThostControl.h"

#include <QStringList>

namespace velmora {

// The library's market-data subscription calls. Never called with an empty list.
class MarketDataLine
{
public:
    virtual ~MarketDataLine() = default;
    virtual void subscribe(const QStringList &codes) = 0;
    virtual void unsubscribe(const QStringList &codes) = 0;
};

// The running terminal's line: SubscribeMarketData / UnSubscribeMarketData of the library.
class LibraryMarketDataLine final : public MarketDataLine
{
public:
    explicit LibraryMarketDataLine(TThostControl &control) : m_control(control) {}
    void subscribe(const QStringList &codes) override { m_control.SubscribeMarketData(codes); }
    void unsubscribe(const QStringList &codes) override { m_control.UnSubscribeMarketData(codes); }

private:
    TThostControl &m_control;
};

} // namespace velmora
