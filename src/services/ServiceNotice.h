#pragma once

#include <QString>

namespace velmora {

// How an answer of the broker (or a local check) reaches the operator: a message box, the
// main window's event line, or nothing.
struct ServiceNotice
{
    enum class Show { Nothing, Information, Error, EventLine };

    Show show = Show::Nothing;
    QString text;
    QString caption;         // message boxes only
    bool eventError = false; // event line only: the error look
    bool closeWindow = false;

    static ServiceNotice information(const QString &text, const QString &caption = {})
    {
        return {Show::Information, text, caption, false, false};
    }
    static ServiceNotice error(const QString &text, const QString &caption = {})
    {
        return {Show::Error, text, caption, true, false};
    }
    static ServiceNotice eventLine(const QString &text, bool error)
    {
        return {Show::EventLine, text, {}, error, false};
    }
};

} // namespace velmora
