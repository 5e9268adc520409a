#pragma once

#include "app/Application.h"

#include <QStringList>

#include <memory>

class QMainWindow;

namespace velmora {

class TEleInstrument;

// Makes the real main window after the login and plugs the rest of the program into it: the
// quote board fed from the core's tick mailbox, the library's event line, the window's
// messages, its settings files and its part of the shutdown. The window asks the exit question
// itself and then runs the application's shutdown.
class MainWindowFactory
{
public:
    // How many instruments a missing "InstrumentGroup.ini" puts in the default group.
    static constexpr int DefaultGroupSize = 8;

    static std::unique_ptr<QMainWindow> create(Application::Services &services,
                                               Application &application);

    // The group lines to start the quote board with: the file's, or, without any, a default
    // group of a few known instruments (spread over the exchanges) so the board is not empty.
    static QStringList startGroupLines(const QStringList &fileLines,
                                       const TEleInstrument &instruments);
};

} // namespace velmora
