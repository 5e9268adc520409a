/*
 * Loads Qt's Chinese base translation and installs it on the application, using Qt's translations
 * folder when none is given.
 */
#include "forms/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

QTranslator *QtTranslations::install(QCoreApplication *app, const QString &folder)
{
    if (!app)
        return nullptr;
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from) ||
        !QCoreApplication::installTranslator(translator)) {
        // The translator is parented to `app`, so it is deleted here on failure to leave nothing
        // installed behind.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace velmora
