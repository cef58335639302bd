// The bell rule runs once per instrument frame; how long one decision takes.
#include "core/bell_clock.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

static void BM_BellStrikesAt(benchmark::State& state, QStringList times)
{
    int count = 0;
    size_t i = 0;
    for (auto _ : state) {
        count = BellStrikesAt(times[static_cast<qsizetype>(i++ % static_cast<size_t>(times.size()))]);
        benchmark::DoNotOptimize(count);
    }
}

// Inside a window (found early and late in the day) and outside every window (all 48 tested).
BENCHMARK_CAPTURE(BM_BellStrikesAt, inside_window, QStringList{"00:00:01", "12:30:03", "23:30:04"});
BENCHMARK_CAPTURE(BM_BellStrikesAt, outside_windows, QStringList{"16:35:00", "23:59:59", "07:12:45"});
BENCHMARK_CAPTURE(BM_BellStrikesAt, empty_and_odd, QStringList{"", "4:30:00", "01:00:02 PM"});

BENCHMARK_MAIN();
