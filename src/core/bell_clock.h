// The ship's bell by the clock: which bell a time of day calls for, and whether a frame
// drawn at that time is to ring it. The strokes count the half hours of the four-hour
// watch: one to eight, struck as pairs and a single stroke when the count is odd.
#pragma once

#include <QString>

#include <array>

// The window of a full or half hour: a time text T lies in it when From <= T < Until,
// compared as texts. That holds exactly when T starts with "HH:MM:0" and its eighth
// character is a digit 0 to 4, whatever follows ("00:30:04.7" and "01:00:02 PM" too).
struct BellWindow {
    QString From;  // "HH:MM:00"
    QString Until; // "HH:MM:05", not included
    int Count;     // the bells of the watch, 1 to 8
};

// The 48 windows of the day, from 00:00 on.
const std::array<BellWindow, 48>& BellWindows();

constexpr int NoBell = -1;
// The count of the window the time text lies in, or NoBell.
int BellStrikesAt(const QString& time);

struct BellStrokes {
    int Doubles = 0; // struck first
    int Singles = 0;
    bool operator==(const BellStrokes&) const = default;
};
BellStrokes StrokesOf(int count);

// What one frame's time asks of the bell.
struct DueBell {
    BellStrokes Strokes;   // none when no bell is due
    int LastBellIndex = 0; // the last bell once these strokes have started
    bool Rings() const { return Strokes.Doubles + Strokes.Singles > 0; }
    bool operator==(const DueBell&) const = default;
};

// The bell between frames: on or off, and the count rung last (0: none). Several frames
// fall into one five-second window; only the first of them rings, since the count then
// equals the last one rung. Consecutive bells always differ, so the next one is not held back.
struct BellClock {
    bool On = false;
    int LastBellIndex = 0;

    DueBell Due(const QString& time) const;
};
