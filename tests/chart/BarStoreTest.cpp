// The bar store: a restart on the same day goes on with the day so far; an unreadable database
// is put aside; a kill at any moment of a write leaves the last whole write.
#include "chart/BarStore.h"
#include "chart/BarRecorder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

using namespace velmora;

namespace {

class DayOnlySessions : public BarRecorder::SessionLookup
{
public:
    TradingSessions sessionsOf(const QString &) const override
    {
        return TradingSessions(TradingSessions::Day::Commodity, TradingSessions::Night::None);
    }
};

ChartTick tickAt(int hours, int minutes, int seconds, double last, qint64 volume)
{
    ChartTick tick;
    tick.instrument = QStringLiteral("jd2505");
    tick.tradingDay = 20250106;
    tick.timeMs = ((hours * 60 + minutes) * 60 + seconds) * 1000;
    tick.last = last;
    tick.volume = volume;
    tick.upper = 4200;
    tick.lower = 3800;
    tick.preSettlement = 4000;
    return tick;
}

TEST(BarStoreTest, ARestartOnTheSameDayGoesOnWithTheDaySoFar)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("chart/bars.db"));
    DayOnlySessions sessions;
    std::vector<Bar> before;
    {
        BarStore store(path);
        ASSERT_TRUE(store.isOpen()) << store.errorString().toStdString();
        store.start();
        BarRecorder recorder(sessions, store);
        recorder.record(tickAt(9, 0, 0, 4000, 10));
        recorder.record(tickAt(9, 0, 30, 4003, 14));
        recorder.record(tickAt(9, 2, 0, 3998, 20));
        before = recorder.bars(QStringLiteral("jd2505")).bars();
        // an earlier day's minutes are dropped at the next start, its day bar stays
        store.putMinute(QStringLiteral("jd2505"), 20250103, {5, 1, 1, 1, 1, 1, 1});
        store.putDay(QStringLiteral("jd2505"), {20250103, 3900, 3950, 3890, 3940, 700, 700});
        store.stop();
    }
    ASSERT_EQ(before.size(), 3u);

    BarStore store(path);
    BarRecorder recorder(sessions, store);
    EXPECT_EQ(recorder.bars(QStringLiteral("jd2505")).bars(), before);
    // the next tick of the last minute adds only what traded since the last one stored
    recorder.record(tickAt(9, 2, 40, 3997, 23));
    const Bar &last = recorder.bars(QStringLiteral("jd2505")).bars().back();
    EXPECT_EQ(last.volume, 6 + 3);
    EXPECT_EQ(last.low, 3997);
    EXPECT_EQ(last.open, 3998);
    // an older tick than the stored minutes is stale
    EXPECT_EQ(recorder.record(tickAt(9, 1, 0, 4100, 30)).outcome, BarBuilder::Outcome::Ignored);
    store.flush();
    EXPECT_TRUE(store.loadMinutes(QStringLiteral("jd2505"), 20250103).empty());
    const std::vector<Bar> days = store.loadDays(QStringLiteral("jd2505"));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].start, 20250103);
    EXPECT_EQ(days[1].start, 20250106);
    EXPECT_EQ(days[1].volume, 23);
    EXPECT_EQ(days[1].high, 4003);
}

TEST(BarStoreTest, AnUnreadableDatabaseIsPutAsideAndTheDayStartsEmpty)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("bars.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
    file.close();

    BarStore store(path);
    ASSERT_TRUE(store.isOpen());
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".broken")));
    EXPECT_EQ(store.loadLatestDay(QStringLiteral("rb2505")).tradingDay, 0);
    store.putMinute(QStringLiteral("rb2505"), 20250106, {0, 1, 2, 1, 2, 5, 5});
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.loadLatestDay(QStringLiteral("rb2505")).minutes.size(), 1u);
}

// The generation every stored figure of the run holds; -1 when the bars are not one write.
long storedGeneration(const QString &path, int instruments, int minutes)
{
    BarStore store(path);
    if (!store.isOpen())
        return -1;
    std::set<long> generations;
    for (int instrument = 0; instrument < instruments; ++instrument) {
        const QString code = QStringLiteral("rb%1").arg(2500 + instrument);
        const BarStore::Day day = store.loadLatestDay(code);
        if (int(day.minutes.size()) != minutes)
            return -1;
        for (const Bar &bar : day.minutes) {
            if (bar.open != bar.close || bar.volume != qint64(bar.close) ||
                bar.endVolume != bar.volume)
                return -1;
            generations.insert(long(bar.volume));
        }
        for (const Bar &bar : store.loadDays(code))
            generations.insert(long(bar.volume));
    }
    return generations.size() == 1 ? *generations.begin() : -1;
}

TEST(BarStoreTest, AKillDuringAWriteLeavesTheLastWholeWrite)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("bars.db"));
    constexpr int Kills = 30;
    long last = 0;
    int advanced = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess loop;
        const long first = 1000L * (kill + 1);
        loop.start(QStringLiteral(VELMORA_STORE_LOOP_EXE), {path, QString::number(first)});
        ASSERT_TRUE(loop.waitForReadyRead(30000)) << "the store loop did not start";
        // every other run is killed only after one whole write of its own, so the store is seen
        // to move on however slow the machine is; the others at any moment
        if (kill % 2 == 1) {
            QByteArray out;
            while (!out.contains("written") && loop.waitForReadyRead(60000))
                out += loop.readAll();
            ASSERT_TRUE(out.contains("written")) << "the store loop wrote nothing";
        }
        QThread::usleep(QRandomGenerator::global()->bounded(2000, 120000));
        loop.kill(); // SIGKILL
        ASSERT_TRUE(loop.waitForFinished(30000));

        const long generation = storedGeneration(path, 40, 90);
        if (generation == -1 && last == 0) {
            // killed before the first write of all finished: an empty store is whole too
            BarStore store(path);
            EXPECT_TRUE(store.loadLatestDay(QStringLiteral("rb2500")).minutes.empty());
            continue;
        }
        ASSERT_NE(generation, -1) << "mixed or partial bars after kill " << kill;
        EXPECT_TRUE(generation == last || (generation >= first && generation < first + 1000))
            << "generation " << generation << " after kill " << kill;
        if (generation != last)
            ++advanced;
        last = generation;
    }
    std::printf("%d kills, %d of them after at least one whole write of the run\n", Kills,
                advanced);
    EXPECT_GT(advanced, 0);
}

} // namespace
