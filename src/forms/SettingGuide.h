#pragma once

#include <QString>

#include <optional>

namespace velmora {

struct Settings;

// The setting guide's state apart from its window: the step (0 welcome to 4), the chosen
// layout family and layout, and the four order-handling options. Finishing turns them into
// settings, a layout template name and an order panel style.
class SettingGuide
{
public:
    enum class Family { None, Professional, Classical };
    static constexpr int LastStep = 4;

    int step() const { return m_step; }
    // Step 1 chooses the professional family when none is chosen; step 2 the first layout.
    void next();
    void back();

    Family family() const { return m_family; }
    // A family or layout chosen again proposes its own order panel style again.
    void chooseFamily(Family family);
    // 0 none, 1 to 3; each family keeps its own choice.
    int layout(Family family) const;
    void chooseLayout(Family family, int number);
    // The order panel style the operator picked over the layout's own (0 to 2); another
    // number drops the pick.
    void choosePanelStyle(int style);

    // The four check boxes, whatever the current settings are.
    bool confirmBeforeCancel = false;
    bool positionDoubleClickOrder = false;
    bool quickModify = false;
    bool doubleClickCancel = true;

    // What finishing applies: classical only when chosen, layout 1 unless 2 or 3 is chosen.
    Family finalFamily() const;
    int finalNumber() const;
    // "PRO1" .. "PRO3", "CLASSICAL1" .. "CLASSICAL3".
    QString templateName() const;
    // 0 the horizontal order panel, 1 and 2 the fast order window in "下单板": the operator's
    // pick, else the one of the layout (layout 1 the horizontal panel, 2 and 3 the fast window).
    int panelStyle() const { return m_panelStyle.value_or(finalNumber() - 1); }
    void applyOptions(Settings &settings) const;

private:
    void enterStep();

    int m_step = 0;
    Family m_family = Family::None;
    int m_proLayout = 0;
    int m_classicalLayout = 0;
    std::optional<int> m_panelStyle;
};

} // namespace velmora
