#pragma once

#include <QString>

namespace velmora {

class IniFile;

// Section "Caption" of "Caption.ini" in the home folder's "oem": branding texts. Read only.
struct CaptionConfig
{
    static constexpr const char *Section = "Caption";

    // The system caption: window titles and messages. A missing Caption.ini leaves the
    // product name rather than an empty title bar.
    QString sysCaption = QStringLiteral("velmora");
    QString webCaption;  // help menu
    QString webAddress;  // help menu
    QString helpAddress; // help menu

    void load(const IniFile &ini);

    bool operator==(const CaptionConfig &) const = default;
};

} // namespace velmora
