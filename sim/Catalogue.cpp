/*
 * Builds the simulated contract list: a fixed table of product terms across four exchanges, and,
 * for a given trading day, the concrete instruments of each product with their broker records
 * filled in. makeProducts runs once behind products(), so every ProductSpec keeps a fixed address
 * that InstrumentSpec::product can point at for the life of the process. build walks each
 * product's listed months forward from the trading day's month, derives ids, prices and dates, and
 * indexes them by id; find and ofProduct read that set until the next build replaces it.
 */
#include "Catalogue.h"

#include "TextCodec.h"

#include <cmath>
#include <cstdio>

namespace velmora::sim {

namespace {

// Each entry is built by product() and then passed through byMoney or byVolume, which set the
// opening and close-today commission either as a rate of the traded amount or per lot; the other
// pair keeps its zero default. The order of this list is the order products() and build report.
std::vector<ProductSpec> makeProducts()
{
    const std::vector<int> allMonths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<int> m159 = {1, 5, 9};
    const std::vector<int> m1510 = {1, 5, 10};
    const std::vector<int> evenMonths = {2, 4, 6, 8, 10, 12};
    const std::vector<int> quarters = {3, 6, 9, 12};

    const TradingHours shfeMetal{DaySessions::Commodity, NightSessions::Until0100};
    const TradingHours shfePrecious{DaySessions::Commodity, NightSessions::Until0230};
    const TradingHours night23{DaySessions::Commodity, NightSessions::Until2300};
    const TradingHours index{DaySessions::StockIndex, NightSessions::None};
    const TradingHours bond{DaySessions::Bond, NightSessions::None};

    // Long and short margin get the same ratio and the exchange margin sits two points below it,
    // e.g. 0.10 gives 0.08.
    auto product = [](std::string exchange, std::string id, std::string name, int multiple,
                      double tick, double margin, double limit, double basePrice,
                      TradingHours hours, std::vector<int> months) {
        ProductSpec p;
        p.exchange = std::move(exchange);
        p.product = std::move(id);
        p.name = std::move(name);
        p.multiple = multiple;
        p.tick = tick;
        p.longMarginRatio = margin;
        p.shortMarginRatio = margin;
        p.exchangeMarginRatio = margin - 0.02;
        p.limitRatio = limit;
        p.basePrice = basePrice;
        p.hours = hours;
        p.months = std::move(months);
        return p;
    };
    auto byMoney = [](ProductSpec p, double open, double closeToday) {
        p.openByMoney = open;
        p.closeTodayByMoney = closeToday;
        return p;
    };
    auto byVolume = [](ProductSpec p, double open, double closeToday) {
        p.openByVolume = open;
        p.closeTodayByVolume = closeToday;
        return p;
    };

    std::vector<ProductSpec> list;
    // SHFE
    list.push_back(
        byMoney(product("SHFE", "cu", "铜", 5, 10, 0.10, 0.07, 75000, shfeMetal, allMonths),
                0.00005, 0.0001));
    list.push_back(
        byVolume(product("SHFE", "al", "铝", 5, 5, 0.10, 0.07, 20000, shfeMetal, allMonths), 3, 3));
    list.push_back(
        byVolume(product("SHFE", "zn", "锌", 5, 5, 0.10, 0.07, 24000, shfeMetal, allMonths), 3, 0));
    list.push_back(byMoney(product("SHFE", "rb", "螺纹钢", 10, 1, 0.09, 0.06, 3300, night23, m1510),
                           0.0001, 0.0001));
    list.push_back(byVolume(
        product("SHFE", "au", "黄金", 1000, 0.02, 0.10, 0.07, 620, shfePrecious, evenMonths), 10,
        0));
    list.push_back(
        byMoney(product("SHFE", "ag", "白银", 15, 1, 0.12, 0.08, 7800, shfePrecious, evenMonths),
                0.00005, 0.00005));
    list.push_back(
        byVolume(product("SHFE", "ru", "天然橡胶", 10, 5, 0.10, 0.07, 16000, night23, m159), 3, 3));
    // DCE
    list.push_back(
        byVolume(product("DCE", "m", "豆粕", 10, 1, 0.08, 0.06, 2900, night23, m159), 1.5, 1.5));
    list.push_back(
        byVolume(product("DCE", "y", "豆油", 10, 2, 0.08, 0.06, 7800, night23, m159), 2.5, 2.5));
    list.push_back(
        byVolume(product("DCE", "c", "玉米", 10, 1, 0.08, 0.05, 2250, night23, m159), 1.2, 1.2));
    list.push_back(byMoney(product("DCE", "i", "铁矿石", 100, 0.5, 0.11, 0.10, 780, night23, m159),
                           0.0001, 0.0001));
    list.push_back(byMoney(product("DCE", "j", "焦炭", 100, 0.5, 0.12, 0.09, 1900, night23, m159),
                           0.0001, 0.00014));
    list.push_back(
        byVolume(product("DCE", "p", "棕榈油", 10, 2, 0.09, 0.07, 8500, night23, m159), 2.5, 2.5));
    // CZCE
    list.push_back(
        byVolume(product("CZCE", "SR", "白糖", 10, 1, 0.08, 0.06, 5600, night23, m159), 3, 0));
    list.push_back(
        byVolume(product("CZCE", "CF", "棉花", 5, 5, 0.08, 0.06, 14500, night23, m159), 4.3, 0));
    list.push_back(
        byVolume(product("CZCE", "TA", "PTA", 5, 2, 0.08, 0.06, 4800, night23, m159), 3, 0));
    list.push_back(
        byVolume(product("CZCE", "MA", "甲醇", 10, 1, 0.08, 0.07, 2500, night23, m159), 2, 6));
    list.push_back(
        byVolume(product("CZCE", "OI", "菜籽油", 10, 1, 0.09, 0.07, 9200, night23, m159), 2, 2));
    // CFFEX
    list.push_back(
        byMoney(product("CFFEX", "IF", "沪深300", 300, 0.2, 0.12, 0.10, 3900, index, allMonths),
                0.000023, 0.00023));
    list.push_back(
        byMoney(product("CFFEX", "IH", "上证50", 300, 0.2, 0.12, 0.10, 2700, index, allMonths),
                0.000023, 0.00023));
    list.push_back(
        byMoney(product("CFFEX", "IC", "中证500", 200, 0.2, 0.14, 0.10, 5800, index, allMonths),
                0.000023, 0.00023));
    list.push_back(byVolume(
        product("CFFEX", "T", "10年期国债", 10000, 0.005, 0.03, 0.02, 106, bond, quarters), 3, 0));
    // Only CFFEX products get tighter order caps: 50 lots per limit order for T, 20 for the index
    // futures, and 10 per market order; the rest keep the ProductSpec defaults of 500 and 100.
    for (auto &p : list) {
        if (p.exchange == "CFFEX") {
            p.maxLimitVolume = p.product == "T" ? 50 : 20;
            p.maxMarketVolume = 10;
        }
    }
    return list;
}

// Rounds to the nearest multiple of tick, halves away from zero; e.g. 3319.8 with tick 1 gives
// 3320.
double roundToTick(double price, double tick)
{
    return std::round(price / tick) * tick;
}

std::string dateOf(int year, int month, int day)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

// CZCE ids carry one year digit, the others two, and the month always has two; e.g. May 2025 gives
// "SR505" for SR and "m2505" for m.
std::string instrumentId(const ProductSpec &p, int year, int month)
{
    char buffer[32];
    if (p.exchange == "CZCE")
        std::snprintf(buffer, sizeof buffer, "%s%d%02d", p.product.c_str(), year % 10, month);
    else
        std::snprintf(buffer, sizeof buffer, "%s%02d%02d", p.product.c_str(), year % 100, month);
    return buffer;
}

} // namespace

// Initialisation of a function-local static runs once even under concurrent first calls, and the
// vector is never changed afterwards, so pointers into it stay valid.
const std::vector<ProductSpec> &Catalogue::products()
{
    static const std::vector<ProductSpec> list = makeProducts();
    return list;
}

// Linear search in table order; the match is exact and case-sensitive. Unknown ids give null.
const ProductSpec *Catalogue::findProduct(std::string_view product)
{
    for (const auto &p : products()) {
        if (p.product == product)
            return &p;
    }
    return nullptr;
}

const std::vector<std::string> &Catalogue::exchanges()
{
    static const std::vector<std::string> list = {"SHFE", "DCE", "CZCE", "CFFEX"};
    return list;
}

int Catalogue::exchangeNumber(std::string_view exchange)
{
    if (exchange == "SHFE")
        return 1;
    if (exchange == "CZCE")
        return 2;
    if (exchange == "DCE")
        return 3;
    if (exchange == "CFFEX")
        return 4;
    return 0;
}

// Clears the previous set first, so pointers obtained from find or ofProduct must not be used
// after a rebuild.
void Catalogue::build(const std::string &tradingDay)
{
    m_tradingDay = tradingDay;
    m_instruments.clear();
    m_index.clear();
    // A trading day that is not eight characters long falls back to 1 January 2025.
    int year = 2025, month = 1, day = 1;
    if (tradingDay.size() == 8)
        std::sscanf(tradingDay.c_str(), "%4d%2d%2d", &year, &month, &day);

    for (const auto &p : products()) {
        int listed = 0;
        // Walk forward from next month until three listed months are found.
        for (int step = 1; step <= 24 && listed < 3; ++step) {
            // Months are counted as year*12 plus the zero-based month so steps can cross year
            // ends; e.g. trading day 20250315 at step 1 gives 24303, which splits into 2025 and
            // month 4. For months 1, 5, 9 the three hits are then May and September 2025 and
            // January 2026. A product with an empty months list gets no instruments.
            const int absolute = year * 12 + (month - 1) + step;
            const int y = absolute / 12;
            const int m = absolute % 12 + 1;
            bool isListed = false;
            for (const int candidate : p.months)
                isListed = isListed || candidate == m;
            if (!isListed)
                continue;
            InstrumentSpec spec;
            spec.id = instrumentId(p, y, m);
            spec.product = &p;
            spec.deliveryYear = y;
            spec.deliveryMonth = m;
            // A small contango: later months a little dearer.
            spec.basePrice = roundToTick(p.basePrice * (1.0 + 0.003 * listed), p.tick);
            spec.baseOpenInterest = 120000.0 - 35000.0 * listed;

            auto &r = spec.record;
            TextCodec::put(r.InstrumentID, spec.id);
            TextCodec::put(r.ExchangeID, p.exchange);
            // The display name is the product name followed by the same year and month digits as
            // the id.
            char digits[8];
            if (p.exchange == "CZCE")
                std::snprintf(digits, sizeof digits, "%d%02d", y % 10, m);
            else
                std::snprintf(digits, sizeof digits, "%02d%02d", y % 100, m);
            TextCodec::putUtf8(r.InstrumentName, p.name + digits);
            TextCodec::put(r.ExchangeInstID, spec.id);
            TextCodec::put(r.ProductID, p.product);
            r.ProductClass = '1';
            r.DeliveryYear = y;
            r.DeliveryMonth = m;
            r.MaxMarketOrderVolume = p.maxMarketVolume;
            r.MinMarketOrderVolume = 1;
            r.MaxLimitOrderVolume = p.maxLimitVolume;
            r.MinLimitOrderVolume = 1;
            r.VolumeMultiple = p.multiple;
            r.PriceTick = p.tick;
            // Dates depend only on the delivery month: opened on the 16th a year before, expiring
            // on the 15th, delivering from the 16th to the 20th; e.g. May 2025 opens 20240516 and
            // expires 20250515. Weekends are not considered.
            const std::string opened = dateOf(y - 1, m, 16);
            TextCodec::put(r.CreateDate, opened);
            TextCodec::put(r.OpenDate, opened);
            TextCodec::put(r.ExpireDate, dateOf(y, m, 15));
            TextCodec::put(r.StartDelivDate, dateOf(y, m, 16));
            TextCodec::put(r.EndDelivDate, dateOf(y, m, 20));
            r.InstLifePhase = '1';
            r.IsTrading = 1;
            r.PositionType = '2';
            r.PositionDateType = p.exchange == "SHFE" ? '1' : '2';
            r.LongMarginRatio = p.longMarginRatio;
            r.ShortMarginRatio = p.shortMarginRatio;

            // The index takes the position the spec is about to occupy, so it must be read before
            // push_back; emplace keeps the first entry if an id repeats.
            m_index.emplace(spec.id, m_instruments.size());
            m_instruments.push_back(std::move(spec));
            ++listed;
        }
    }
}

// The transparent comparator lets a string_view be looked up without building a string. The
// pointer refers into m_instruments and lives until the next build.
const InstrumentSpec *Catalogue::find(std::string_view id) const
{
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : &m_instruments[it->second];
}

// Follows m_instruments order, which build fills product by product, nearest delivery first; an
// unknown product gives an empty list.
std::vector<const InstrumentSpec *> Catalogue::ofProduct(std::string_view product) const
{
    std::vector<const InstrumentSpec *> list;
    for (const auto &spec : m_instruments) {
        if (spec.product->product == product)
            list.push_back(&spec);
    }
    return list;
}

} // namespace velmora::sim
