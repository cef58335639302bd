// A Signal K server as a source of sentences, as rules without sockets: the stream's
// address and the subscription sent on it, the server's delta messages read into the
// own vessel's values (converted once from the server's SI units to knots, degrees and
// UTC), and the NMEA sentences made from the values that are still fresh. The link hands
// those sentences on as any other source hands on what it receives.
#pragma once

#include "core/net_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// A message longer than this is refused unread: the values asked for fit in a few
// hundred bytes, and a server sends nothing near this in one delta.
constexpr qsizetype SignalKMessageLimit = 64 * 1024;

// "ws://host:port/signalk/v1/stream?subscribe=none": the stream without the server's
// default subscription, so that only what is asked for comes.
QString SignalKStreamUrl(const TNetAddress& address);
// The subscription of the own vessel's values that the sentences are made from.
QByteArray SignalKSubscribeMessage();

struct TLatLon {
    double Latitude = 0, Longitude = 0; // degrees, north and east positive
    bool operator==(const TLatLon&) const = default;
};

// A value with the time (the program's clock, ms) it arrived.
template <typename T>
struct TArrived {
    T Value{};
    qint64 At = 0;
    bool operator==(const TArrived&) const = default;
};

// The own vessel's values as last received, in the program's units; none where the
// server has sent none (or has said it does not know).
struct TSignalKValues {
    std::optional<TArrived<double>> Speed;           // knots over ground
    std::optional<TArrived<double>> Course;          // degrees true over ground, [0, 360)
    std::optional<TArrived<TLatLon>> Position;
    std::optional<TArrived<double>> HeadingTrue;     // degrees, [0, 360)
    std::optional<TArrived<double>> HeadingMagnetic; // degrees, [0, 360)
    std::optional<TArrived<QDateTime>> Time;         // UTC
    bool operator==(const TSignalKValues&) const = default;
};

// Conversions from the server's units; none for a value that is no number or out of range.
std::optional<double> KnotsOfMetresPerSecond(double metresPerSecond);
std::optional<double> DegreesOfRadians(double radians);
std::optional<QDateTime> UtcOfIsoText(const QString& text);

// Reads the server's messages, one WebSocket text message at a time. The hello message
// names the own vessel; deltas of other vessels are passed over. A message that is not
// JSON, or a value of the wrong type or out of range, changes nothing.
class TSignalKDeltas {
public:
    // True when the message brought a value of the own vessel (the same value again counts).
    bool Take(QByteArrayView message, qint64 nowMs);
    const TSignalKValues& Values() const { return Known; }
    // The own vessel's context as the server's hello named it ("vessels.urn:mrn:..."); empty before.
    const QString& SelfContext() const { return Self; }

private:
    bool IsSelf(const QString& context) const;
    bool TakeUpdates(const class QJsonArray& updates, qint64 nowMs);
    bool TakeValue(const QString& path, const class QJsonValue& value, qint64 nowMs);
    QString Self;
    TSignalKValues Known;
};

// The sentences, talker "IN", made from the values no older than the stale time
// (seconds; 0 or less: the watchdog's usual time) at nowMs: an RMC always when any value
// is fresh, an HDT for the true heading and an HDG for the magnetic one when known.
// Empty when nothing is fresh.
QByteArray SignalKSentences(const TSignalKValues& values, qint64 nowMs, int staleSeconds);

// The access token for a server with security on: the file's text without blanks at its
// ends. A file that others than its owner may read is refused, as ssh refuses such a key.
struct TSignalKToken {
    QString Token; // empty when there is none or it is refused
    QString Error; // why the file is refused; empty otherwise
};
inline const QString SignalKTokenFileName = QStringLiteral("signalk-token");
// The token of the file in the given settings folder; no token and no error when it does not exist.
TSignalKToken ReadSignalKToken(const QString& settingsFolder);
