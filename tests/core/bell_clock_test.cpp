// The bell by the clock without a window: the day's windows, the count of every time
// text, and which strokes a frame's time asks for.
#include "core/bell_clock.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QString TimeText(int h, int m, int s)
{
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

TEST(BellSchedule, FortyEightWindowsOfFiveSecondsWithTheWatchCounts)
{
    const auto& windows = BellWindows();
    std::set<QString> starts;
    for (size_t i = 0; i < windows.size(); ++i) {
        const int hour = static_cast<int>(i / 2);
        const int minute = static_cast<int>(i % 2) * 30;
        EXPECT_EQ(windows[i].From, TimeText(hour, minute, 0));
        EXPECT_EQ(windows[i].Until, TimeText(hour, minute, 5));
        starts.insert(windows[i].From);
    }
    EXPECT_EQ(starts.size(), 48u);
    // The first watch of the day, and the same eight counts in every four hours.
    const int firstWatch[8] = {8, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < windows.size(); ++i) EXPECT_EQ(windows[i].Count, firstWatch[i % 8]) << windows[i].From.toStdString();
}

TEST(BellSchedule, EverySecondOfTheDay)
{
    int ringing = 0;
    std::map<int, int> secondsPerCount;
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m)
            for (int s = 0; s < 60; ++s) {
                const QString t = TimeText(h, m, s);
                const int count = BellStrikesAt(t);
                const bool window = (m == 0 || m == 30) && s < 5;
                ASSERT_EQ(count != NoBell, window) << t.toStdString();
                if (!window) continue;
                ++ringing;
                ++secondsPerCount[count];
                // The count of the watch table: half hours of the four-hour watch, eight at its end.
                const int k = (h % 4) * 2 + (m == 30 ? 1 : 0);
                EXPECT_EQ(count, k == 0 ? 8 : k) << t.toStdString();
            }
    EXPECT_EQ(ringing, 240);
    ASSERT_EQ(secondsPerCount.size(), 8u);
    for (const auto& [count, seconds] : secondsPerCount) EXPECT_EQ(seconds, 30) << count; // six windows of five seconds
}

TEST(BellSchedule, TimeTextsOfAnyForm)
{
    const struct {
        const char* time;
        int count;
    } cases[] = {
        {"00:30:00", 1},  {"00:30:04.7", 1}, {"00:30:05", NoBell}, {"00:29:59", NoBell}, {"08:00:02", 8},
        {"23:30:04", 7},  {"", NoBell},      {"4:30:00", NoBell},  {"01:00:02 PM", 2},   {"24:00:00", NoBell},
        {"00:30:0", NoBell}, {"00:30:0a", NoBell}, {"00:30:04a", 1}, {" 00:30:00", NoBell}, {"00-30-00", NoBell},
    };
    for (const auto& c : cases) EXPECT_EQ(BellStrikesAt(QString::fromLatin1(c.time)), c.count) << c.time;
}

TEST(BellStrokes, PairsFirstThenASingleStrokeForAnOddCount)
{
    const BellStrokes expected[9] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}};
    for (int count = 1; count <= 8; ++count) EXPECT_EQ(StrokesOf(count), expected[count]) << count;
}

TEST(BellClock, WhatAFrameAsksOfTheBell)
{
    const struct {
        const char* legend;
        bool on;
        int last;
        const char* time;
        DueBell due;
    } cases[] = {
        {"first frame of a window rings", true, 0, "00:30:00", {{0, 1}, 1}},
        {"eight bells, four pairs", true, 7, "04:00:03", {{4, 0}, 8}},
        {"three bells, a pair and a single", true, 2, "13:30:01.5", {{1, 1}, 3}},
        {"a later frame of the rung window", true, 1, "00:30:04", {{}, 1}},
        {"the same count with no bell between", true, 1, "04:30:00", {{}, 1}},
        {"outside every window", true, 5, "02:31:00", {{}, 5}},
        {"bell off inside a window", false, 0, "02:30:01", {{}, 0}},
        {"bell off keeps the last bell", false, 3, "04:00:00", {{}, 3}},
        {"switched on again: the last bell was set to none", true, 0, "01:00:02", {{1, 0}, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const DueBell due = BellClock{c.on, c.last}.Due(QString::fromLatin1(c.time));
        EXPECT_EQ(due, c.due);
        EXPECT_EQ(due.Rings(), c.due.Strokes.Doubles + c.due.Strokes.Singles > 0);
    }
}

// A frame every second through a day: each window rings once, at its first frame.
TEST(BellClock, ADayOfFramesRingsEachWindowOnce)
{
    BellClock clock{true, 0};
    int rung = 0;
    int strokes = 0;
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m)
            for (int s = 0; s < 60; ++s) {
                const DueBell due = clock.Due(TimeText(h, m, s));
                if (due.Rings()) {
                    EXPECT_TRUE((m == 0 || m == 30) && s == 0) << TimeText(h, m, s).toStdString();
                    ++rung;
                    strokes += 2 * due.Strokes.Doubles + due.Strokes.Singles;
                }
                clock.LastBellIndex = due.LastBellIndex;
            }
    EXPECT_EQ(rung, 48);
    EXPECT_EQ(strokes, 6 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8));
}

} // namespace
