#pragma once

#include <QDialog>

class QLabel;

namespace velmora {

// "关于" + the system caption: the branding pictures "About.jpg" and "About1.jpg" of the oem
// folder (each when present); the product, its version and build date, the trading library
// loaded and its path, the home folder (selectable, for support calls); the web caption with
// its link, and "确定".
class TfrmhAbout : public QDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        QString sysCaption;
        QString product; // the caption's product name, else "velmora"
        QString version;
        QString buildDate;          // "YYYY-MM-DD"
        QString tradingLibraryPath; // empty: none loaded from a file
        QString homeFolder;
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
