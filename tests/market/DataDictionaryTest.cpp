/*
 * Tests the lookup functions over the data dictionary. Each lookup maps a code to its text, and
 * two-way maps also map a text back to its code. Keys ignore letter case, and a key the map lacks
 * gives an empty string. The single-character overloads and DirectionText are checked against the
 * string forms. Further tests check each map's entry count and line order, that TmapString's
 * AddPair replaces an existing key, and that lookups made from several threads agree.
 */
#include "market/DataDictionary.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace velmora;

namespace {

struct Case
{
    QString (*lookup)(const QString &);
    const char *key;
    const char *expected;
};

TEST(DataDictionary, LooksUpCodesAndReverseTexts)
{
    // The first test fills the dictionary explicitly; the later tests call lookups without calling
    // this.
    InitDictionary();
    // Reverse lookups work in maps that hold each pair both ways. Order status codes 3 and 4 share
    // one text. A key the map lacks gives an empty string, whether it is an unknown exchange, an
    // empty code or a code one digit too long.
    const Case cases[] = {
        {ExchangeText, "CFFEX", "中金所"},
        {ExchangeText, "中金所", "CFFEX"},
        {ExchangeText, "上期所", "SHFE"},
        {ExchangeText, "INE", ""}, // an exchange the table does not know yet
        {ProductClassText, "5", "期转现"},
        {OffsetFlagText, "3", "平今"},
        {OffsetFlagText, "平今", "3"},
        {OffsetFlagText, "强平", "2"},
        {OrderStatusText, "3", "未成交"},
        {OrderStatusText, "4", "未成交"},
        {OrderStatusText, "d", "错误"},
        {HedgeFlagText, "3", "套保"},
        {HedgeFlagText, "套利", "2"},
        {PriceTypeText, "F", "买一价浮动上浮3个ticks"},
        {TimeConditionText, "6", "集合竞价有效"},
        {VolumeConditionText, "2", "最小数量"},
        {ForceCloseReasonText, "6", "其它"},
        {OrderTypeText, "5", "互换单"},
        {ContingentConditionText, "H", "买一价小于等于条件价"},
        {ContingentConditionText, "G", ""},
        {TradeTypeText, "2", "OTC成交"},
        {TransferTradeCodeText, "102001", "入金"},
        {TransferTradeCodeText, "202001", "入金"},
        {TransferTradeCodeText, "202002", "出金"},
        {TransferTradeCodeText, "", ""},
        {TransferTradeCodeText, "2020011", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.lookup(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.key;
}

TEST(DataDictionary, KeysIgnoreLetterCase)
{
    EXPECT_EQ(ExchangeText(QStringLiteral("shfe")), QStringLiteral("上期所"));
    EXPECT_EQ(ExchangeText(QStringLiteral("Czce")), QStringLiteral("郑商所"));
    EXPECT_EQ(PriceTypeText(QStringLiteral("a")), QStringLiteral("卖一价浮动上浮2个ticks"));
    EXPECT_EQ(OrderStatusText(QStringLiteral("A")), QStringLiteral("未知"));
    EXPECT_EQ(ContingentConditionText(QStringLiteral("h")), QStringLiteral("买一价小于等于条件价"));
}

TEST(DataDictionary, OneWayMapsHaveNoReverseLookup)
{
    // These maps hold only code-to-text pairs, so looking up a text finds nothing.
    EXPECT_EQ(OrderStatusText(QStringLiteral("未成交")), QString());
    EXPECT_EQ(ProductClassText(QStringLiteral("期货")), QString());
    EXPECT_EQ(TransferTradeCodeText(QStringLiteral("入金")), QString());
}

TEST(DataDictionary, CharacterCodesAndDirection)
{
    EXPECT_EQ(OffsetFlagText('4'), QStringLiteral("平昨"));
    EXPECT_EQ(OrderStatusText('a'), QStringLiteral("未知"));
    EXPECT_EQ(HedgeFlagText('1'), QStringLiteral("投机"));
    EXPECT_EQ(ContingentConditionText('G'), QString());
    EXPECT_EQ(TradeTypeText('\0'), QString());

    // DirectionText takes only '0' as a buy; every other code, including '\0' and an empty string,
    // reads as a sell.
    EXPECT_EQ(DirectionText('0'), QStringLiteral("买"));
    for (char code : {'1', '2', 'x', '\0'})
        EXPECT_EQ(DirectionText(code), QStringLiteral("卖")) << int(code);
    EXPECT_EQ(DirectionText(QStringLiteral("0")), QStringLiteral("买"));
    EXPECT_EQ(DirectionText(QStringLiteral("1")), QStringLiteral("卖"));
    EXPECT_EQ(DirectionText(QString()), QStringLiteral("卖"));
}

TEST(DataDictionary, EveryMapIsFilledInOrder)
{
    // One count per DictionaryMap value in enum order; two-way maps count both directions, which
    // is why the reverse of the first Exchange pair sits at index 4 of its 8 lines.
    const int expectedCounts[kDictionaryMapCount] = {8, 5, 10, 10, 6, 15, 6, 3, 7, 6, 16, 3, 5, 4};
    for (int i = 0; i < kDictionaryMapCount; ++i)
        EXPECT_EQ(DictionaryMapOf(static_cast<DictionaryMap>(i)).count(), expectedCounts[i]) << i;
    const QStringList &exchange = DictionaryMapOf(DictionaryMap::Exchange).lines();
    EXPECT_EQ(exchange.first(), QStringLiteral("SHFE=上期所"));
    EXPECT_EQ(exchange.at(4), QStringLiteral("上期所=SHFE"));
    EXPECT_EQ(DictionaryMapOf(DictionaryMap::ParkedOrderStatus).GetText(QStringLiteral("2")),
              QStringLiteral("已发送"));
}

TEST(TmapString, AddPairReplacesAKeyOfAnyCase)
{
    TmapString map;
    map.AddPair(QStringLiteral("ab"), QStringLiteral("one"));
    map.AddPair(QStringLiteral("cd"), QStringLiteral("two"));
    map.AddPair(QStringLiteral("AB"), QStringLiteral("three"));
    EXPECT_EQ(map.GetText(QStringLiteral("ab")), QStringLiteral("three"));
    // The replaced pair moves to the end and takes the new key's spelling, so cd now comes first.
    EXPECT_EQ(map.lines(), (QStringList{QStringLiteral("cd=two"), QStringLiteral("AB=three")}));
    EXPECT_EQ(map.GetText(QStringLiteral("ef")), QString());
}

TEST(DataDictionary, ConcurrentReadersSeeTheSameTexts)
{
    std::vector<std::thread> threads;
    // Each thread counts its misses in its own slot, so no two threads write the same int.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                if (ExchangeText(QStringLiteral("DCE")) != QStringLiteral("大商所") ||
                    OffsetFlagText(QStringLiteral("开仓")) != QStringLiteral("0"))
                    ++failures[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
