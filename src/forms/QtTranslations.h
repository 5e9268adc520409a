#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace velmora {

// Qt's own texts (standard buttons, the context menus of edit boxes) in Chinese, like the
// rest of the terminal, from the system's Qt translations ("qt6-translations-l10n").
class QtTranslations
{
public:
    // Loads "qtbase_zh_CN.qm" from `folder` (Qt's translations folder when empty) and
    // installs it on `app`, which owns it. Null, nothing installed, when the file is missing
    // or unreadable: Qt's texts then stay English.
    static QTranslator *install(QCoreApplication *app, const QString &folder = {});
};

} // namespace velmora
