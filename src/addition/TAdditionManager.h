#pragma once

#include "addition/AdditionCommands.h"

#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

class TadditionImplement;

// The plug-in host: the event handler lists the system fires at fixed moments, and the
// forwarding of host commands to the host implementation. One manager runs per process
// (start() / free()); velmoraAdditionCommand() reaches it.
//
// Handlers are registered from the GUI thread and fired from the session worker, so the lists
// are guarded; a handler runs outside the lock and may register further handlers.
class TAdditionManager
{
public:
    TAdditionManager();
    ~TAdditionManager();
    TAdditionManager(const TAdditionManager &) = delete;
    TAdditionManager &operator=(const TAdditionManager &) = delete;

    // Start-up: creates the process-wide manager when absent and registers `host` (kind 1)
    // with `version`, keeping `programFolder` (with a trailing separator, at most 255
    // characters). Fails, freeing the manager, when the host or the version is missing.
    static bool start(std::unique_ptr<TadditionImplement> host, const QString &version,
                      const QString &programFolder);
    // Shutdown: fires event 1 with 0, releases the loaded modules, frees the manager.
    static void free();
    static TAdditionManager *instance();

    // The process-wide command entry: -1 when no manager runs.
    static std::intptr_t entry(std::int32_t command, void *record);
    // Fires `event` on the process-wide manager, when there is one.
    static void fire(int event, std::int32_t argument);

    // Registration of the host; false when the host or the version is missing.
    bool registerHost(std::unique_ptr<TadditionImplement> host, std::uint8_t kind,
                      const QString &version, const QString &programFolder);

    // The command entry behind velmoraAdditionCommand().
    std::intptr_t command(std::int32_t command, void *record);

    // Calls every handler of `event` in registration order; a failing handler does not stop
    // the others.
    void fireEvent(int event, std::int32_t argument);

    // A loaded module handle (dlopen); released when the manager ends.
    void addModule(const QString &name, void *handle);

    std::size_t handlerCount(int event) const;
    std::size_t extraCount() const;
    TadditionImplement *host() const { return m_host.get(); }
    std::uint8_t hostKind() const { return m_hostKind; }
    const QString &version() const { return m_version; }
    const QString &programFolder() const { return m_programFolder; }

private:
    std::intptr_t registerHandler(void *record);
    std::intptr_t registerExtra(void *record);
    void releaseModules();

    std::unique_ptr<TadditionImplement> m_host;
    QMap<QString, void *> m_modules; // sorted by name
    mutable std::mutex m_mutex;
    std::array<std::vector<VelmoraAdditionHandler>, kAdditionEventCount> m_events;
    std::vector<void *> m_extra;
    std::uint8_t m_hostKind = 0;
    QString m_programFolder;
    QString m_version;
};

} // namespace velmora
