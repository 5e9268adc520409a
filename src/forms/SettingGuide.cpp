/*
 * Walks the guide between step 0 and LastStep, filling in a family or layout that a step needs,
 * and keeps any order panel style pick tied to the family and layout it was made for. The final
 * getters turn the choices into a template name and panel style, and applyOptions copies the check
 * boxes into settings.
 */
#include "forms/SettingGuide.h"

#include "config/Settings.h"

#include <algorithm>

namespace velmora {

void SettingGuide::next()
{
    m_step = std::min(m_step + 1, LastStep);
    enterStep();
}

void SettingGuide::back()
{
    m_step = std::max(m_step - 1, 0);
    enterStep();
}

void SettingGuide::enterStep()
{
    // Step 1 shows a family already chosen, so the family page never starts empty.
    if (m_step == 1 && m_family == Family::None)
        m_family = Family::Professional;
    if (m_step == 2) {
        const Family shown = finalFamily();
        // Only a family whose layout is still 0 gets layout 1; since 0 differs from 1,
        // chooseLayout also drops any panel style pick.
        if (layout(shown) == 0)
            chooseLayout(shown, 1);
    }
}

void SettingGuide::chooseFamily(Family family)
{
    // Choosing the same family again keeps the pick.
    if (family != m_family)
        m_panelStyle.reset();
    m_family = family;
}

void SettingGuide::choosePanelStyle(int style)
{
    if (style >= 0 && style <= 2)
        m_panelStyle = style;
    else
        m_panelStyle.reset();
}

int SettingGuide::layout(Family family) const
{
    return family == Family::Classical ? m_classicalLayout : m_proLayout;
}

void SettingGuide::chooseLayout(Family family, int number)
{
    // Numbers outside 1 to 3 are kept as 0 (none); e.g. 5 stores 0, and if the family had layout 2
    // the pick is dropped.
    const int kept = number >= 1 && number <= 3 ? number : 0;
    if (kept != layout(family))
        m_panelStyle.reset();
    if (family == Family::Classical)
        m_classicalLayout = kept;
    else
        m_proLayout = kept;
}

SettingGuide::Family SettingGuide::finalFamily() const
{
    return m_family == Family::Classical ? Family::Classical : Family::Professional;
}

int SettingGuide::finalNumber() const
{
    const int chosen = layout(finalFamily());
    // Layout 0 or 1 gives 1, so templateName always ends in 1, 2 or 3.
    return chosen == 2 || chosen == 3 ? chosen : 1;
}

QString SettingGuide::templateName() const
{
    const QString word =
        finalFamily() == Family::Classical ? QStringLiteral("CLASSICAL") : QStringLiteral("PRO");
    return word + QString::number(finalNumber());
}

void SettingGuide::applyOptions(Settings &settings) const
{
    settings.base.confirmBeforeCancelOrder = confirmBeforeCancel;
    settings.hotKeys.mouseDbPosOrder.isSupportMouseDbPosOrder = positionDoubleClickOrder ? 1 : 0;
    settings.base.mouseDoubleClickCancelOrder = doubleClickCancel;
    settings.base.changeOrder = quickModify;
}

} // namespace velmora
