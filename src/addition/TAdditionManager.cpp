/*
 * Runs the add-on host through one process-wide manager, held in a shared pointer under a mutex,
 * created by start and dropped by free. Add-ons reach it through velmoraAdditionCommand, which
 * dispatches command numbers to handler and extra registration or to the host implementation.
 * Events fan out to every handler registered for them. Each entry and event path takes its own
 * shared copy of the manager, so a call still running on another thread keeps it alive after free
 * drops the global one.
 */
#include "addition/TAdditionManager.h"

#include "addition/TadditionImplement.h"

#include <QDir>

#include <dlfcn.h>

#include <cstdlib>
#include <exception>

namespace velmora {

namespace {

// Longest program folder, trailing slash included, that registerHost keeps.
constexpr int kProgramFolderLimit = 255;

std::mutex g_instanceMutex;
// shared so that a command or an event running on another thread keeps its manager alive
std::shared_ptr<TAdditionManager> g_instance;

// Returns a copy taken under the lock, so callers use the manager without holding g_instanceMutex.
std::shared_ptr<TAdditionManager> currentManager()
{
    std::lock_guard lock(g_instanceMutex);
    return g_instance;
}

} // namespace

TAdditionManager::TAdditionManager() = default;

TAdditionManager::~TAdditionManager()
{
    releaseModules();
}

// Reuses an existing manager and registers the new host on it. A failed registration drops the
// global manager entirely, after which every command answers -1.
bool TAdditionManager::start(std::unique_ptr<TadditionImplement> host, const QString &version,
                             const QString &programFolder)
{
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance)
        g_instance = std::make_shared<TAdditionManager>();
    if (!g_instance->registerHost(std::move(host), kAdditionHostKind, version, programFolder)) {
        g_instance.reset();
        return false;
    }
    return true;
}

void TAdditionManager::free()
{
    // free fires event 1 while the manager is still installed, then clears the global, then drops
    // this reference. The destructor, and with it releaseModules, runs once the last holder lets
    // go.
    std::shared_ptr<TAdditionManager> manager = currentManager();
    if (!manager)
        return;
    // outside the lock: handlers of event 1 may still call the command entry
    manager->fireEvent(AdditionEventFreed, 0);
    {
        std::lock_guard lock(g_instanceMutex);
        // Clears only if no start replaced the manager in the meantime.
        if (g_instance == manager)
            g_instance.reset();
    }
    manager.reset();
}

// The raw pointer keeps nothing alive; it stays valid only while the global still holds the
// manager.
TAdditionManager *TAdditionManager::instance()
{
    std::lock_guard lock(g_instanceMutex);
    return g_instance.get();
}

std::intptr_t TAdditionManager::entry(std::int32_t command, void *record)
{
    std::shared_ptr<TAdditionManager> manager = currentManager();
    return manager ? manager->command(command, record) : -1;
}

void TAdditionManager::fire(int event, std::int32_t argument)
{
    if (std::shared_ptr<TAdditionManager> manager = currentManager())
        manager->fireEvent(event, argument);
}

bool TAdditionManager::registerHost(std::unique_ptr<TadditionImplement> host, std::uint8_t kind,
                                    const QString &version, const QString &programFolder)
{
    // A null host or an empty version refuses registration and leaves the stored host, version and
    // folder as they were.
    if (!host || version.isEmpty())
        return false;
    m_host = std::move(host);
    m_hostKind = kind;
    m_version = version;
    // Adds a trailing slash when missing, e.g. "/opt/velmora" becomes "/opt/velmora/"; an empty
    // folder stays empty.
    QString folder = QDir::fromNativeSeparators(programFolder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // a longer folder does not fit the add-ons' buffer: keep none rather than a cut path
    m_programFolder = folder.size() <= kProgramFolderLimit ? folder : QString();
    return true;
}

std::intptr_t TAdditionManager::command(std::int32_t command, void *record)
{
    // Any exception from registration or the host becomes -1, so none reaches the add-on's C
    // caller.
    try {
        switch (command) {
        case AdditionRegisterHandler:
            return registerHandler(record);
        case AdditionRegisterExtra:
            return registerExtra(record);
        case AdditionAddMenuItem:
            // Host-served commands answer -1 when no host is set.
            return m_host ? m_host->addMenuItem(record) : -1;
        case AdditionListActiveAccounts:
            return m_host ? m_host->listActiveAccounts(record) : -1;
        case AdditionClearPosition:
            return m_host ? m_host->clearPosition(record) : -1;
        case AdditionUnprovided30001:
            return m_host ? m_host->unprovided30001(record) : -1;
        case AdditionUnprovided30002:
            return m_host ? m_host->unprovided30002(record) : -1;
        case AdditionUnprovided30003:
            return m_host ? m_host->unprovided30003(record) : -1;
        case AdditionUnprovided30004:
            return m_host ? m_host->unprovided30004(record) : -1;
        case AdditionUnprovided30005:
            return m_host ? m_host->unprovided30005(record) : -1;
        case AdditionUnprovided40001:
            return m_host ? m_host->unprovided40001(record) : -1;
        default:
            return -1;
        }
    } catch (...) {
        return -1;
    }
}

std::intptr_t TAdditionManager::registerHandler(void *record)
{
    auto *registration = static_cast<const VelmoraAdditionRegisterHandler *>(record);
    // a null handler would only fail later, on the worker's thread
    if (!registration || !registration->handler || registration->event < 0 ||
        registration->event >= kAdditionEventCount)
        return -1;
    std::lock_guard lock(m_mutex);
    m_events[registration->event].push_back(registration->handler);
    return 0;
}

std::intptr_t TAdditionManager::registerExtra(void *record)
{
    // Stores the pointer only for index 0, and returns -1 in every case, also after storing it.
    auto *registration = static_cast<const VelmoraAdditionRegisterExtra *>(record);
    if (registration && registration->index == 0) {
        std::lock_guard lock(m_mutex);
        m_extra.push_back(registration->pointer);
    }
    return -1;
}

void TAdditionManager::fireEvent(int event, std::int32_t argument)
{
    if (event < 0 || event >= kAdditionEventCount)
        return;
    std::vector<VelmoraAdditionHandler> handlers;
    {
        std::lock_guard lock(m_mutex);
        // Copies the list under the lock and calls the handlers without it. A handler may
        // therefore register more handlers or call the command entry without deadlocking; handlers
        // added during a round run from the next firing.
        handlers = m_events[event];
    }
    for (VelmoraAdditionHandler handler : handlers) {
        // Handlers run in registration order.
        try {
            handler(argument);
        } catch (...) {
            // one failing add-on must not stop the others
        }
    }
}

void TAdditionManager::addModule(const QString &name, void *handle)
{
    std::lock_guard lock(m_mutex);
    m_modules.insert(name, handle);
}

// Out-of-range events count as zero.
std::size_t TAdditionManager::handlerCount(int event) const
{
    if (event < 0 || event >= kAdditionEventCount)
        return 0;
    std::lock_guard lock(m_mutex);
    return m_events[event].size();
}

std::size_t TAdditionManager::extraCount() const
{
    std::lock_guard lock(m_mutex);
    return m_extra.size();
}

void TAdditionManager::releaseModules()
{
    QMap<QString, void *> modules;
    {
        std::lock_guard lock(m_mutex);
        // Swapping empties the member under the lock. Events and extras are cleared too, so no
        // handler from a module about to be closed can be fired.
        modules.swap(m_modules);
        for (auto &list : m_events)
            list.clear();
        m_extra.clear();
    }
    // dlclose runs outside the lock, after every handler pointer into those modules has been
    // dropped.
    for (void *handle : std::as_const(modules)) {
        if (handle)
            dlclose(handle);
    }
}

} // namespace velmora

extern "C" std::intptr_t velmoraAdditionCommand(std::int32_t command, void *record)
{
    return velmora::TAdditionManager::entry(command, record);
}

// Releases with std::free, so texts handed out by command 30000 must come from malloc-family
// allocation.
extern "C" void velmoraAdditionFreeText(char *text)
{
    std::free(text);
}
