#include "core/fix_watchdog.h"

void TFixWatchdog::PortOpened(qint64 now)
{
    Open = true;
    LastBytes.reset();
    LastSentence.reset();
    if (!Since) Since = now;
}

void TFixWatchdog::PortClosed(qint64) { Open = false; }

void TFixWatchdog::BytesArrived(qint64 now) { LastBytes = now; }

void TFixWatchdog::SentenceRead(qint64 now) { LastSentence = LastBytes = now; }

void TFixWatchdog::FixTaken(qint64 now) { Since = LastSentence = LastBytes = now; }

StaleCause TFixWatchdog::Cause(qint64 now) const
{
    if (ThresholdMs == 0 || !Since) return StaleCause::None;
    if (!Open) return StaleCause::PortClosed;
    if (now - *Since < ThresholdMs) return StaleCause::None;
    // Silence for a whole threshold is no data; bytes without a single readable
    // sentence among them are another rate's (or another protocol's) bytes.
    const auto recent = [&](const std::optional<qint64>& t) { return t && now - *t < ThresholdMs; };
    if (!recent(LastBytes)) return StaleCause::NoData;
    return recent(LastSentence) ? StaleCause::NoFix : StaleCause::Unreadable;
}

qint64 TFixWatchdog::Age(qint64 now) const { return Since ? qMax<qint64>(0, now - *Since) : 0; }

std::optional<qint64> TFixWatchdog::NextChange(qint64 now) const
{
    if (ThresholdMs == 0 || !Since) return std::nullopt;
    if (!Stale(now)) return *Since + ThresholdMs;
    const qint64 age = Age(now);
    return *Since + (age / 1000 + 1) * 1000;
}

QString AgeText(qint64 milliseconds)
{
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600) return QString::number(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
    return QString::number(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

QString StaleStatusText(StaleCause cause, qint64 age, const StaleWords& words)
{
    switch (cause) {
    case StaleCause::NoData: return QString(words.NoDataFor).replace(QStringLiteral("%1"), AgeText(age));
    case StaleCause::NoFix: return QString(words.NoFixFor).replace(QStringLiteral("%1"), AgeText(age));
    case StaleCause::PortClosed: return QString(words.PortClosedFor).replace(QStringLiteral("%1"), AgeText(age));
    case StaleCause::Unreadable: return QString(words.UnreadableFor).replace(QStringLiteral("%1"), AgeText(age));
    case StaleCause::None: break;
    }
    return QString();
}

QString StaleMarkText(StaleCause cause, qint64 age, const StaleWords& words)
{
    switch (cause) {
    case StaleCause::NoData: return words.NoDataMark + QLatin1Char(' ') + AgeText(age);
    case StaleCause::NoFix: return words.NoFixMark + QLatin1Char(' ') + AgeText(age);
    case StaleCause::PortClosed: return words.PortClosedMark + QLatin1Char(' ') + AgeText(age);
    case StaleCause::Unreadable: return words.UnreadableMark + QLatin1Char(' ') + AgeText(age);
    case StaleCause::None: break;
    }
    return QString();
}
