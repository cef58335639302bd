// The sentence assembler and the two logs of received text: every character goes
// to the raw log, and each sentence that can be taken (RMC, and the sentences the fix
// is merged from: VTG, GGA, GNS, GLL, ZDA, HDT, HDG) goes once to the filtered log and
// into the receiver's one fix. Both logs are bounded.
#pragma once

#include "core/fix_merge.h"
#include "core/line_log.h"
#include "core/nmea.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>

#include <functional>

class QIODevice;

class TSentenceLog {
public:
    // Either log at this many lines clears both.
    static constexpr int LineLimit = 512;
    // A raw log that grows past this many characters without reaching the line limit
    // (a stream without line breaks: wrong baud rate, a binary protocol) is cleared as
    // well, so memory and the search for sentences stay bounded.
    static constexpr int RawCharacterLimit = 64 * 1024;
    // The bounds a log keeps. The program's logs keep the two above; smaller ones let
    // a test reach the bounds with little text (the same clearing, far sooner).
    struct Bounds {
        int Lines = LineLimit;
        int RawCharacters = RawCharacterLimit;
    };

    TSentenceLog();
    // Bounds below one line or one character are taken as one.
    explicit TSentenceLog(Bounds bounds);
    const Bounds& Limits() const { return Limit; }

    TLineLog Raw;      // every character received, one per byte
    TLineLog Filtered; // each taken sentence line once

    // The monotonic clock (milliseconds) by which the values of the fix age; without
    // one the log keeps its own.
    void SetClock(std::function<qint64()> clock) { Clock = std::move(clock); }
    // How long a value stays in the fix after it last came (see TFixMerger).
    void SetValueLifetime(qint64 milliseconds) { Merger.SetLifetime(milliseconds); }

    // Adds received text to the raw log and returns the fix as each sentence it
    // completes leaves it, oldest first, void ones included: one for each sentence
    // that moved the fix on (an RMC always does). A sentence is taken as soon as its
    // checksum has arrived, before its line break; a line that repeats the filtered
    // log's last line is not taken again (its values stay fresh). Then both logs are bounded.
    QList<TRmcFix> Feed(QStringView received);
    // The bytes as characters, one for each (Latin-1).
    QList<TRmcFix> Feed(QByteArrayView bytes);
    // Everything the device has waiting.
    QList<TRmcFix> FeedFrom(QIODevice& device);
    // The last Feed completed a line that repeats the filtered log's last line with a
    // valid fix: neither logged nor returned again, yet the receiver still has its fix
    // (one that sends no time sends the same line every second).
    bool ValidRepeatHeard() const { return RepeatHeard; }

    void Clear();

private:
    QList<TRmcFix> TakeSentences(int firstLine);
    qint64 Now() const;
    Bounds Limit;
    TFixMerger Merger;
    std::function<qint64()> Clock;
    QElapsedTimer OwnClock;
    bool RepeatHeard = false;
    void Bound();
};
