/*
 * Binds each HotKeyConfig field to its INI key through visitor functions that accept either a
 * SectionReader or a SectionWriter, so a single key list drives both loading and saving and the
 * two stay in step. Each public load/save pair covers one step and works on fixed section names.
 * The conditional-order keys use a table of member pointers instead, because each one has its own
 * Ctrl default. loadConditionKeys overwrites the direction keys that loadKeysAndMouse read, so
 * running it afterwards makes its values win.
 */
#include "config/HotKeyConfig.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

using detail::SectionReader;
using detail::SectionWriter;

QString name(const char *section)
{
    return QString::fromLatin1(section);
}

// The `auto` parameters make these function templates. When saving, `k` is a const struct; when
// loading, it is a mutable one that the reader fills. `v` decides whether each call reads into the
// field or writes it out.
void visitOrderKeys(auto &k, const auto &v)
{
    v.shortcut("SPriceBuy", k.sPriceBuy);
    v.shortcut("BPriceBuy", k.bPriceBuy);
    v.shortcut("BPriceSale", k.bPriceSale);
    v.shortcut("SPriceSale", k.sPriceSale);
    v.shortcut("NPriceBuy", k.nPriceBuy);
    v.shortcut("NPriceSale", k.nPriceSale);
}

void visitCancelKeys(auto &k, const auto &v)
{
    v.shortcut("SelKeyCode", k.selKeyCode);
    v.shortcut("FirstKeyCode", k.firstKeyCode);
    v.shortcut("AllKeyCode", k.allKeyCode);
    v.shortcut("LastKeyCode", k.lastKeyCode);
}

// This visitor and visitOffsetKeys fill the same directionKeys object from two different sections.
void visitBuySellKeys(auto &k, const auto &v)
{
    v.shortcut("BuyKeyCode", k.buyKeyCode);
    v.shortcut("SaleKeyCode", k.saleKeyCode);
}

void visitOffsetKeys(auto &k, const auto &v)
{
    v.shortcut("KKeyCode", k.kKeyCode);
    v.shortcut("pKeyCode", k.pKeyCode);
    v.shortcut("JKeyCode", k.jKeyCode);
}

// These fields are plain integers and are read with number() rather than shortcut().
void visitMouseDbQuote(auto &m, const auto &v)
{
    v.number("IsSupportMouseDbQuoteOrder", m.isSupportMouseDbQuoteOrder);
    v.number("ConfirmBeforeMouseDbQuoteOrder", m.confirmBeforeMouseDbQuoteOrder);
    v.number("MouseDbQuoteOrderDirection", m.mouseDbQuoteOrderDirection);
    v.number("AllowCtrlChangeDirectionByMouseDbQuote", m.allowCtrlChangeDirectionByMouseDbQuote);
    v.number("MouseDbQuoteOrderOffset", m.mouseDbQuoteOrderOffset);
}

void visitMouseDbPos(auto &m, const auto &v)
{
    v.number("IsSupportMouseDbPosOrder", m.isSupportMouseDbPosOrder);
    v.number("ConfirmBeforeMouseDbPosOrder", m.confirmBeforeMouseDbPosOrder);
    v.number("OrderPriceType", m.orderPriceType);
}

void visitTabKeys(auto &k, const auto &v)
{
    v.shortcut("Position", k.position);
    v.shortcut("Trade", k.trade);
    v.shortcut("Order", k.order);
    v.shortcut("NotTrade", k.notTrade);
    v.shortcut("Instrument", k.instrument);
    v.shortcut("Account", k.account);
    v.shortcut("Parked", k.parked);
    v.shortcut("NotTradeProcess", k.notTradeProcess);
}

void visitFilterKeys(auto &k, const auto &v)
{
    v.shortcut("GreaterThan", k.greaterThan);
    v.shortcut("GreaterEqual", k.greaterEqual);
    v.shortcut("LesserThan", k.lesserThan);
    v.shortcut("LesserEqual", k.lesserEqual);
    v.shortcut("BuyPrice", k.buyPrice);
    v.shortcut("SalePrice", k.salePrice);
}

// These are the section names as stored on disk. Renaming one would leave the values already saved
// under the old name unread.
constexpr const char *OrderSection = "OrderFastkeys";
constexpr const char *CancelSection = "CancelOrderFastkeys";
constexpr const char *BuySellSection = "BSFastkeys";
constexpr const char *OffsetSection = "OffsetFastkeys";
constexpr const char *MouseQuoteSection = "MouseDbQuoteOrder";
constexpr const char *MousePosSection = "MouseDbPosOrder";
constexpr const char *TabSection = "TabFastkeys";
constexpr const char *ConditionSection = "CondituonsOrderHotKey";
constexpr const char *FilterSection = "FilterFastkeys";
constexpr const char *ReferPriceSection = "ReferPriceFastkeys";

// Key and Ctrl default of each conditional-order shortcut.
struct ConditionKey
{
    const char *key;
    // A pointer to member lets one loop fill a different DirectionKeys field on each row.
    int HotKeyConfig::DirectionKeys::*field;
    int ctrlDefault;
};
// CtrlA is 0x4000 + 'A' = 16449, so the defaults run from Ctrl+A ("Buy") through 16450 for "Sell"
// to 16453 (Ctrl+E) for "JKeyCode".
constexpr ConditionKey ConditionKeys[] = {
    {"Buy", &HotKeyConfig::DirectionKeys::buyKeyCode, HotKeyConfig::CtrlA},
    {"Sell", &HotKeyConfig::DirectionKeys::saleKeyCode, HotKeyConfig::CtrlA + 1},
    {"pKeyCode", &HotKeyConfig::DirectionKeys::pKeyCode, HotKeyConfig::CtrlA + 2},
    {"KKeyCode", &HotKeyConfig::DirectionKeys::kKeyCode, HotKeyConfig::CtrlA + 3},
    {"JKeyCode", &HotKeyConfig::DirectionKeys::jKeyCode, HotKeyConfig::CtrlA + 4},
};

} // namespace

void HotKeyConfig::MouseDbQuoteOrder::loadKeepingValues(const IniFile &ini, const char *section)
{
    visitMouseDbQuote(*this, SectionReader(ini, name(section)));
}

// Resetting first means a key missing from this section becomes 0 instead of keeping the value
// read from HotKey.ini.
void HotKeyConfig::MouseDbQuoteOrder::loadWithZeroDefaults(const IniFile &ini, const char *section)
{
    *this = MouseDbQuoteOrder();
    visitMouseDbQuote(*this, SectionReader(ini, name(section)));
}

void HotKeyConfig::MouseDbQuoteOrder::save(IniFile &ini, const char *section) const
{
    visitMouseDbQuote(*this, SectionWriter(ini, name(section)));
}

void HotKeyConfig::loadKeysAndMouse(const IniFile &ini)
{
    visitOrderKeys(orderKeys, SectionReader(ini, name(OrderSection)));
    visitCancelKeys(cancelKeys, SectionReader(ini, name(CancelSection)));
    visitBuySellKeys(directionKeys, SectionReader(ini, name(BuySellSection)));
    visitOffsetKeys(directionKeys, SectionReader(ini, name(OffsetSection)));
    // Uses the variant that keeps current values; the BaseConfig.ini copy read later replaces
    // these.
    mouseDbQuoteOrder.loadKeepingValues(ini, MouseQuoteSection);
    visitMouseDbPos(mouseDbPosOrder, SectionReader(ini, name(MousePosSection)));
}

void HotKeyConfig::saveKeysAndMouse(IniFile &ini) const
{
    visitOrderKeys(orderKeys, SectionWriter(ini, name(OrderSection)));
    visitCancelKeys(cancelKeys, SectionWriter(ini, name(CancelSection)));
    visitBuySellKeys(directionKeys, SectionWriter(ini, name(BuySellSection)));
    visitOffsetKeys(directionKeys, SectionWriter(ini, name(OffsetSection)));
    mouseDbQuoteOrder.save(ini, MouseQuoteSection);
    visitMouseDbPos(mouseDbPosOrder, SectionWriter(ini, name(MousePosSection)));
}

void HotKeyConfig::loadTabKeys(const IniFile &ini)
{
    visitTabKeys(tabKeys, SectionReader(ini, name(TabSection)));
}

void HotKeyConfig::saveTabKeys(IniFile &ini) const
{
    visitTabKeys(tabKeys, SectionWriter(ini, name(TabSection)));
}

void HotKeyConfig::loadConditionKeys(const IniFile &ini)
{
    const SectionReader reader(ini, name(ConditionSection));
    // Unlike the visitors, a missing or unusable key here resets the field to its Ctrl default
    // instead of keeping the value it held, so an absent section gives Ctrl+A to Ctrl+E.
    for (const ConditionKey &k : ConditionKeys)
        directionKeys.*k.field = reader.readShortcut(k.key).value_or(k.ctrlDefault);
}

void HotKeyConfig::saveConditionKeys(IniFile &ini) const
{
    const SectionWriter writer(ini, name(ConditionSection));
    for (const ConditionKey &k : ConditionKeys)
        writer.shortcut(k.key, directionKeys.*k.field);
}

void HotKeyConfig::loadFilterKeys(const IniFile &ini)
{
    visitFilterKeys(filterKeys, SectionReader(ini, name(FilterSection)));
    // lastPrice belongs to filterKeys but is stored in its own section under the key "LastPrice".
    SectionReader(ini, name(ReferPriceSection)).shortcut("LastPrice", filterKeys.lastPrice);
}

void HotKeyConfig::saveFilterKeys(IniFile &ini) const
{
    visitFilterKeys(filterKeys, SectionWriter(ini, name(FilterSection)));
    SectionWriter(ini, name(ReferPriceSection)).shortcut("LastPrice", filterKeys.lastPrice);
}

} // namespace velmora
