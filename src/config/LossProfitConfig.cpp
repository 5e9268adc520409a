/*
 * Loads and saves the LossProfit section of BaseConfig.ini key by key through IniFile's typed
 * reads and writes. Each read falls back to the field's current value, so a missing key leaves
 * what the struct already held. save() issues the loss keys, then the profit keys, then the
 * switch.
 */
#include "config/LossProfitConfig.h"

#include "config/IniFile.h"

namespace velmora {

namespace {

// Key numbers start at 1: numbered("LossPoint", 0) gives "LossPoint1", and index 3 gives
// "LossPoint4".
QString numbered(const char *key, int index)
{
    return QString::fromLatin1(key) + QString::number(index + 1);
}

} // namespace

void LossProfitConfig::load(const IniFile &ini)
{
    const QString s = QString::fromLatin1(Section);
    lossType = ini.intValue(s, QStringLiteral("LossType"), lossType);
    lossFlag = ini.intValue(s, QStringLiteral("LossFlag"), lossFlag);
    profitType = ini.intValue(s, QStringLiteral("ProfitType"), profitType);
    profitFlag = ini.intValue(s, QStringLiteral("ProfitFlag"), profitFlag);
    // Four points and three check boxes per side; these loop bounds must match the array sizes in
    // the header.
    for (int i = 0; i < 4; ++i) {
        lossPoint[i] = ini.intValue(s, numbered("LossPoint", i), lossPoint[i]);
        profitPoint[i] = ini.intValue(s, numbered("ProfitPoint", i), profitPoint[i]);
    }
    for (int i = 0; i < 3; ++i) {
        lossChk[i] = ini.boolValue(s, numbered("LossChk", i), lossChk[i]);
        profitChk[i] = ini.boolValue(s, numbered("ProfitChk", i), profitChk[i]);
    }
    active = ini.boolValue(s, QStringLiteral("LossProfitActive"), active);
}

void LossProfitConfig::save(IniFile &ini) const
{
    const QString s = QString::fromLatin1(Section);
    ini.setInt(s, QStringLiteral("LossType"), lossType);
    ini.setInt(s, QStringLiteral("LossFlag"), lossFlag);
    for (int i = 0; i < 4; ++i)
        ini.setInt(s, numbered("LossPoint", i), lossPoint[i]);
    for (int i = 0; i < 3; ++i)
        ini.setBool(s, numbered("LossChk", i), lossChk[i]);
    ini.setInt(s, QStringLiteral("ProfitType"), profitType);
    ini.setInt(s, QStringLiteral("ProfitFlag"), profitFlag);
    for (int i = 0; i < 4; ++i)
        ini.setInt(s, numbered("ProfitPoint", i), profitPoint[i]);
    for (int i = 0; i < 3; ++i)
        ini.setBool(s, numbered("ProfitChk", i), profitChk[i]);
    ini.setBool(s, QStringLiteral("LossProfitActive"), active);
}

} // namespace velmora
