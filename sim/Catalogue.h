// The instruments of the four exchanges that the simulated broker lists: products with their
// contract terms, and two or three delivery months of each, named after the trading day.
#pragma once

#include "ExchangeClock.h"
#include "ThostRecords.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

struct ProductSpec
{
    std::string exchange; // SHFE, DCE, CZCE, CFFEX
    std::string product;  // cu, m, SR, IF...
    std::string name;     // UTF-8 display name, e.g. 铜
    int multiple = 1;
    double tick = 1;
    double longMarginRatio = 0.1;
    double shortMarginRatio = 0.1;
    double exchangeMarginRatio = 0.08;
    double limitRatio = 0.06; // daily limit around the previous settlement
    double openByMoney = 0;   // commission: rate of the traded amount
    double openByVolume = 0;  // commission: per lot
    double closeTodayByMoney = 0;
    double closeTodayByVolume = 0;
    double basePrice = 0;
    TradingHours hours;
    std::vector<int> months; // listed delivery months
    int maxLimitVolume = 500;
    int maxMarketVolume = 100;
};

struct InstrumentSpec
{
    std::string id;
    const ProductSpec *product = nullptr;
    int deliveryYear = 0;
    int deliveryMonth = 0;
    double basePrice = 0; // previous settlement when no market history exists
    double baseOpenInterest = 0;
    CThostFtdcInstrumentField record{}; // as delivered in kind 1125 (GBK name)
};

class Catalogue
{
public:
    static const std::vector<ProductSpec> &products();
    static const ProductSpec *findProduct(std::string_view product);

    // Lists the next three delivery months after the trading day's month for every product.
    void build(const std::string &tradingDay);
    const std::string &tradingDay() const { return m_tradingDay; }

    const InstrumentSpec *find(std::string_view id) const;
    const std::vector<InstrumentSpec> &instruments() const { return m_instruments; }
    // Nearest delivery first.
    std::vector<const InstrumentSpec *> ofProduct(std::string_view product) const;

    static bool isShfe(const ProductSpec &product) { return product.exchange == "SHFE"; }
    // Exchange numbers of the exchange status record: 1 SHFE, 2 CZCE, 3 DCE, 4 CFFEX.
    static int exchangeNumber(std::string_view exchange);
    static const std::vector<std::string> &exchanges();

private:
    std::string m_tradingDay;
    std::vector<InstrumentSpec> m_instruments;
    std::map<std::string, std::size_t, std::less<>> m_index;
};

} // namespace velmora::sim
