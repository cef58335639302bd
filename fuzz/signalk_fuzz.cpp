// A Signal K server's messages, as any bytes, into the delta reader, and the sentences
// made from what it keeps. Whatever came, the kept values are within their ranges, and
// the sentences made are whole "$IN" lines whose checksums match; the RMC among them
// decodes with the program's decoder, valid exactly when a fresh speed or position is
// known, with the fresh speed and course in it.
//
// Input: byte 0, bits 0-4: the stale time in seconds (0: the watchdog's usual time)
//        the rest: messages separated by NUL bytes, each taken 0 to 15 seconds after
//                the one before (the low four bits of the message's first byte)
#include "oracle.h"

#include "core/fix_watchdog.h"
#include "core/nmea.h"
#include "core/signalk.h"

#include <cmath>
#include <cstdint>

namespace {

void CheckValues(const TSignalKValues& v)
{
    const auto circle = [](const auto& angle) { return !angle || (angle->Value >= 0.0 && angle->Value < 360.0); };
    Require(!v.Speed || (v.Speed->Value >= 0.0 && v.Speed->Value <= 1000.0), "a speed out of range was kept");
    Require(circle(v.Course) && circle(v.HeadingTrue) && circle(v.HeadingMagnetic), "an angle out of [0, 360) was kept");
    Require(!v.Position || (std::fabs(v.Position->Value.Latitude) <= 90.0 && std::fabs(v.Position->Value.Longitude) <= 180.0),
            "a position out of range was kept");
    Require(!v.Time || (v.Time->Value.isValid() && v.Time->Value.timeSpec() == Qt::UTC), "a time that is not UTC was kept");
}

template <typename T>
bool Fresh(const std::optional<TArrived<T>>& slot, qint64 now, qint64 staleMs)
{
    return slot && now - slot->At <= staleMs;
}

void CheckRmc(const QByteArray& line, const TSignalKValues& v, qint64 now, qint64 staleMs)
{
    const std::optional<TRmcFix> fix = DecodeRmc(QString::fromLatin1(line));
    Require(fix.has_value(), [&] { return QStringLiteral("the decoder refuses the RMC made: ") + QString::fromLatin1(line); });
    const bool speed = Fresh(v.Speed, now, staleMs), course = Fresh(v.Course, now, staleMs);
    Require(fix->Valid() == (speed || Fresh(v.Position, now, staleMs)), [&] { return QStringLiteral("wrong status: ") + QString::fromLatin1(line); });
    Require(fix->Speed.has_value() == speed && (!speed || std::fabs(*fix->Speed - v.Speed->Value) <= 0.0005),
            [&] { return QStringLiteral("the speed is not the fresh one: ") + QString::fromLatin1(line); });
    Require(fix->Course.has_value() == course && (!course || std::fabs(*fix->Course - v.Course->Value) <= 0.005 ||
                                                  std::fabs(*fix->Course - v.Course->Value) >= 359.99),
            [&] { return QStringLiteral("the course is not the fresh one: ") + QString::fromLatin1(line); });
}

void CheckSentences(const QByteArray& made, const TSignalKValues& v, qint64 now, int staleSeconds)
{
    const qint64 staleMs = qint64(staleSeconds > 0 ? staleSeconds : DefaultStaleSeconds) * 1000;
    const bool anyFresh = Fresh(v.Speed, now, staleMs) || Fresh(v.Course, now, staleMs) || Fresh(v.Position, now, staleMs) ||
                          Fresh(v.HeadingTrue, now, staleMs) || Fresh(v.HeadingMagnetic, now, staleMs) || Fresh(v.Time, now, staleMs);
    Require(made.isEmpty() != anyFresh, "sentences exactly when a value is fresh");
    if (made.isEmpty()) return;
    Require(made.endsWith("\r\n"), "the sentences end with a line end");
    const QList<QByteArray> lines = made.chopped(2).split('\n');
    Require(lines.first().startsWith("$INRMC,"), "the RMC comes first");
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype star = line.lastIndexOf('*');
        Require(line.startsWith("$IN") && star == line.size() - 3 &&
                    NmeaChecksumMatches(QByteArrayView(line).sliced(1, star - 1), QByteArrayView(line).sliced(star + 1)),
                [&] { return QStringLiteral("a sentence whose checksum does not match: ") + QString::fromLatin1(line); });
    }
    CheckRmc(lines.first().trimmed(), v, now, staleMs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int staleSeconds = data[0] & 0x1F;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    TSignalKDeltas deltas;
    qint64 now = 1000;
    for (const QByteArray& message : rest.split('\0')) {
        now += message.isEmpty() ? 0 : qint64(message[0] & 0x0F) * 1000;
        deltas.Take(message, now);
        CheckValues(deltas.Values());
        CheckSentences(SignalKSentences(deltas.Values(), now, staleSeconds), deltas.Values(), now, staleSeconds);
    }
    return 0;
}
