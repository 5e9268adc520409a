#pragma once

#include "market/TmapString.h"

#include <QString>

namespace velmora {

// The code-to-text dictionary: every code the trading library delivers is shown to the operator
// through these lookups. Maps that hold both directions (exchange, offset flag, hedge flag)
// also turn a display text back into its code through the same function, for example
// ExchangeText("上期所") == "SHFE". An unknown code or text yields an empty string.
//
// The maps are built once, on first use or by InitDictionary(), and are read-only afterwards:
// any thread may call the lookups without a lock.
enum class DictionaryMap {
    Exchange,
    ProductClass,
    OffsetFlag,
    OrderStatus,
    HedgeFlag,
    PriceType,
    TimeCondition,
    VolumeCondition,
    ForceCloseReason,
    OrderType,
    ContingentCondition,
    ParkedOrderStatus,
    TradeType,
    TransferTradeCode,
};
inline constexpr int kDictionaryMapCount = 14;

// Builds the maps; called at start-up before any thread starts. Safe to call more than once.
void InitDictionary();
const TmapString &DictionaryMapOf(DictionaryMap map);

QString ExchangeText(const QString &codeOrText);
QString ProductClassText(const QString &code);
QString OffsetFlagText(const QString &codeOrText);
QString OrderStatusText(const QString &code);
QString HedgeFlagText(const QString &codeOrText);
QString PriceTypeText(const QString &code);
QString TimeConditionText(const QString &code);
QString VolumeConditionText(const QString &code);
QString ForceCloseReasonText(const QString &code);
QString OrderTypeText(const QString &code);
QString ContingentConditionText(const QString &code);
QString TradeTypeText(const QString &code);
QString TransferTradeCodeText(const QString &code);

// Record fields carry one-character codes; these spare the callers the conversion.
QString ProductClassText(char code);
QString OffsetFlagText(char code);
QString OrderStatusText(char code);
QString HedgeFlagText(char code);
QString PriceTypeText(char code);
QString TimeConditionText(char code);
QString VolumeConditionText(char code);
QString ForceCloseReasonText(char code);
QString OrderTypeText(char code);
QString ContingentConditionText(char code);
QString TradeTypeText(char code);

// Direction is not a map: "买" for '0', "卖" for any other character.
QString DirectionText(char code);
QString DirectionText(const QString &code);

} // namespace velmora
