#pragma once

#include <QPixmap>

namespace velmora {

// The small pictures of the status bar, drawn at run time so no image files are needed.
class StatusPictures
{
public:
    enum class Picture {
        Correct,      // event line: normal
        Wrong,        // event line: error
        Connected,    // host cell
        Disconnected, // host cell
        ExchangeOpen, // exchange cell: continuous trading
        ExchangeClosed,
    };

    static QPixmap picture(Picture picture, int size);
};

} // namespace velmora
