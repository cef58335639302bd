/*
 * Finds the bell a time text calls for. BellWindows builds its table on the first call,
 * BellStrikesAt searches it, and BellClock::Due returns strokes unless the bell is off or that
 * count was rung last. Due changes nothing itself: the caller must store the returned
 * LastBellIndex to hold back a repeat.
 */
#include "core/bell_clock.h"

#include "core/basis.h"

const std::array<BellWindow, 48>& BellWindows()
{
    static const std::array<BellWindow, 48> windows = [] {
        std::array<BellWindow, 48> w;
        for (int hour = 0; hour < 24; ++hour)
            for (int half = 0; half < 2; ++half) {
                const QString prefix = IntToZeroPadded(hour, 2) + QLatin1Char(':') + IntToZeroPadded(30 * half, 2) + QLatin1Char(':');
                // The half hours of the four-hour watch; the last of the watch rings eight.
                const int k = (hour % 4) * 2 + half;
                // 13:30 gives k = 1 * 2 + 1 = 3; 16:00 gives 0, hence eight bells.
                w[static_cast<size_t>(2 * hour + half)] = {prefix + QStringLiteral("00"), prefix + QStringLiteral("05"), k == 0 ? 8 : k};
            }
        return w;
    }();
    return windows;
}

int BellStrikesAt(const QString& time)
{
    for (const BellWindow& w : BellWindows())
        if (QString::compare(w.From, time, Qt::CaseSensitive) <= 0 && QString::compare(time, w.Until, Qt::CaseSensitive) < 0)
            return w.Count;
    return NoBell;
}

BellStrokes StrokesOf(int count) { return {count / 2, count % 2}; }

DueBell BellClock::Due(const QString& time) const
{
    const int count = BellStrikesAt(time);
    if (!On || count == NoBell || count == LastBellIndex) return {{}, LastBellIndex};
    return {StrokesOf(count), count};
}
