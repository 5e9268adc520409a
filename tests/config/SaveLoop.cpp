// Saves the settings and an encrypted data file over and over, as the exit save does, until it
// is killed: `config_save_loop HOME FIRST_GENERATION [once]`. Each round writes its generation
// into "BaseConfig.ini" and "velmora.dat". Prints "ready" once the settings are loaded.
#include "config/DataFile.h"
#include "config/HomeFolder.h"
#include "config/Settings.h"
#include "config/SettingsStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    HomeFolder home(QString::fromLocal8Bit(argv[1]));
    if (!home.ensureFolders())
        return 2;
    long generation = std::atol(argv[2]);
    const bool once = argc > 3;

    Settings settings;
    SettingsStore store(settings, home);
    store.loadAll();
    std::printf("ready\n");
    std::fflush(stdout);
    const QByteArray key("durability-test-key-0123");
    const QString filler(40000, QLatin1Char('x'));
    for (;;) {
        settings.base.colorRefer = int(generation);
        store.saveAll();
        const QString text =
            QStringLiteral("generation=%1\n%2\nend=%1\n").arg(generation).arg(filler);
        if (!DataFile::writeText(text, key, home.iniFile(QStringLiteral("velmora.dat"))))
            return 1;
        if (once)
            return 0;
        ++generation;
    }
}
