#pragma once

#include <QString>

namespace velmora {

// What the login sequence tells its window. Called from the GUI thread and from the library's
// threads: an implementation posts to its window and never blocks.
class LoginView
{
public:
    // The login window's own messages.
    enum Message : int {
        LoginFinished = 1125,    // (1, 0): save the proxy settings, close with OK
        ShowConfirmation = 1126, // (0, 0): show the settlement confirmation window
        LoginFailed = 1127,      // (0, 0), or (0, 1) for a timeout
    };

    virtual ~LoginView() = default;

    virtual void postMessage(int message, int param1, int param2) = 0;
    // A step of the start-up chain: the status line text, and the progress bar value to raise
    // the bar to (the bar never goes back); a negative value leaves the bar alone.
    virtual void showStep(const QString &status, int progress) = 0;
};

} // namespace velmora
