// Writes bars into a bar store over and over until it is killed:
// `chart_store_loop DATABASE FIRST_GENERATION`. Each round stores every bar of 40 instruments'
// 90 minutes with all its figures equal to the round's generation, in one write. Prints
// "ready" once the store is open and "written" after its first whole write.
#include "chart/BarStore.h"

#include <cstdio>
#include <cstdlib>

using namespace velmora;

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    BarStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.isOpen())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (long generation = std::atol(argv[2]);; ++generation) {
        const double value = double(generation);
        for (int instrument = 0; instrument < 40; ++instrument) {
            const QString code = QStringLiteral("rb%1").arg(2500 + instrument);
            for (int minute = 0; minute < 90; ++minute)
                store.putMinute(code, 20250106,
                                {minute, value, value, value, value, generation, generation});
            store.putDay(code, {20250106, value, value, value, value, generation, generation});
        }
        if (!store.flush())
            return 1;
        if (generation == std::atol(argv[2])) {
            std::printf("written\n");
            std::fflush(stdout);
        }
    }
}
