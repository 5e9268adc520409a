#pragma once

#include "forms/SettingGuide.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace velmora {

// "快速设置向导": five steps over one page area, a banner from step 1 on and a button bar.
// The window only holds the controls; SettingGuide keeps the state. 完成 accepts the dialog
// and guide() tells what was chosen.
class TfrmSettingGiude : public QDialog
{
public:
    // `welcomePicture`: "oem/guide.jpg" of the home folder; without it the welcome page says
    // what the steps choose.
    explicit TfrmSettingGiude(const QString &welcomePicture, QWidget *parent = nullptr);

    // The state with the check boxes read in.
    SettingGuide guide() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildStylePage();
    QWidget *buildLayoutPage(SettingGuide::Family family, const char *name, const QString &prefix);
    QWidget *buildOptionPage(const char *name, const QList<QCheckBox *> &boxes,
                             const QList<QStringList> &texts);
    void chooseFamily(SettingGuide::Family family);
    void chooseLayout(SettingGuide::Family family, int number);
    void showStep();

    SettingGuide m_guide;
    QWidget *m_banner = nullptr;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_welcome = nullptr;
    QWidget *m_stylePage = nullptr;
    QWidget *m_proPage = nullptr;
    QWidget *m_classicalPage = nullptr;
    QWidget *m_doublePage = nullptr;
    QWidget *m_cancelPage = nullptr;
    QFrame *m_proFrame = nullptr;
    QFrame *m_classicalFrame = nullptr;
    QRadioButton *m_proChoice = nullptr;
    QRadioButton *m_classicalChoice = nullptr;
    QRadioButton *m_layouts[2][3] = {};
    QRadioButton *m_panelStyles[2][3] = {};
    QLabel *m_previews[2] = {};
    QCheckBox *m_confirmCancel = nullptr;
    QCheckBox *m_positionOrder = nullptr;
    QCheckBox *m_quickModify = nullptr;
    QCheckBox *m_doubleCancel = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace velmora
