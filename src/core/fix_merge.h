// One fix from every sentence a receiver sends. Speed and course, position and heading
// each keep the sentence they came from and when they came: a value that stops
// arriving is dropped on its own once it is older than the values' lifetime, and a
// value from a better sentence is not replaced by one from a lesser sentence while it
// is fresh, so a receiver that sends RMC, VTG, GGA and GLL shows one steady fix.
//
// Which sentence is better for what: motion RMC, then VTG; position RMC, GNS, GGA,
// then GLL (GLL carries no fix quality); heading HDT, then HDG (a magnetic compass).
// A receiver that sends RMC alone gives exactly the fixes its sentences decode to.
#pragma once

#include "core/fix_watchdog.h"
#include "core/nmea.h"
#include "core/sentences.h"

#include <QtGlobal>

#include <optional>

class TFixMerger {
public:
    static constexpr qint64 DefaultLifetimeMs = DefaultStaleSeconds * 1000;

    // Milliseconds a value stays in the fix after it last came; 0 or less is the default.
    void SetLifetime(qint64 milliseconds) { LifetimeMs = milliseconds > 0 ? milliseconds : DefaultLifetimeMs; }
    qint64 Lifetime() const { return LifetimeMs; }

    // A sentence's values, heard at now (milliseconds of a monotonic clock). True when
    // its speed and course, position or heading went into the fix (a sentence passed
    // over for a better one, or one that tells only the time, moves nothing).
    bool Take(const TSentenceValues& values, qint64 now);
    // The fix as the fresh values make it. Valid (status "A") when a fresh motion or
    // position is valid, and then it holds the valid values only; void otherwise, with
    // the fresh values as received. The mode is the motion's, or else the position's.
    TRmcFix Fix(qint64 now) const;
    void Clear();

private:
    struct Kept {
        TSentenceValues Values;
        qint64 At = 0;
    };
    bool Fresh(const std::optional<Kept>& kept, qint64 now) const;
    bool Usable(const std::optional<Kept>& kept, qint64 now, bool fixValid) const;

    qint64 LifetimeMs = DefaultLifetimeMs;
    std::optional<Kept> Motion, Position, Heading, Time;
};
