/*
 * Holds the code-to-text tables as one immutable array of TmapString, built on first use, with one
 * slot per DictionaryMap value, and answers every public lookup from it. buildMaps fills each slot
 * from literal code/text pairs. maps() keeps the result in a function-local static, so
 * InitDictionary only forces that first build, and DictionaryMapOf indexes the array by the enum's
 * value. Each named Text function passes its map and key to the anonymous lookup helper, whose
 * char overload first turns the one-character code into a one-letter string. Direction is decided
 * by comparison alone and uses no map.
 */
#include "market/DataDictionary.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace velmora {

namespace {

using Pairs = std::initializer_list<std::pair<const char *, const char *>>;

// Adds each pair as code to text, then, when withReverse is set, adds each again as text to code,
// so one map answers both ways: the OffsetFlag map gets "0" to "开仓" and then "开仓" to "0". Maps
// built with false hold only the forward pairs, so a display text is not a key there.
void fill(TmapString &map, Pairs pairs, bool withReverse)
{
    for (const auto &[code, text] : pairs)
        map.AddPair(QString::fromUtf8(code), QString::fromUtf8(text));
    // The reverse pairs follow the forward ones in the same map.
    if (withReverse) {
        for (const auto &[code, text] : pairs)
            map.AddPair(QString::fromUtf8(text), QString::fromUtf8(code));
    }
}

using Maps = std::array<TmapString, kDictionaryMapCount>;

Maps buildMaps()
{
    Maps maps;
    // The enum value indexes the array directly, so every DictionaryMap value must stay below
    // kDictionaryMapCount, and a value added to the enum needs the count raised with it.
    auto at = [&maps](DictionaryMap map) -> TmapString & {
        return maps[static_cast<std::size_t>(map)];
    };
    fill(at(DictionaryMap::Exchange),
         {{"SHFE", "上期所"}, {"DCE", "大商所"}, {"CZCE", "郑商所"}, {"CFFEX", "中金所"}}, true);
    fill(at(DictionaryMap::ProductClass),
         {{"1", "期货"}, {"2", "期权"}, {"3", "组合"}, {"4", "即期"}, {"5", "期转现"}}, false);
    fill(at(DictionaryMap::OffsetFlag),
         {{"0", "开仓"}, {"1", "平仓"}, {"2", "强平"}, {"3", "平今"}, {"4", "平昨"}}, true);
    // Codes "3" and "4" share the text "未成交"; the map is forward-only, so both keys simply read
    // the same text.
    fill(at(DictionaryMap::OrderStatus),
         {{"0", "全部成交"},
          {"1", "部分成交"},
          {"2", "部分成交_部分撤单"},
          {"3", "未成交"},
          {"4", "未成交"},
          {"5", "撤单"},
          {"a", "未知"},
          {"b", "尚未触发"},
          {"c", "已触发"},
          {"d", "错误"}},
         false);
    fill(at(DictionaryMap::HedgeFlag), {{"1", "投机"}, {"2", "套利"}, {"3", "套保"}}, true);
    fill(at(DictionaryMap::PriceType),
         {{"1", "任意价"},
          {"2", "限价"},
          {"3", "最优价"},
          {"4", "最新价"},
          {"5", "最新价浮动上浮1个ticks"},
          {"6", "最新价浮动上浮2个ticks"},
          {"7", "最新价浮动上浮3个ticks"},
          {"8", "卖一价"},
          {"9", "卖一价浮动上浮1个ticks"},
          {"A", "卖一价浮动上浮2个ticks"},
          {"B", "卖一价浮动上浮3个ticks"},
          {"C", "买一价"},
          {"D", "买一价浮动上浮1个ticks"},
          {"E", "买一价浮动上浮2个ticks"},
          {"F", "买一价浮动上浮3个ticks"}},
         false);
    fill(at(DictionaryMap::TimeCondition),
         {{"1", "立即完成"},
          {"2", "本节有效"},
          {"3", "当日有效"},
          {"4", "指定日期前有效"},
          {"5", "撤销前有效"},
          {"6", "集合竞价有效"}},
         false);
    fill(at(DictionaryMap::VolumeCondition),
         {{"1", "任何数量"}, {"2", "最小数量"}, {"3", "全部数量"}}, false);
    fill(at(DictionaryMap::ForceCloseReason),
         {{"0", "非强平"},
          {"1", "资金不足"},
          {"2", "客户超仓"},
          {"3", "会员超仓"},
          {"4", "持仓非整数倍"},
          {"5", "违规"},
          {"6", "其它"}},
         false);
    fill(at(DictionaryMap::OrderType),
         {{"0", "正常"},
          {"1", "报价衍生"},
          {"2", "组合衍生"},
          {"3", "组合报单"},
          {"4", "条件单"},
          {"5", "互换单"}},
         false);
    fill(at(DictionaryMap::ContingentCondition),
         {{"1", "立即"},
          {"2", "止损"},
          {"3", "止赢"},
          {"4", "预埋单"},
          {"5", "最新价大于条件价"},
          {"6", "最新价大于等于条件价"},
          {"7", "最新价小于条件价"},
          {"8", "最新价小于等于条件价"},
          {"9", "卖一价大于条件价"},
          {"A", "卖一价大于等于条件价"},
          {"B", "卖一价小于条件价"},
          {"C", "卖一价小于等于条件价"},
          {"D", "买一价大于条件价"},
          {"E", "买一价大于等于条件价"},
          {"F", "买一价小于条件价"},
          {"H", "买一价小于等于条件价"}},
         false);
    // ParkedOrderStatus has no named lookup below; it is read through DictionaryMapOf.
    fill(at(DictionaryMap::ParkedOrderStatus), {{"1", "未发送"}, {"2", "已发送"}, {"3", "已删除"}},
         false);
    fill(at(DictionaryMap::TradeType),
         {{"0", "普通成交"},
          {"1", "期权执行"},
          {"2", "OTC成交"},
          {"3", "期转现衍生成交"},
          {"4", "组合衍生成交"}},
         false);
    // Transfers started from the futures side (2...) and from the bank side (1...) share texts.
    fill(at(DictionaryMap::TransferTradeCode),
         {{"202001", "入金"}, {"202002", "出金"}, {"102001", "入金"}, {"102002", "出金"}}, false);
    return maps;
}

const Maps &maps()
{
    // A function-local static is built exactly once, even when the first call races.
    static const Maps instance = buildMaps();
    return instance;
}

// Both helpers go through DictionaryMapOf, so the first lookup anywhere also builds the maps.
QString lookup(DictionaryMap map, const QString &key)
{
    return DictionaryMapOf(map).GetText(key);
}

// QLatin1Char keeps the byte as one character, so 'a' becomes "a" and matches letter keys such as
// OrderStatus "a" or PriceType "A".
QString lookup(DictionaryMap map, char code)
{
    return DictionaryMapOf(map).GetText(QString(QLatin1Char(code)));
}

} // namespace

// Only touches maps() to trigger the single build; later calls find the static already built and
// do nothing more.
void InitDictionary()
{
    maps();
}

// The returned reference stays valid for the rest of the run, because it points into the
// function-local static.
const TmapString &DictionaryMapOf(DictionaryMap map)
{
    return maps()[static_cast<std::size_t>(map)];
}

// Exchange, offset flag and hedge flag maps hold both directions, so these three accept a code or
// a display text: HedgeFlagText("2") gives "套利" and HedgeFlagText("套利") gives "2".
QString ExchangeText(const QString &codeOrText)
{
    return lookup(DictionaryMap::Exchange, codeOrText);
}
QString ProductClassText(const QString &code)
{
    return lookup(DictionaryMap::ProductClass, code);
}
QString OffsetFlagText(const QString &codeOrText)
{
    return lookup(DictionaryMap::OffsetFlag, codeOrText);
}
QString OrderStatusText(const QString &code)
{
    return lookup(DictionaryMap::OrderStatus, code);
}
QString HedgeFlagText(const QString &codeOrText)
{
    return lookup(DictionaryMap::HedgeFlag, codeOrText);
}
QString PriceTypeText(const QString &code)
{
    return lookup(DictionaryMap::PriceType, code);
}
QString TimeConditionText(const QString &code)
{
    return lookup(DictionaryMap::TimeCondition, code);
}
QString VolumeConditionText(const QString &code)
{
    return lookup(DictionaryMap::VolumeCondition, code);
}
QString ForceCloseReasonText(const QString &code)
{
    return lookup(DictionaryMap::ForceCloseReason, code);
}
QString OrderTypeText(const QString &code)
{
    return lookup(DictionaryMap::OrderType, code);
}
QString ContingentConditionText(const QString &code)
{
    return lookup(DictionaryMap::ContingentCondition, code);
}
QString TradeTypeText(const QString &code)
{
    return lookup(DictionaryMap::TradeType, code);
}
QString TransferTradeCodeText(const QString &code)
{
    return lookup(DictionaryMap::TransferTradeCode, code);
}

// The char overloads share the maps with the string ones: ProductClassText('2') and
// ProductClassText("2") both read "期权". TransferTradeCode has no char overload, since its codes
// are six characters long.
QString ProductClassText(char code)
{
    return lookup(DictionaryMap::ProductClass, code);
}
QString OffsetFlagText(char code)
{
    return lookup(DictionaryMap::OffsetFlag, code);
}
QString OrderStatusText(char code)
{
    return lookup(DictionaryMap::OrderStatus, code);
}
QString HedgeFlagText(char code)
{
    return lookup(DictionaryMap::HedgeFlag, code);
}
QString PriceTypeText(char code)
{
    return lookup(DictionaryMap::PriceType, code);
}
QString TimeConditionText(char code)
{
    return lookup(DictionaryMap::TimeCondition, code);
}
QString VolumeConditionText(char code)
{
    return lookup(DictionaryMap::VolumeCondition, code);
}
QString ForceCloseReasonText(char code)
{
    return lookup(DictionaryMap::ForceCloseReason, code);
}
QString OrderTypeText(char code)
{
    return lookup(DictionaryMap::OrderType, code);
}
QString ContingentConditionText(char code)
{
    return lookup(DictionaryMap::ContingentCondition, code);
}
QString TradeTypeText(char code)
{
    return lookup(DictionaryMap::TradeType, code);
}

QString DirectionText(char code)
{
    return code == '0' ? QStringLiteral("买") : QStringLiteral("卖");
}

QString DirectionText(const QString &code)
{
    // An empty string is passed on as '\0' and so reads "卖"; only the first character counts, so
    // "0x" reads "买". A first character outside Latin-1 becomes 0 through toLatin1 and also reads
    // "卖".
    return DirectionText(code.isEmpty() ? '\0' : code.at(0).toLatin1());
}

} // namespace velmora
