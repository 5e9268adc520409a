/*
 * Starts the Qt application: sets its name and version, installs translations, then reads the home
 * folder, the trading library path and an optional quit delay from the command line. The first two
 * go to velmora::Application, and the value from its run() becomes the process exit code.
 */
#include "app/Application.h"
#include "forms/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setApplicationVersion(QString::fromLatin1(velmora::Application::Version));
    velmora::QtTranslations::install(&app);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Home folder"),
                                  QStringLiteral("dir"));
    QCommandLineOption libraryOption(QStringLiteral("traderapi"),
                                     QStringLiteral("Trading library to load"),
                                     QStringLiteral("path"));
    QCommandLineOption quitAfterOption(QStringLiteral("quit-after"),
                                       QStringLiteral("Quit after the given milliseconds"),
                                       QStringLiteral("ms"));
    parser.addOptions({homeOption, libraryOption, quitAfterOption});
    // process() handles --help and --version itself and ends the program on an unknown option, so
    // the code below only sees accepted options.
    parser.process(app);

    velmora::Application application({parser.value(homeOption), parser.value(libraryOption)});
    if (parser.isSet(quitAfterOption))
        QTimer::singleShot(parser.value(quitAfterOption).toInt(), &app, &QApplication::quit);
    return application.run();
}
