#pragma once

#include "addition/TadditionImplement.h"

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace velmora {

class RequestRoad;

// This system's host services. What they reach (account list, trading library, menus) belongs
// to other subsystems, so each is a hook the start-up fills in; an unset hook behaves as
// "nothing there".
class TadditionImpl : public TadditionImplement
{
public:
    struct Services
    {
        // Ids of the active accounts, in list order.
        std::function<QStringList()> activeAccountIds;
        // ClearPosition goes along the request road as an armed request (a plug-in acts by
        // itself, like a stop: the screen lock does not hold it).
        RequestRoad *road = nullptr;
        // The menu a selector names (0 = the funds grid's context menu), or null.
        std::function<QMenu *(int)> menu;
    };

    TadditionImpl() = default;
    explicit TadditionImpl(Services services) : m_services(std::move(services)) {}

    void setServices(Services services) { m_services = std::move(services); }
    Services &services() { return m_services; }

    std::intptr_t addMenuItem(void *record) override;
    std::intptr_t listActiveAccounts(void *record) override;
    std::intptr_t clearPosition(void *record) override;

private:
    Services m_services;
};

} // namespace velmora
