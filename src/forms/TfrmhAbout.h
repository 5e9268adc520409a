#pragma once

#include <QDialog>

class QLabel;

namespace velmora {

// "关于" + the system caption: the branding pictures "About.jpg" and "About1.jpg" of the oem
// folder (each when present), the version, the web caption with its link, and "确定".
class TfrmhAbout : public QDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        QString sysCaption;
        QString version;
        QString webCaption;
        QString webAddress;
        QString oemDir; // where the pictures are looked for
    };

    explicit TfrmhAbout(const Texts &texts, QWidget *parent = nullptr);

    QLabel *topPicture() const { return m_top; }
    QLabel *lowerPicture() const { return m_lower; }

private:
    QLabel *m_top = nullptr;
    QLabel *m_lower = nullptr;
};

} // namespace velmora
