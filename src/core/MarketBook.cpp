/*
 * Keeps a copy of the latest depth record for each instrument code. The key is the InstrumentID
 * bytes up to the first NUL. QString lookups are trimmed and converted to Latin-1, then go through
 * the string_view overload. The transparent hash and equal_to<> let that overload search without
 * building a std::string.
 */
#include "core/MarketBook.h"

#include <cstring>

namespace velmora {

namespace {

std::string_view recordKey(const CThostFtdcDepthMarketDataField &record)
{
    // strnlen stops at the array's end, so a code that fills the field without a terminator is
    // still read only within it.
    return {record.InstrumentID, strnlen(record.InstrumentID, sizeof record.InstrumentID)};
}

} // namespace

void MarketBook::update(const CThostFtdcDepthMarketDataField &record)
{
    const std::string_view key = recordKey(record);
    if (key.empty())
        return;
    std::lock_guard lock(m_lock);
    // An existing entry is overwritten in place, so a std::string is allocated only on an
    // instrument's first tick.
    if (auto it = m_latest.find(key); it != m_latest.end())
        it->second = record;
    else
        m_latest.emplace(std::string(key), record);
}

bool MarketBook::latest(std::string_view code, CThostFtdcDepthMarketDataField &out) const
{
    std::lock_guard lock(m_lock);
    auto it = m_latest.find(code);
    if (it == m_latest.end())
        return false;
    out = it->second;
    return true;
}

std::optional<CThostFtdcDepthMarketDataField> MarketBook::latest(const QString &code) const
{
    const QByteArray key = code.trimmed().toLatin1();
    CThostFtdcDepthMarketDataField record;
    if (!latest(std::string_view(key.constData(), std::size_t(key.size())), record))
        return std::nullopt;
    return record;
}

double MarketBook::lastPrice(const QString &code) const
{
    const auto record = latest(code);
    // A missing record and a real zero price both give 0.0.
    return record ? record->LastPrice : 0.0;
}

int MarketBook::size() const
{
    std::lock_guard lock(m_lock);
    return int(m_latest.size());
}

void MarketBook::clear()
{
    std::lock_guard lock(m_lock);
    m_latest.clear();
}

} // namespace velmora
