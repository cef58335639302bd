// Network sources behind the serial port component: a UDP socket that listens, a TCP
// connection that reconnects after a drop, and gpsd asked for its NMEA stream. Each
// hands on bytes of whole sentences, which the component reads as it reads a serial
// port; the window does not know which one it has. Each tells when its sentences stop.
#pragma once

#include "core/net_source.h"
#include "core/sentence_log.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpSocket;
class QUdpSocket;

class TNetLink : public QObject {
    Q_OBJECT
public:
    explicit TNetLink(const TNetAddress& address);
    // The link for the address's kind of source.
    static std::unique_ptr<TNetLink> Make(const TNetAddress& address);

    // Starts listening or connecting. Raises EPlatformError when the source cannot be
    // used at all (a UDP port held by another program); a connection that fails later
    // is told through Failure.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // From Open until Close, also while waiting to reconnect.
    virtual bool Running() const = 0;
    // What the source is doing, for the status bar: "connected", "reconnecting in 4 s",
    // "listening, no data for 0:20" ...
    virtual QString State() const = 0;

    const TNetAddress& Address() const { return Addr; }
    // The bytes that arrived since the last call.
    QByteArray TakeReceived();
    // True once sentences have arrived on the present connection (for UDP: since the
    // link was opened).
    bool HasData() const { return Data; }
    // How long one second of the link lasts (its reconnect waits, its silences); tests
    // shorten it. Set before Open.
    void SetSecondLength(int milliseconds) { SecondMs = milliseconds; }
    // The watchdog's stale time: the source tells a silence from the limit that follows
    // from it, and a TCP connection silent for longer is left and made again.
    void SetStaleSeconds(int seconds);
    // Where a host's name is looked up: given the name, the name or address to connect
    // to. Without it the socket asks the system; tests stand in for a name server that
    // knows a name only later.
    void SetHostLookup(std::function<QString(const QString& host)> lookup) { Lookup = std::move(lookup); }
    // The folder of the user's settings, where a source finds files of its own (a
    // Signal K server's access token). Set before Open.
    void SetSettingsFolder(const QString& folder) { SettingsFolder = folder; }

signals:
    void DataArrived();
    void StateChanged();
    // A failure the user hears of once: the first attempt to connect failed and the
    // link goes on trying.
    void Failure(const QString& message);

protected:
    void Deliver(const QByteArray& bytes);
    void Changed();
    void Failed(const QString& message);
    // A new connection: no sentences on it yet.
    void Restart() { Data = false; }
    // Opened: nothing heard yet, and the silence counts from now.
    void StartSilence();
    // The link's own clock, in milliseconds of its seconds.
    qint64 Now() const;
    // How long since sentences last came, or since the link was opened when none came.
    qint64 SilentFor() const { return Now() - QuietSince; }
    // When sentences last came, or when the link was opened, on the link's clock.
    qint64 QuietSinceTime() const { return QuietSince; }
    // Sentences came since the link was opened (on any of its connections).
    bool HeardSinceOpen() const { return Heard; }
    // The silence once it is told: "no data for 0:20"; empty before.
    QString SilenceState() const;
    // Wakes at the next change of the silence, while the link watches it: once at the
    // limit, then once a second; never while sentences keep coming.
    void WatchSilence();
    // The link can hear sentences now and its silence is worth telling.
    virtual bool WatchesSilence() const = 0;
    // The silence reached the limit or grew by a second.
    virtual void SilenceTick() { Changed(); }

    TNetAddress Addr;
    int SecondMs = 1000;
    int SilenceLimit;
    int StaleSeconds;
    std::function<QString(const QString& host)> Lookup;
    QString SettingsFolder;

private:
    QByteArray Received;
    bool Data = false;
    bool Heard = false;
    qint64 QuietSince = 0;
    QElapsedTimer Clock;
    QTimer SilenceTimer;
};

// Listens on a UDP port (shared, so that several programs on one computer hear the
// same broadcast). Each datagram is whole lines; one that is not NMEA is dropped and told.
class TUdpLink : public TNetLink {
public:
    using TNetLink::TNetLink;
    void Open() override;
    void Close() override;
    bool Running() const override;
    QString State() const override;

private:
    bool WatchesSilence() const override;
    void ReadDatagrams();
    QUdpSocket* Socket = nullptr;
    int Foreign = 0; // datagrams dropped because they were not NMEA
    QString ForeignFrom, ForeignSample;
};

// A link that connects to a server and connects again after a refusal, a drop, a name
// not (yet) known, or a silence longer than the limit, waiting longer after each failed
// attempt; the first failure is told once, the rest in the state. Its kinds say how to
// dial, how to drop a connection, and what a failure is.
class TReconnectingLink : public TNetLink {
public:
    explicit TReconnectingLink(const TNetAddress& address);
    void Open() override;
    void Close() override;
    bool Running() const override { return Phase != Stopped; }
    QString State() const override;

protected:
    // Starts a connection (a new one: nothing heard on it yet).
    virtual void Dial() = 0;
    // Drops the connection at once; its disconnection then counts as no failure.
    virtual void Hang() = 0;
    // Said behind the state ("connected; a line of ... arrived"); empty when nothing.
    virtual QString Notice() const { return {}; }
    // The connection is up.
    void ConnectionUp();
    // The connection failed or dropped, for the short reason the state gives; the
    // message is told when it was the first attempt since opening.
    void ConnectionLost(const QString& reason, const QString& message);
    // A connection is being made or is up: a failure now counts.
    bool Live() const { return Phase == Connecting || Phase == Up; }
    bool IsUp() const { return Phase == Up; }
    // Sentences have come: the next failure starts the waits from the shortest again.
    void DataCame();

private:
    enum TPhase { Stopped, Connecting, Up, Waiting };
    void Connect();
    void WaitToReconnect();
    bool WatchesSilence() const override { return Phase == Up; }
    void SilenceTick() override;
    QString WaitReason() const;
    void Tick();
    TPhase Phase = Stopped;
    bool FirstAttempt = true;
    int Failures = 0;
    int SecondsLeft = 0;
    qint64 ConnectedAt = 0;
    bool LeftSilent = false; // the last connection was left for its silence
    QString Reason;
    QTimer Countdown;
};

// Connects to a TCP server, reconnecting as above. A line without end is told (the log bounds it).
class TTcpLink : public TReconnectingLink {
public:
    explicit TTcpLink(const TNetAddress& address);

protected:
    // The connection is up.
    virtual void Connected() {}
    // Bytes from the peer.
    virtual void Arrived(const QByteArray& bytes);
    // The message of a failed first attempt, and the short reason the status bar gives.
    virtual QString FailureMessage(QAbstractSocket::SocketError error) const;
    virtual QString ShortReason(QAbstractSocket::SocketError error) const;
    void Tell(const QString& notice);

    QTcpSocket* Socket = nullptr;

private:
    void Dial() override;
    void Hang() override;
    QString Notice() const override { return Told; }
    void HandleError(QAbstractSocket::SocketError error);
    QString Told;
    TLineRunWatch Endless;
};

// gpsd: a TCP connection on which the NMEA stream is asked for with a WATCH request;
// gpsd's own JSON replies are held back. Other programs may use gpsd at the same time.
class TGpsdLink : public TTcpLink {
public:
    using TTcpLink::TTcpLink;

protected:
    void Connected() override;
    void Arrived(const QByteArray& bytes) override;
    QString FailureMessage(QAbstractSocket::SocketError error) const override;
    QString ShortReason(QAbstractSocket::SocketError error) const override;

private:
    TGpsdLines Lines{TSentenceLog::RawCharacterLimit};
};
