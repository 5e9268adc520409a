/*
 * Runs one list of six number keys over section BaseConfig, with a reader for load and a writer
 * for save, so both sides use the same keys.
 */
#include "config/MessageTypes.h"

#include "config/SettingsFields.h"

namespace velmora {

namespace {

void visitMessageTypes(auto &c, const auto &v)
{
    v.number("TipsTypeTrade", c.tipsTypeTrade);
    v.number("TipsTypeOrder", c.tipsTypeOrder);
    v.number("TipsTypeCancel", c.tipsTypeCancel);
    // The three message type keys travel with the tips keys, so save writes back what load read.
    v.number("TradeMsgType", c.tradeMsgType);
    v.number("OrderMsgType", c.orderMsgType);
    v.number("CancelMsgType", c.cancelMsgType);
}

} // namespace

void MessageTypes::load(const IniFile &ini)
{
    visitMessageTypes(*this, detail::SectionReader(ini, QString::fromLatin1(Section)));
}

void MessageTypes::save(IniFile &ini) const
{
    visitMessageTypes(*this, detail::SectionWriter(ini, QString::fromLatin1(Section)));
}

} // namespace velmora
