#pragma once

#include "config/HomeFolder.h"
#include "config/IniFile.h"
#include "config/SettingsStep.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <map>

namespace velmora {

struct Settings;

// Loads the settings at start-up and writes them back at shutdown, file by file in fixed
// orders. Every step is guarded: a step that throws or fails is logged and skipped, and the
// next one runs. Nothing is ever shown to the operator.
//
// The steps of the files the configuration owns are built in and work on the Settings given
// to the constructor. The other files' owners register theirs:
//
//     store.setLoader(SettingsStep::UserGroup, [&] { groups.load(home.iniFile(...)); });
//     store.setSaver(SettingsStep::UserGroup, [&] { groups.save(home.iniFile(...)); });
//
// A step without a loader or saver is skipped. A registered action may replace a built-in
// one. Use on the GUI thread only.
class SettingsStore
{
public:
    using Action = std::function<void()>;

    // `settings` must outlive the store.
    SettingsStore(Settings &settings, HomeFolder home);

    Settings &settings() { return m_settings; }
    const HomeFolder &home() const { return m_home; }

    void setLoader(SettingsStep step, Action loader);
    void setSaver(SettingsStep step, Action saver);
    bool hasLoader(SettingsStep step) const;
    bool hasSaver(SettingsStep step) const;

    // Start-up, when the main window is created: message types; main window position; order
    // panel field order; HotKey.ini keys and mouse settings; InstrumentGroup.ini;
    // DataShowList.ini; MarketStyle.ini; AllListStyle.ini; tab shortcuts; ProductVolume.ini;
    // ProductHotKey.ini; conditional-order shortcuts; [OperConfig]; [BaseConfig];
    // [LossProfit]; filter shortcuts; userGroup.ini; OverPrice.ini; GroupVolume.ini;
    // LossProfit.ini; [Other]; Dock.ini. LocalParkedCondition.ini is not in it: it is loaded
    // after the user interface is wired, with runLoader(SettingsStep::LocalParkedCondition).
    static const QList<SettingsStep> &loadingOrder();
    // Shutdown: DataShowList.ini; message types; HotKey.ini keys and mouse settings; order
    // panel field order; main window position; MarketStyle.ini; AllListStyle.ini;
    // InstrumentGroup.ini; tab shortcuts; ProductVolume.ini; ProductHotKey.ini; [BaseConfig];
    // [LossProfit]; [OperConfig]; conditional-order shortcuts; filter shortcuts;
    // userGroup.ini; OverPrice.ini; GroupVolume.ini; LossProfit.ini;
    // LocalParkedCondition.ini; Dock.ini.
    static const QList<SettingsStep> &savingOrder();

    // Run the orders above. Each returns the names of the steps that failed (empty: all ran).
    QStringList loadAll();
    QStringList saveAll();

    // One step, guarded the same way; false when it failed. True when nothing is registered.
    bool runLoader(SettingsStep step);
    bool runSaver(SettingsStep step);

    // The login window's early reading: [Proxy] and "Version" of BaseConfig.ini, [Other]
    // (for "ActiveMarket") and Caption.ini.
    void loadLoginSettings();
    // The login's writes: the proxy settings when a login succeeds, "ActiveMarket" when a
    // login starts. False when BaseConfig.ini could not be written.
    bool saveProxy();
    bool saveActiveMarket();

private:
    void registerBuiltInSteps();
    // BaseConfig.ini and HotKey.ini are touched by several steps in one run: keep each file
    // in memory for the run instead of reading and parsing it again.
    IniFile &cachedIni(const QString &path);
    void loadFrom(const char *fileName, const std::function<void(const IniFile &)> &read);
    void saveTo(const char *fileName, const std::function<void(IniFile &)> &write);
    bool run(SettingsStep step, const Action &action, const char *what);

    Settings &m_settings;
    HomeFolder m_home;
    std::map<SettingsStep, Action> m_loaders;
    std::map<SettingsStep, Action> m_savers;
    QHash<QString, IniFile> *m_cache = nullptr; // set while loadAll()/saveAll() run
};

} // namespace velmora
