#pragma once

#include "gateway/ThostRecords.h"

#include <QString>

#include <cstdint>

namespace velmora {

// What the callback hands to the core as the library delivers it, before anything is queued:
// order records (kind 1126), trades (1132) and refused cancels (1142), each with its arrival
// number. Called on the library's threads under the arrival clock's lock, in arrival order;
// the record belongs to the library, so a tap copies what it keeps and never waits or calls
// out. The defaults do nothing.
class DeliveryTaps
{
public:
    virtual ~DeliveryTaps() = default;

    virtual void order(std::uint64_t arrival, const QString &account,
                       const CThostFtdcOrderField &record);
    virtual void trade(std::uint64_t arrival, const QString &account,
                       const CThostFtdcTradeField &record);
    // `reason`: the library's error text, else the record's status message.
    virtual void cancelRefused(std::uint64_t arrival, const QString &account,
                               const CThostFtdcOrderActionField &record, const QString &reason);
};

// Two taps, each handed every delivery in turn.
class DeliveryTapsPair : public DeliveryTaps
{
public:
    DeliveryTapsPair(DeliveryTaps &first, DeliveryTaps &second) : m_first(first), m_second(second)
    {}

    void order(std::uint64_t arrival, const QString &account,
               const CThostFtdcOrderField &record) override
    {
        m_first.order(arrival, account, record);
        m_second.order(arrival, account, record);
    }
    void trade(std::uint64_t arrival, const QString &account,
               const CThostFtdcTradeField &record) override
    {
        m_first.trade(arrival, account, record);
        m_second.trade(arrival, account, record);
    }
    void cancelRefused(std::uint64_t arrival, const QString &account,
                       const CThostFtdcOrderActionField &record, const QString &reason) override
    {
        m_first.cancelRefused(arrival, account, record, reason);
        m_second.cancelRefused(arrival, account, record, reason);
    }

private:
    DeliveryTaps &m_first;
    DeliveryTaps &m_second;
};

} // namespace velmora
