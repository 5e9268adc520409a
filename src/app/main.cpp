#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setApplicationVersion(QStringLiteral("1.7.1"));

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
    parser.process(app);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("velmora"));
    window.setCentralWidget(new QLabel(QStringLiteral("velmora")));
    window.resize(800, 600);
    window.show();

    if (parser.isSet(quitAfterOption))
        QTimer::singleShot(parser.value(quitAfterOption).toInt(), &app, &QApplication::quit);
    return app.exec();
}
