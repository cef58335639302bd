// Network sources of sentences, as rules without sockets: the address texts that name
// them (udp://[address]:port, tcp://host:port, gpsd://host[:port]), the waits between
// attempts to reconnect, and what a datagram, a stream or gpsd's replies may carry.
// A Signal K server (signalk://host[:port]) has rules of its own in core/signalk.h.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

enum class NetKind { Udp, Tcp, Gpsd, SignalK };

// A parsed address. An empty host of a UDP source listens on every interface.
struct TNetAddress {
    NetKind Kind = NetKind::Udp;
    QString Host;
    quint16 Port = 0;
    QString Error; // why the text is no usable address; empty when it is one

    bool Ok() const { return Error.isEmpty(); }
    // The address written the one way the program stores and shows it.
    QString Text() const;
    // "localhost:2947", "[::1]:10110", ":10110" (any interface).
    QString HostAndPort() const;
};

constexpr quint16 GpsdDefaultPort = 2947;
constexpr quint16 SignalKDefaultPort = 3000;

// Anything containing "://" names a network source; everything else a serial port.
bool IsNetworkAddress(const QString& text);
// The address a text names, or one whose Error says what is wrong with it.
TNetAddress ParseNetAddress(const QString& text);

// The port box's fixed entries for the usual network sources, listed after the serial ports.
QStringList NetworkEntryNames();
// The source an entry of the port box or a typed text names: a fixed entry its
// address, a network address written the one way it is stored, anything else as it is.
QString SourceOfEntry(const QString& text);

// Seconds to wait before the attempt that follows the given number of failed ones:
// doubling from one second up to half a minute.
int ReconnectDelaySeconds(int failedAttempts);

// How long a source may say nothing before its state tells the silence ("no data for
// 0:20"): the watchdog's stale time, at most half a minute, so that a TCP connection
// silent for longer is left soon enough for a new one; with the watchdog off (0), its
// usual time.
int SilenceLimitSeconds(int staleSeconds);
// The silence is told from the limit on, the age counting up in whole seconds.
bool SilenceTold(qint64 silentMs, int limitSeconds);
// A connection silent for longer than the limit is left and made again: a peer that
// keeps it open without sending (a server that hangs) would otherwise hold it forever.
bool SilenceEndsConnection(qint64 silentMs, int limitSeconds);
// How long into the silence what it shows changes next: at the limit, then at each
// whole second after it. A source that is not silent is never woken before the limit.
qint64 NextSilenceChange(qint64 silentMs, int limitSeconds);
// "no data for 0:20".
QString SilenceText(qint64 silentMs);

// A datagram is NMEA when it is printable text whose every line starts a sentence
// ("$", "!" for AIS, "\" for a tag block). Anything else comes from another protocol.
bool IsNmeaDatagram(QByteArrayView datagram);
// The datagram as whole lines: a line end is added when it lacks one, so that two
// datagrams never run together into one line.
QByteArray WithLineEnd(QByteArrayView datagram);
// The datagram as the status bar may show it: the first characters, anything that is
// not printable as a dot.
QString DatagramSample(QByteArrayView datagram);

// Watches a stream for a line without end: true when the characters since the last
// line break pass the limit, once for each such line.
class TLineRunWatch {
public:
    explicit TLineRunWatch(qsizetype limit) : Limit(limit) {}
    bool Feed(QByteArrayView bytes);
    void Reset() { Run = 0; }

private:
    qsizetype Limit;
    qsizetype Run = 0;
};

// gpsd's stream with NMEA asked for: its NMEA lines are passed on whole (with their
// line ends), its JSON replies ("{...}") are held back. A line that grows past the
// limit without ending is dropped and counted.
class TGpsdLines {
public:
    explicit TGpsdLines(qsizetype limit) : Limit(limit) {}
    // The whole NMEA lines the bytes complete.
    QByteArray Feed(QByteArrayView bytes);
    int DroppedLongLines() const { return Dropped; }
    void Reset();

private:
    qsizetype Limit;
    QByteArray Partial;
    bool Skipping = false; // inside a line already dropped for its length
    int Dropped = 0;
};
