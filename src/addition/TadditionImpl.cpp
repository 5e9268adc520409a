/*
 * Carries out the three host services a plug-in can call: adding a menu item, listing the active
 * accounts, and closing a position. Each service reaches other subsystems only through hooks in
 * m_services. Each service gives up with a fixed result when its record is null or its hook is
 * unset: -1 for the menu and the account list, 0 for the position close.
 */
#include "addition/TadditionImpl.h"

#include "addition/AdditionCommands.h"
#include "core/road/RequestRoad.h"
#include "gateway/GbkText.h"

#include <QAction>
#include <QMenu>

#include <cstdlib>
#include <cstring>

namespace velmora {

std::intptr_t TadditionImpl::addMenuItem(void *record)
{
    auto *item = static_cast<const VelmoraAdditionMenuItem *>(record);
    if (!item)
        return -1;
    // Only kind 0 adds an item; any other kind is answered with 1 and changes nothing.
    if (item->kind != 0)
        return 1;
    // Only selector 0 is looked up, so a nonzero selector, or no menu hook, ends in -1.
    QMenu *menu = item->menu == 0 && m_services.menu ? m_services.menu(item->menu) : nullptr;
    if (!menu)
        return -1;

    // The action's parent is the menu, so the menu's destruction also deletes the action.
    auto *action = new QAction(GbkText::readText(item->caption), menu);
    action->setData(item->tag);
    // The callback and tag are copied into the lambda so the plug-in's record need not outlive
    // this call.
    const VelmoraAdditionMenuClick onClick = item->onClick;
    const std::int32_t tag = item->tag;
    QObject::connect(action, &QAction::triggered, action, [onClick, tag] {
        if (!onClick)
            return;
        try {
            onClick(tag);
        } catch (...) {
            // a failing add-on must not take the menu down
        }
    });
    const QList<QAction *> actions = menu->actions();
    // An out-of-range position appends: with 3 actions, position 1 inserts before the second,
    // while -1 or 3 appends.
    if (item->position < 0 || item->position >= actions.size())
        menu->addAction(action);
    else
        menu->insertAction(actions.at(item->position), action);
    // Any value other than 1 leaves the item hidden.
    action->setVisible(item->visible == 1);
    return 1;
}

std::intptr_t TadditionImpl::listActiveAccounts(void *)
{
    const QStringList ids =
        m_services.activeAccountIds ? m_services.activeAccountIds() : QStringList();
    // The ids are joined with ';': ids "A1" and "B2" give "A1;B2", 6 bytes with the terminator; no
    // accounts give a 1-byte empty string.
    const std::string bytes = GbkText::encode(ids.join(QLatin1Char(';')));
    // malloc so that the add-on can release it with free() or velmoraAdditionFreeText()
    char *text = static_cast<char *>(std::malloc(bytes.size() + 1));
    if (!text)
        return -1;
    std::memcpy(text, bytes.data(), bytes.size());
    text[bytes.size()] = '\0';
    // The caller receives the text's address as the result and owns that memory.
    return reinterpret_cast<std::intptr_t>(text);
}

std::intptr_t TadditionImpl::clearPosition(void *record)
{
    auto *clear = static_cast<const VelmoraAdditionClearPosition *>(record);
    if (!clear)
        return 0;
    // Only price modes 0 and 1 are accepted; any other mode returns 0 without touching the road.
    if (clear->priceMode != 0 && clear->priceMode != 1)
        return 0;
    // The road is set only by Application::prepare(), so a call before that returns 0.
    if (!m_services.road)
        return 0;
    return m_services.road->clearPosition(GbkText::readText(clear->accountId), 0, clear->priceMode,
                                          clear->value, {RequestOrigin::Plugin});
}

} // namespace velmora
