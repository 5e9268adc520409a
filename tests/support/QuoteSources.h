#pragma once

#include "core/MarketBook.h"
#include "core/MarketSubscriptions.h"

namespace velmora::test {

// What a quote board is made with, for tests that do not look at the subscriptions: the
// library is not called, the market book starts empty.
struct QuoteSources
{
    struct SilentLine : MarketDataLine
    {
        void subscribe(const QStringList &) override {}
        void unsubscribe(const QStringList &) override {}
    };

    SilentLine line;
    MarketSubscriptions subscriptions{line};
    MarketBook market;
};

} // namespace velmora::test
