/*
 * Turns a server's JSON messages into NMEA text in two separate steps. TSignalKDeltas::Take checks
 * a message, and TakeValue converts each known path and stores it in Known with its arrival time.
 * SignalKSentences builds text from whichever of those values are still fresh at the time given.
 * The hello message has to be taken before deltas that name the vessel by its own identifier, or
 * those are passed over.
 */
#include "core/signalk.h"

#include "core/fix_watchdog.h"
#include "core/nmea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>
#include <numbers>

namespace {

constexpr double MetresPerNauticalMile = 1852.0;
// A speed past this is no boat's: the RMC decoder refuses it too.
constexpr double HighestKnots = 1000.0;
const QString SelfAlias = QStringLiteral("vessels.self");

// The paths asked for, and where each value goes once converted.
enum class TPath { Speed, Course, Position, HeadingTrue, HeadingMagnetic, Time };
// A row serves both SignalKSubscribeMessage and TakeValue, so a path added here is asked for at
// once, but a new kind also needs a case in both switches of TakeValue.
const struct {
    const char* Path;
    TPath Kind;
} Paths[] = {
    {"navigation.speedOverGround", TPath::Speed},
    {"navigation.courseOverGroundTrue", TPath::Course},
    {"navigation.position", TPath::Position},
    {"navigation.headingTrue", TPath::HeadingTrue},
    {"navigation.headingMagnetic", TPath::HeadingMagnetic},
    {"navigation.datetime", TPath::Time},
};

std::optional<double> Number(const QJsonValue& value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

std::optional<TLatLon> PositionOf(const QJsonValue& value)
{
    // Anything but an object becomes an empty one here, so both lookups fail and the position is
    // refused.
    const QJsonObject o = value.toObject();
    const std::optional<double> lat = Number(o.value(QLatin1String("latitude")));
    const std::optional<double> lon = Number(o.value(QLatin1String("longitude")));
    if (!lat || !lon || std::fabs(*lat) > 90.0 || std::fabs(*lon) > 180.0) return std::nullopt;
    return TLatLon{*lat, *lon};
}

// An unchanged value is stored again too, because its new time is what keeps it fresh. A refused
// one leaves the slot and its older time alone, so the last good value goes on ageing.
template <typename T>
bool Keep(std::optional<TArrived<T>>& slot, const std::optional<T>& value, qint64 nowMs)
{
    if (!value) return false;
    slot = TArrived<T>{*value, nowMs};
    return true;
}

std::optional<double> Converted(const QJsonValue& value, std::optional<double> (*convert)(double))
{
    const std::optional<double> n = Number(value);
    return n ? convert(*n) : std::nullopt;
}

} // namespace

QString SignalKStreamUrl(const TNetAddress& address)
{
    return QStringLiteral("ws://%1/signalk/v1/stream?subscribe=none").arg(address.HostAndPort());
}

QByteArray SignalKSubscribeMessage()
{
    QJsonArray subscribe;
    // Every change as it comes, but no path more often than five times a second.
    for (const auto& p : Paths)
        subscribe.append(QJsonObject{{QStringLiteral("path"), QLatin1String(p.Path)},
                                     {QStringLiteral("policy"), QStringLiteral("instant")},
                                     {QStringLiteral("minPeriod"), 200}});
    const QJsonObject message{{QStringLiteral("context"), SelfAlias}, {QStringLiteral("subscribe"), subscribe}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

std::optional<double> KnotsOfMetresPerSecond(double metresPerSecond)
{
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0) return std::nullopt;
    // 10 m/s is 36000 metres an hour, which over 1852 gives about 19.44 knots. The limit is
    // reached at about 514.4 m/s.
    const double knots = metresPerSecond * 3600.0 / MetresPerNauticalMile;
    if (knots > HighestKnots) return std::nullopt;
    return knots;
}

std::optional<double> DegreesOfRadians(double radians)
{
    if (!std::isfinite(radians)) return std::nullopt;
    // fmod keeps the sign of its first argument, so -pi/2 gives -90 and needs the turn added below
    // to become 270.
    double degrees = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
    if (degrees < 0) degrees += 360.0;
    // A tiny negative angle rounds up to a whole circle, which is north.
    if (degrees >= 360.0) degrees = 0.0;
    return degrees;
}

std::optional<QDateTime> UtcOfIsoText(const QString& text)
{
    // An offset in the text is applied by toUTC at the end: 12:00+02:00 becomes 10:00. Without one
    // the clock reading is kept and only its zone replaced, so 12:00 stays 12:00.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    // A time without an offset is taken as UTC, as Signal K's times are.
    if (time.timeSpec() == Qt::LocalTime) time.setTimeZone(QTimeZone::utc());
    return time.toUTC();
}

bool TSignalKDeltas::Take(QByteArrayView message, qint64 nowMs)
{
    if (message.size() > SignalKMessageLimit) return false;
    const QJsonDocument document = QJsonDocument::fromJson(message.toByteArray());
    if (!document.isObject()) return false;
    const QJsonObject o = document.object();
    // The hello message names the own vessel; a delta carries updates.
    if (o.value(QLatin1String("self")).isString() && !o.contains(QLatin1String("updates"))) {
        // The name is stored with its prefix because IsSelf compares whole contexts. The result is
        // false since a name alone brings no value.
        Self = o.value(QLatin1String("self")).toString();
        if (!Self.startsWith(QLatin1String("vessels."))) Self.prepend(QLatin1String("vessels."));
        return false;
    }
    const QJsonValue context = o.value(QLatin1String("context"));
    // A delta without a context is the own vessel's.
    if (!context.isUndefined() && !(context.isString() && IsSelf(context.toString()))) return false;
    return TakeUpdates(o.value(QLatin1String("updates")).toArray(), nowMs);
}

bool TSignalKDeltas::IsSelf(const QString& context) const
{
    // Until the hello has come Self is empty, and an empty context must not match it.
    return context == SelfAlias || (!Self.isEmpty() && context == Self);
}

bool TSignalKDeltas::TakeUpdates(const QJsonArray& updates, qint64 nowMs)
{
    bool taken = false;
    // In the order sent: of several sources of one path, the last wins.
    for (const QJsonValue& update : updates)
        for (const QJsonValue& entry : update.toObject().value(QLatin1String("values")).toArray()) {
            const QJsonObject v = entry.toObject();
            const QJsonValue path = v.value(QLatin1String("path"));
            // A missing value is told from a null one: the first is ignored, the second goes on
            // and clears the slot in TakeValue.
            if (path.isString() && v.contains(QLatin1String("value")))
                taken |= TakeValue(path.toString(), v.value(QLatin1String("value")), nowMs);
        }
    return taken;
}

bool TSignalKDeltas::TakeValue(const QString& path, const QJsonValue& value, qint64 nowMs)
{
    const auto known = std::find_if(std::begin(Paths), std::end(Paths), [&](const auto& p) { return path == QLatin1String(p.Path); });
    if (known == std::end(Paths)) return false;
    TSignalKValues& k = Known;
    // null is the server's word for a value it no longer knows.
    if (value.isNull()) {
        switch (known->Kind) {
        case TPath::Speed: k.Speed.reset(); break;
        case TPath::Course: k.Course.reset(); break;
        case TPath::Position: k.Position.reset(); break;
        case TPath::HeadingTrue: k.HeadingTrue.reset(); break;
        case TPath::HeadingMagnetic: k.HeadingMagnetic.reset(); break;
        case TPath::Time: k.Time.reset(); break;
        }
        return true;
    }
    switch (known->Kind) {
    case TPath::Speed: return Keep(k.Speed, Converted(value, KnotsOfMetresPerSecond), nowMs);
    case TPath::Course: return Keep(k.Course, Converted(value, DegreesOfRadians), nowMs);
    case TPath::Position: return Keep(k.Position, PositionOf(value), nowMs);
    case TPath::HeadingTrue: return Keep(k.HeadingTrue, Converted(value, DegreesOfRadians), nowMs);
    case TPath::HeadingMagnetic: return Keep(k.HeadingMagnetic, Converted(value, DegreesOfRadians), nowMs);
    case TPath::Time: return value.isString() && Keep(k.Time, UtcOfIsoText(value.toString()), nowMs);
    }
    return false;
}

namespace {

// The pointer leads into the slot, so it is good only while the caller's values live unchanged. An
// age equal to staleMs is still fresh: at a limit of 5000, 5000 passes and 5001 gives null.
template <typename T>
const T* Fresh(const std::optional<TArrived<T>>& slot, qint64 nowMs, qint64 staleMs)
{
    return slot && nowMs - slot->At <= staleMs ? &slot->Value : nullptr;
}

// "ddmm.mmmmmm" (or "dddmm.mmmmmm"), rounded in millionths of a minute so that
// 59.9999999 minutes carry into the degrees.
QByteArray Angle(double degrees, int degreeDigits)
{
    // Rounding once and then splitting the integer keeps the parts consistent. 5.25 degrees is
    // 315000000 millionths: 5 whole degrees with 15000000 left, so three degree digits give
    // 00515.000000. The sign is dropped here and shown by the hemisphere letter.
    const qint64 millionths = std::llround(std::fabs(degrees) * 60.0 * 1e6);
    const qint64 perDegree = 60 * qint64(1000000);
    return QByteArray::number(millionths / perDegree).rightJustified(degreeDigits, '0') +
           QByteArray::number(millionths % perDegree / 1000000).rightJustified(2, '0') + '.' +
           QByteArray::number(millionths % 1000000).rightJustified(6, '0');
}

QByteArray PositionFields(const TLatLon* p)
{
    // Three commas part four empty fields, so the fields after the position keep their places.
    if (!p) return ",,,";
    // The sign is taken after rounding, so an angle printed as zero gets N or E: -0.000000001
    // degrees is -0.06 millionths, which rounds to 0.
    const auto hemisphere = [](double v, char plus, char minus) { return std::llround(v * 60e6) < 0 ? minus : plus; };
    return Angle(p->Latitude, 2) + ',' + hemisphere(p->Latitude, 'N', 'S') + ',' + Angle(p->Longitude, 3) + ',' +
           hemisphere(p->Longitude, 'E', 'W');
}

// No value gives an empty field, where 0.000 would claim a boat at rest.
QByteArray Fixed(const double* value, int decimals) { return value ? QByteArray::number(*value, 'f', decimals) : QByteArray(); }

QByteArray Rmc(const TSignalKValues& v, qint64 nowMs, qint64 staleMs)
{
    const double* speed = Fresh(v.Speed, nowMs, staleMs);
    const double* course = Fresh(v.Course, nowMs, staleMs);
    const TLatLon* position = Fresh(v.Position, nowMs, staleMs);
    const QDateTime* time = Fresh(v.Time, nowMs, staleMs);
    // Speed or position alone makes the sentence valid; a fresh course, time or heading without
    // either leaves it marked V with mode N.
    const bool valid = speed || position;
    // Cutting at nine characters leaves hundredths: 123456.789 becomes 123456.78. Rounding instead
    // could turn 59.999 seconds into 60.
    const QByteArray clock = time ? time->toString(QStringLiteral("hhmmss.zzz")).left(9).toLatin1() : QByteArray();
    const QByteArray date = time ? time->toString(QStringLiteral("ddMMyy")).toLatin1() : QByteArray();
    return NmeaSentence("INRMC," + clock + ',' + (valid ? 'A' : 'V') + ',' + PositionFields(position) + ',' +
                        Fixed(speed, 3) + ',' + Fixed(course, 2) + ',' + date + ",,," + (valid ? 'A' : 'N'));
}

} // namespace

QByteArray SignalKSentences(const TSignalKValues& v, qint64 nowMs, int staleSeconds)
{
    // Widened before the multiplication, since a large number of seconds times 1000 could overflow
    // an int.
    const qint64 staleMs = qint64(staleSeconds > 0 ? staleSeconds : DefaultStaleSeconds) * 1000;
    const double* headingTrue = Fresh(v.HeadingTrue, nowMs, staleMs);
    const double* headingMagnetic = Fresh(v.HeadingMagnetic, nowMs, staleMs);
    const bool anyFresh = Fresh(v.Speed, nowMs, staleMs) || Fresh(v.Course, nowMs, staleMs) ||
                          Fresh(v.Position, nowMs, staleMs) || Fresh(v.Time, nowMs, staleMs) || headingTrue ||
                          headingMagnetic;
    if (!anyFresh) return QByteArray();
    QByteArray sentences = Rmc(v, nowMs, staleMs);
    if (headingTrue) sentences += NmeaSentence("INHDT," + Fixed(headingTrue, 2) + ",T");
    if (headingMagnetic) sentences += NmeaSentence("INHDG," + Fixed(headingMagnetic, 2) + ",,,,");
    return sentences;
}

// Token and Error are both empty when the file is missing or its first line is blank, so an empty
// Error alone does not mean there is a token.
TSignalKToken ReadSignalKToken(const QString& settingsFolder)
{
    const QString path = QDir(settingsFolder).filePath(SignalKTokenFileName);
    QFile file(path);
    if (!file.exists()) return {};
    // The permissions are tested before the file is opened, so a refused token is not even read.
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return {QString(), QStringLiteral("The Signal K access token in %1 is not used: other users can read the file.\n"
                                          "Make it readable by you alone with\n    chmod 600 \"%1\"")
                               .arg(path)};
    if (!file.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("The Signal K access token in %1 cannot be read: %2.").arg(path, file.errorString())};
    // One line; a token is a few hundred characters.
    return {QString::fromUtf8(file.read(16 * 1024)).section(QLatin1Char('\n'), 0, 0).trimmed(), QString()};
}
