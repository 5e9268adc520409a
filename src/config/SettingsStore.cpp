/*
 * Runs the load and save actions of each settings step in two fixed orders, guarding each action
 * so that a thrown exception is logged and the remaining steps still run. The constructor
 * registers the built-in steps, which read and write the shared Settings through loadFrom() and
 * saveTo() on files in the home folder's ini folder. While loadAll() or saveAll() runs, a
 * CacheScope points m_cache at a table local to that run, so a file touched by several steps is
 * parsed once and every later step sees the edits of earlier ones. Outside those runs, as in the
 * login methods, each call reads the file again from disk.
 */
#include "config/SettingsStore.h"

#include "config/ConfigLog.h"
#include "config/IniFile.h"
#include "config/Settings.h"
#include "config/SettingsFiles.h"

#include <stdexcept>

namespace velmora {

namespace {

// Points m_cache at a local table for the length of one run.
class CacheScope
{
public:
    // The slot is a reference to the store's m_cache pointer: it is pointed at this object's table
    // and reset to null in the destructor, so after the run loadFrom() and saveTo() go back to
    // reading from disk and the next run parses the files anew.
    CacheScope(QHash<QString, IniFile> *&slot) : m_slot(slot) { m_slot = &m_files; }
    ~CacheScope() { m_slot = nullptr; }
    // Copying is deleted because a copy would share the slot and reset it when destroyed.
    CacheScope(const CacheScope &) = delete;
    CacheScope &operator=(const CacheScope &) = delete;

private:
    QHash<QString, IniFile> *&m_slot;
    QHash<QString, IniFile> m_files;
};

} // namespace

SettingsStore::SettingsStore(Settings &settings, HomeFolder home)
    : m_settings(settings), m_home(std::move(home))
{
    // Built in first, so setLoader() or setSaver() called afterwards replace a built-in action.
    registerBuiltInSteps();
}

const QList<SettingsStep> &SettingsStore::loadingOrder()
{
    using S = SettingsStep;
    // Built once on first call; LocalParkedCondition is left out and run on its own through
    // runLoader().
    static const QList<SettingsStep> order = {
        S::MessageTypes,    S::MainFormPos,   S::OrderPanelSeq,     S::HotKeys,
        S::InstrumentGroup, S::DataShowList,  S::MarketStyle,       S::AllListStyle,
        S::TabShortcuts,    S::ProductVolume, S::ProductHotKey,     S::ConditionShortcuts,
        S::OperConfig,      S::BaseConfig,    S::LossProfitSection, S::FilterShortcuts,
        S::UserGroup,       S::OverPrice,     S::GroupVolume,       S::LossProfitFile,
        S::Other,           S::Dock};
    return order;
}

const QList<SettingsStep> &SettingsStore::savingOrder()
{
    using S = SettingsStep;
    static const QList<SettingsStep> order = {S::DataShowList,
                                              S::MessageTypes,
                                              S::HotKeys,
                                              S::OrderPanelSeq,
                                              S::MainFormPos,
                                              S::MarketStyle,
                                              S::AllListStyle,
                                              S::InstrumentGroup,
                                              S::TabShortcuts,
                                              S::ProductVolume,
                                              S::ProductHotKey,
                                              S::BaseConfig,
                                              S::LossProfitSection,
                                              S::OperConfig,
                                              S::ConditionShortcuts,
                                              S::FilterShortcuts,
                                              S::UserGroup,
                                              S::OverPrice,
                                              S::GroupVolume,
                                              S::LossProfitFile,
                                              S::LocalParkedCondition,
                                              S::Dock};
    return order;
}

void SettingsStore::setLoader(SettingsStep step, Action loader)
{
    // An empty function unregisters the step, after which runLoader() treats it as done; for
    // example setLoader(SettingsStep::Other, {}) stops the [Other] section from being read.
    if (loader)
        m_loaders[step] = std::move(loader);
    else
        m_loaders.erase(step);
}

void SettingsStore::setSaver(SettingsStep step, Action saver)
{
    if (saver)
        m_savers[step] = std::move(saver);
    else
        m_savers.erase(step);
}

bool SettingsStore::hasLoader(SettingsStep step) const
{
    return m_loaders.count(step) != 0;
}

bool SettingsStore::hasSaver(SettingsStep step) const
{
    return m_savers.count(step) != 0;
}

// Catches every exception; the log line reads like "loading section OperConfig failed: ..." using
// `what` and the step name.
bool SettingsStore::run(SettingsStep step, const Action &action, const char *what)
{
    try {
        action();
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcConfig) << what << settingsStepName(step) << "failed:" << error.what();
    } catch (...) {
        qCWarning(lcConfig) << what << settingsStepName(step) << "failed";
    }
    return false;
}

bool SettingsStore::runLoader(SettingsStep step)
{
    const auto it = m_loaders.find(step);
    // A step with no registered action counts as success, so it never appears in a failure list.
    return it == m_loaders.end() || run(step, it->second, "loading");
}

bool SettingsStore::runSaver(SettingsStep step)
{
    const auto it = m_savers.find(step);
    return it == m_savers.end() || run(step, it->second, "saving");
}

QStringList SettingsStore::loadAll()
{
    // Held for the whole loop, so every step of this run shares one table; it is cleared when the
    // function returns.
    const CacheScope scope(m_cache);
    QStringList failed;
    // A failed step only adds its name; the steps after it still run.
    for (SettingsStep step : loadingOrder()) {
        if (!runLoader(step))
            failed.append(settingsStepName(step));
    }
    return failed;
}

QStringList SettingsStore::saveAll()
{
    const CacheScope scope(m_cache);
    QStringList failed;
    for (SettingsStep step : savingOrder()) {
        if (!runSaver(step))
            failed.append(settingsStepName(step));
    }
    return failed;
}

// Only called while m_cache is set; loadFrom() and saveTo() check that first.
IniFile &SettingsStore::cachedIni(const QString &path)
{
    auto it = m_cache->find(path);
    if (it == m_cache->end()) {
        // The file is read only on its first use in the run; the result of load() is not checked,
        // so an unreadable file is kept as whatever load() left in it.
        IniFile ini(path);
        ini.load();
        it = m_cache->insert(path, std::move(ini));
    }
    return *it;
}

void SettingsStore::loadFrom(const char *fileName, const std::function<void(const IniFile &)> &read)
{
    // The path resolves to the home folder's ini folder; Caption.ini in "oem" is read directly by
    // loadLoginSettings() instead.
    const QString path = m_home.iniFile(QString::fromLatin1(fileName));
    if (m_cache) {
        read(cachedIni(path));
        return;
    }
    IniFile ini(path);
    ini.load();
    read(ini);
}

void SettingsStore::saveTo(const char *fileName, const std::function<void(IniFile &)> &write)
{
    const QString path = m_home.iniFile(QString::fromLatin1(fileName));
    // Without a cache the file is loaded first, so `write` only changes its own keys and every
    // other section of the file is written back unchanged.
    IniFile local(path);
    IniFile *ini = &local;
    // With a cache, each saving step writes the whole shared file again, including the edits of
    // earlier steps in this run.
    if (m_cache)
        ini = &cachedIni(path);
    else
        local.load();
    write(*ini);
    // The exception is caught by run() during saveAll(), or by the catch in saveProxy() and
    // saveActiveMarket().
    if (!ini->save())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void SettingsStore::registerBuiltInSteps()
{
    using S = SettingsStep;
    Settings &s = m_settings;
    const char *base = SettingsFiles::BaseConfig;
    const char *hotKey = SettingsFiles::HotKey;

    // The loader is always registered; a saver only when `write` is non-empty, which the Other
    // step below relies on.
    auto both = [this](S step, const char *file, std::function<void(const IniFile &)> read,
                       std::function<void(IniFile &)> write) {
        m_loaders[step] = [this, file, read] { loadFrom(file, read); };
        if (write)
            m_savers[step] = [this, file, write] { saveTo(file, write); };
    };

    both(
        S::MessageTypes, base, [&s](const IniFile &f) { s.messageTypes.load(f); },
        [&s](IniFile &f) { s.messageTypes.save(f); });
    both(
        S::MainFormPos, base, [&s](const IniFile &f) { s.mainFormPos.load(f); },
        [&s](IniFile &f) { s.mainFormPos.save(f); });
    both(
        S::OrderPanelSeq, base, [&s](const IniFile &f) { s.orderPanelSeq.load(f); },
        [&s](IniFile &f) { s.orderPanelSeq.save(f); });
    both(
        S::HotKeys, hotKey, [&s](const IniFile &f) { s.hotKeys.loadKeysAndMouse(f); },
        [&s](IniFile &f) { s.hotKeys.saveKeysAndMouse(f); });
    both(
        S::MarketStyle, SettingsFiles::MarketStyle,
        [&s](const IniFile &f) { s.marketStyle.load(f); },
        [&s](IniFile &f) { s.marketStyle.save(f); });
    both(
        S::AllListStyle, SettingsFiles::AllListStyle,
        [&s](const IniFile &f) { s.listStyles.load(f); },
        [&s](IniFile &f) { s.listStyles.save(f); });
    both(
        S::TabShortcuts, hotKey, [&s](const IniFile &f) { s.hotKeys.loadTabKeys(f); },
        [&s](IniFile &f) { s.hotKeys.saveTabKeys(f); });
    both(
        S::ConditionShortcuts, hotKey, [&s](const IniFile &f) { s.hotKeys.loadConditionKeys(f); },
        [&s](IniFile &f) { s.hotKeys.saveConditionKeys(f); });
    both(
        S::OperConfig, base, [&s](const IniFile &f) { s.oper.load(f); },
        [&s](IniFile &f) { s.oper.save(f); });
    // The quote double-click settings are read here again, after HotKey.ini, and win.
    both(
        S::BaseConfig, base,
        [&s](const IniFile &f) {
            s.base.load(f);
            // The section name is passed because the values live in BaseConfig.ini's [BaseConfig],
            // not in HotKey.ini.
            s.hotKeys.mouseDbQuoteOrder.loadWithZeroDefaults(f, BaseConfig::Section);
            s.risk.load(f);
        },
        [&s](IniFile &f) {
            s.base.save(f);
            s.hotKeys.mouseDbQuoteOrder.save(f, BaseConfig::Section);
            s.risk.save(f);
        });
    both(
        S::LossProfitSection, base, [&s](const IniFile &f) { s.lossProfit.load(f); },
        [&s](IniFile &f) { s.lossProfit.save(f); });
    both(
        S::FilterShortcuts, hotKey, [&s](const IniFile &f) { s.hotKeys.loadFilterKeys(f); },
        [&s](IniFile &f) { s.hotKeys.saveFilterKeys(f); });
    // [Other] is written by the login ("ActiveMarket"), not at shutdown.
    both(S::Other, base, [&s](const IniFile &f) { s.other.load(f); }, {});
}

// Runs outside loadAll(), so m_cache is null and BaseConfig.ini is read fresh from disk.
void SettingsStore::loadLoginSettings()
{
    loadFrom(SettingsFiles::BaseConfig, [this](const IniFile &f) {
        m_settings.proxy.load(f);
        m_settings.other.load(f);
        // The current version is passed as the default value read back when the key is absent.
        m_settings.base.version = f.value(QString::fromLatin1(BaseConfig::Section),
                                          QStringLiteral("Version"), m_settings.base.version);
    });
    // Caption.ini lives in the oem folder, so it bypasses loadFrom().
    IniFile caption(m_home.oemFile(QString::fromLatin1(SettingsFiles::Caption)));
    caption.load();
    m_settings.caption.load(caption);
}

// Only std::exception is caught; the write failure from saveTo() is thrown as std::runtime_error.
bool SettingsStore::saveProxy()
{
    try {
        saveTo(SettingsFiles::BaseConfig, [this](IniFile &f) { m_settings.proxy.save(f); });
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcConfig) << "saving the proxy settings failed:" << error.what();
    }
    return false;
}

bool SettingsStore::saveActiveMarket()
{
    try {
        // Only the "ActiveMarket" key is changed; the rest of BaseConfig.ini is reloaded and
        // written back as it was.
        saveTo(SettingsFiles::BaseConfig,
               [this](IniFile &f) { m_settings.other.saveActiveMarket(f); });
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcConfig) << "saving the market choice failed:" << error.what();
    }
    return false;
}

} // namespace velmora
