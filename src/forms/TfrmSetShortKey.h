#pragma once

#include "forms/SettingsForm.h"

#include <QDialog>
#include <QHash>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace velmora {

class THotAllKey;

// "参数设置": the order entry, confirmation, notice, hot key, quick order, reference account,
// backhand, clear position, batch split and pending filter settings. It shows the values it
// is given and hands back what the controls hold; its owner copies them into the settings on
// "确定(&O)". The controls carry the names of SettingsForm's tables.
class TfrmSetShortKey : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 566;
    static constexpr int ClientHeight = 532;

    explicit TfrmSetShortKey(const SettingsFormValues &values, QWidget *parent = nullptr);

    SettingsFormValues values() const;
    QTabWidget *pages() const { return m_pages; }
    THotAllKey *keyBox(SettingsForm::HotKey box) const { return m_keys[box]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildGeneral();
    QWidget *buildHotKeys();
    QWidget *buildLossProfit();
    QWidget *buildAdvanced();
    QWidget *buildOther();
    QWidget *buildRisk();
    QWidget *buildBottomBar();
    QWidget *newPage();
    QCheckBox *check(const char *name);
    // The group's buttons in a grid of `columns` (in a group box titled as the table says
    // unless `within` is given).
    QGroupBox *radios(int SettingsFormValues::*choice, int columns, QGridLayout *within = nullptr,
                      int firstRow = 0);
    QComboBox *combo(const char *name);
    QSpinBox *spin(const char *name);
    QLabel *label(const QString &caption, const char *name = nullptr);
    QGroupBox *group(const QString &title);
    void buildColourBox();
    void chooseCustomColour();

    void fill(const SettingsFormValues &values);
    QButtonGroup *buttons(int SettingsFormValues::*choice) const;
    void wireRules();
    void applyFastBatchRule();
    void applyMarketBatchRule(bool autoOffset);
    void applyDataShownRule();
    void applyStopChains();
    void keyCaptured(int box);
    void showTip(const QString &control);
    void hideTip();
    void pageChanged(int index);

    QTabWidget *m_pages = nullptr;
    QWidget *m_general = nullptr;
    QWidget *m_hotKeyPage = nullptr;
    QWidget *m_advanced = nullptr;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QButtonGroup *> m_groups; // by the name of the group's first button
    std::array<THotAllKey *, SettingsForm::HotKeyCount> m_keys{};
    int m_rememberedKey = 0;
    QComboBox *m_colour = nullptr;
    int m_colourIndex = 0;
    QSpinBox *m_lockTime = nullptr;
    QLineEdit *m_lockTimeEdit = nullptr;
    QLineEdit *m_stroke = nullptr;
    QLineEdit *m_frequency = nullptr;
    QLabel *m_tipIcon = nullptr;
    QLabel *m_tip1 = nullptr;
    QLabel *m_tip2 = nullptr;
    SettingsFormValues m_loaded;
};

} // namespace velmora
