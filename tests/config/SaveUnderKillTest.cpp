// The exit save killed at random moments: every settings file and the encrypted account file
// is always a whole file, the old one or the new one, never truncated or mixed.
#include "config/DataFile.h"
#include "config/IniFile.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

using namespace velmora;

namespace {

using KeySet = std::map<QString, QStringList>; // section → keys

// Maps section names to their key lists, so two loads are compared by structure and not by values,
// which change with each generation.
KeySet keysOf(const IniFile &ini)
{
    KeySet keys;
    for (const QString &section : ini.sectionNames())
        keys[section] = ini.keys(section);
    return keys;
}

// Runs the save loop once to create every settings file; this gives the reference set of files and
// keys. It returns true only for a normal exit with code 0 within 30 seconds.
bool runOnce(const QString &home)
{
    QProcess loop;
    loop.start(QStringLiteral(VELMORA_SAVE_LOOP_EXE),
               {home, QStringLiteral("1"), QStringLiteral("once")});
    return loop.waitForFinished(30000) && loop.exitStatus() == QProcess::NormalExit &&
           loop.exitCode() == 0;
}

TEST(SaveUnderKill, EveryFileIsWholeAfterAKillAtAnyMoment)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(runOnce(home.path()));
    const QDir ini(home.path() + QStringLiteral("/ini"));
    std::map<QString, KeySet> reference;
    for (const QString &name : ini.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
        IniFile file(ini.filePath(name));
        ASSERT_TRUE(file.load()) << name.toStdString();
        reference[name] = keysOf(file);
    }
    ASSERT_TRUE(reference.count(QStringLiteral("BaseConfig.ini")));
    const QByteArray key("durability-test-key-0123");
    // A whole velmora.dat is the generation line, exactly 40000 'x' characters and an end line.
    // Torn content fails this match, and mixed content fails the check that the two captures are
    // equal.
    const QRegularExpression whole(
        QStringLiteral("^generation=(\\d+)\\nx{40000}\\nend=(\\d+)\\n$"));

    constexpr int Kills = 60;
    long lastGeneration = 1;
    int advanced = 0; // kills after at least one whole round of the run
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess loop;
        // Each run counts its generations from a fresh multiple of 1000; for example, kill 0
        // starts at 1000. So a saved value shows which run wrote it.
        const long first = 1000L * (kill + 1);
        loop.start(QStringLiteral(VELMORA_SAVE_LOOP_EXE), {home.path(), QString::number(first)});
        ASSERT_TRUE(loop.waitForReadyRead(30000)) << "the save loop did not start";
        // A random wait of 1 to 80 ms after "ready" places the kill anywhere from before the first
        // save to several rounds in.
        QThread::usleep(QRandomGenerator::global()->bounded(1000, 80000));
        loop.kill(); // SIGKILL
        ASSERT_TRUE(loop.waitForFinished(30000));

        for (const auto &[name, keys] : reference) {
            IniFile file(ini.filePath(name));
            ASSERT_TRUE(file.load()) << name.toStdString() << " after kill " << kill;
            EXPECT_EQ(keysOf(file), keys) << name.toStdString() << " after kill " << kill;
        }
        const QString text =
            DataFile::readTextOrEmpty(key, ini.filePath(QStringLiteral("velmora.dat")));
        const QRegularExpressionMatch match = whole.match(text);
        ASSERT_TRUE(match.hasMatch()) << "velmora.dat after kill " << kill;
        EXPECT_EQ(match.captured(1), match.captured(2)) << "velmora.dat mixed after kill " << kill;

        IniFile base(ini.filePath(QStringLiteral("BaseConfig.ini")));
        ASSERT_TRUE(base.load());
        // The loop writes the generation into colorRefer. It must equal the last value seen, or
        // fall in this run's range.
        const long generation =
            base.intValue(QStringLiteral("BaseConfig"), QStringLiteral("colorRefer"), -1);
        EXPECT_TRUE(generation == lastGeneration ||
                    (generation >= first && generation < first + 1000000))
            << "BaseConfig.ini holds generation " << generation << " after kill " << kill;
        // A changed value means at least one BaseConfig.ini save finished in this run.
        if (generation != lastGeneration)
            ++advanced;
        lastGeneration = generation;
    }
    std::printf("%d kills, %d of them after at least one whole save of the round\n", Kills,
                advanced);
    // Kills came both after whole rounds and in the middle of the first round of a run.
    EXPECT_GT(advanced, 0);
    // Together with the check above, this bound makes sure the random waits hit both cases: kills
    // before any whole save and kills after one.
    EXPECT_LT(advanced, Kills);
}

} // namespace
