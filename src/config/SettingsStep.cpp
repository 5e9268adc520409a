/*
 * Gives each settings step the name used in the configuration log messages and in the lists of
 * failed steps that SettingsStore::loadAll() and saveAll() return.
 */
#include "config/SettingsStep.h"

namespace velmora {

QString settingsStepName(SettingsStep step)
{
    // Steps that own a whole file are named by that file; steps that share BaseConfig.ini or
    // HotKey.ini are named by their section or purpose, so the log tells them apart.
    switch (step) {
    case SettingsStep::MessageTypes:
        return QStringLiteral("message types");
    case SettingsStep::MainFormPos:
        return QStringLiteral("main window position");
    case SettingsStep::OrderPanelSeq:
        return QStringLiteral("order panel field order");
    case SettingsStep::HotKeys:
        // HotKeys, TabShortcuts, ConditionShortcuts and FilterShortcuts all work on HotKey.ini, so
        // these names must differ from one another.
        return QStringLiteral("HotKey.ini keys and mouse settings");
    case SettingsStep::InstrumentGroup:
        return QStringLiteral("InstrumentGroup.ini");
    case SettingsStep::DataShowList:
        return QStringLiteral("DataShowList.ini");
    case SettingsStep::MarketStyle:
        return QStringLiteral("MarketStyle.ini");
    case SettingsStep::AllListStyle:
        return QStringLiteral("AllListStyle.ini");
    case SettingsStep::TabShortcuts:
        return QStringLiteral("tab shortcuts");
    case SettingsStep::ProductVolume:
        return QStringLiteral("ProductVolume.ini");
    case SettingsStep::ProductHotKey:
        return QStringLiteral("ProductHotKey.ini");
    case SettingsStep::ConditionShortcuts:
        return QStringLiteral("conditional-order shortcuts");
    case SettingsStep::OperConfig:
        return QStringLiteral("section OperConfig");
    case SettingsStep::BaseConfig:
        return QStringLiteral("section BaseConfig");
    // "section LossProfit" (in BaseConfig.ini) and "LossProfit.ini" below are two different steps;
    // their names keep them apart in a failure list.
    case SettingsStep::LossProfitSection:
        return QStringLiteral("section LossProfit");
    case SettingsStep::FilterShortcuts:
        return QStringLiteral("filter shortcuts");
    case SettingsStep::UserGroup:
        return QStringLiteral("userGroup.ini");
    case SettingsStep::OverPrice:
        return QStringLiteral("OverPrice.ini");
    case SettingsStep::GroupVolume:
        return QStringLiteral("GroupVolume.ini");
    case SettingsStep::LossProfitFile:
        return QStringLiteral("LossProfit.ini");
    case SettingsStep::Other:
        return QStringLiteral("section Other");
    case SettingsStep::Dock:
        return QStringLiteral("Dock.ini");
    case SettingsStep::LocalParkedCondition:
        return QStringLiteral("LocalParkedCondition.ini");
    }
    // Reached only for a value that matches no enumerator, such as one cast from an out-of-range
    // integer.
    return QStringLiteral("unknown step");
}

} // namespace velmora
