// The watchdog on the shown fix: how old the last valid fix is on the program's own
// monotonic clock (not the sentence's UTC time), whether it counts as stale, and why.
// It is fed events with the time they happened, in milliseconds of a monotonic clock
// that the caller passes in, so tests drive it with a clock of their own.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

enum class StaleCause {
    None,       // fresh, or not watching
    NoData,     // the port is open, but no bytes came for a whole threshold
    NoFix,      // sentences come, but no acceptable valid fix among them
    Unreadable, // bytes come, but no sentence among them passes its checksum (a wrong baud rate?)
    PortClosed, // the receiver was pulled out or the port closed
};

constexpr int DefaultStaleSeconds = 10;

class TFixWatchdog {
public:
    // 0 turns the watchdog off: nothing is ever stale.
    explicit TFixWatchdog(int thresholdSeconds = DefaultStaleSeconds) { SetThreshold(thresholdSeconds); }
    void SetThreshold(int seconds) { ThresholdMs = seconds > 0 ? qint64(seconds) * 1000 : 0; }
    int ThresholdSeconds() const { return int(ThresholdMs / 1000); }

    void PortOpened(qint64 now);
    void PortClosed(qint64 now);
    void BytesArrived(qint64 now);
    void SentenceRead(qint64 now); // a whole sentence whose checksum matches, of any kind
    void FixTaken(qint64 now); // a valid fix was accepted and shown

    // Watching starts with the first opening of a port or the first fix: before that
    // nothing was shown that could be old. A closed port makes the data stale at once;
    // otherwise the last valid fix (or the opening, when none came since) must be a
    // whole threshold old.
    bool Stale(qint64 now) const { return Cause(now) != StaleCause::None; }
    StaleCause Cause(qint64 now) const;
    // Milliseconds since the last valid fix (or since watching began, when none came).
    qint64 Age(qint64 now) const;
    // When what the watchdog tells changes next without a new event: the moment the
    // data turns stale, or while stale the next whole second of its age (the shown age
    // counts up) . None when nothing changes until the next event.
    std::optional<qint64> NextChange(qint64 now) const;

private:
    qint64 ThresholdMs = 0;
    std::optional<qint64> Since;     // the last valid fix, or the first opening
    std::optional<qint64> LastBytes; // since the port was last opened
    std::optional<qint64> LastSentence; // since the port was last opened
    bool Open = false;
};

// The words of the language for the causes: a sentence for the status bar with
// %1 where the age stands ("no fix for %1"), and a short mark for the instrument
// ("NO FIX").
struct StaleWords {
    QString NoDataFor = QStringLiteral("no data for %1");
    QString NoFixFor = QStringLiteral("no fix for %1");
    QString PortClosedFor = QStringLiteral("port closed for %1");
    QString UnreadableFor = QStringLiteral("data but no readable sentence for %1 (wrong baud rate?)");
    QString NoDataMark = QStringLiteral("NO DATA");
    QString NoFixMark = QStringLiteral("NO FIX");
    QString PortClosedMark = QStringLiteral("PORT CLOSED");
    QString UnreadableMark = QStringLiteral("UNREADABLE");
    bool operator==(const StaleWords&) const = default;
};

// An age in whole seconds as m:ss, or h:mm:ss from an hour on ("0:42", "1:02:03").
QString AgeText(qint64 milliseconds);
// "no fix for 0:42"; empty when the cause is None.
QString StaleStatusText(StaleCause cause, qint64 age, const StaleWords& words);
// "NO FIX 0:42"; empty when the cause is None.
QString StaleMarkText(StaleCause cause, qint64 age, const StaleWords& words);
