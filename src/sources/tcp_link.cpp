// The TCP source and gpsd: connecting, reconnecting with growing waits (also after a
// silence, and while the host's name is not known), and what the user is told when a
// connection fails.
#include "sources/net_link.h"

#include "platform/error_report.h"

#include <QTcpSocket>

#include <algorithm>

TReconnectingLink::TReconnectingLink(const TNetAddress& address) : TNetLink(address)
{
    // The countdown runs only while waiting to reconnect.
    connect(&Countdown, &QTimer::timeout, this, [this] { Tick(); });
}

void TReconnectingLink::Open()
{
    FirstAttempt = true;
    Failures = 0;
    LeftSilent = false;
    StartSilence();
    Connect();
}

void TReconnectingLink::Close()
{
    Phase = Stopped;
    Countdown.stop();
    WatchSilence();
    Hang();
}

void TReconnectingLink::Connect()
{
    // Dropped before the phase changes, so that its own disconnection is not taken for a drop.
    Hang();
    Phase = Connecting;
    Restart();
    WatchSilence();
    Dial();
    Changed();
}

void TReconnectingLink::ConnectionUp()
{
    Phase = Up;
    FirstAttempt = false;
    ConnectedAt = Now();
}

void TReconnectingLink::DataCame()
{
    if (HasData()) Failures = 0;
}

QString TReconnectingLink::State() const
{
    QString state;
    switch (Phase) {
    case Stopped: state = QStringLiteral("stopped"); break;
    case Connecting: state = QStringLiteral("connecting"); break;
    case Up: {
        const QString silence = SilenceState();
        state = !silence.isEmpty() ? QStringLiteral("connected, ") + silence
                : HasData()        ? QStringLiteral("connected")
                                   : QStringLiteral("connected, no data yet");
        break;
    }
    case Waiting: state = QStringLiteral("%1, reconnecting in %2 s").arg(WaitReason()).arg(SecondsLeft); break;
    }
    if (!Notice().isEmpty()) state += QStringLiteral("; ") + Notice();
    return state;
}

void TReconnectingLink::ConnectionLost(const QString& reason, const QString& message)
{
    const bool first = FirstAttempt;
    FirstAttempt = false;
    Reason = reason;
    LeftSilent = false;
    WaitToReconnect();
    // Told once in a box when the first attempt fails; after that in the status bar only.
    if (first) Failed(message);
}

void TReconnectingLink::WaitToReconnect()
{
    Phase = Waiting;
    WatchSilence();
    SecondsLeft = ReconnectDelaySeconds(Failures++);
    Countdown.start(SecondMs);
    Changed();
}

// A peer that keeps the connection open but sends nothing would hold it forever: past
// the limit it is left and made again, so that a server started anew is found.
void TReconnectingLink::SilenceTick()
{
    const qint64 silent = Now() - std::max(QuietSinceTime(), ConnectedAt);
    if (!SilenceEndsConnection(silent, SilenceLimit)) {
        // Before any sentences the state ("no data yet") does not change with time.
        if (!SilenceState().isEmpty()) Changed();
        return;
    }
    // Waiting before the drop, so that its disconnection is not taken for a failure.
    Phase = Waiting;
    Hang();
    LeftSilent = true;
    WaitToReconnect();
}

QString TReconnectingLink::WaitReason() const
{
    if (!LeftSilent) return Reason;
    return HeardSinceOpen() ? SilenceText(SilentFor()) : QStringLiteral("no data yet");
}

void TReconnectingLink::Tick()
{
    if (--SecondsLeft > 0) return Changed();
    Countdown.stop();
    Connect();
}

TTcpLink::TTcpLink(const TNetAddress& address) : TReconnectingLink(address), Endless(TSentenceLog::RawCharacterLimit)
{
    Socket = new QTcpSocket(this);
    connect(Socket, &QTcpSocket::connected, this, [this] {
        ConnectionUp();
        Connected();
        WatchSilence();
        Changed();
    });
    connect(Socket, &QTcpSocket::readyRead, this, [this] {
        Arrived(Socket->readAll());
        DataCame();
    });
    connect(Socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { HandleError(e); });
    connect(Socket, &QTcpSocket::disconnected, this, [this] { HandleError(QAbstractSocket::RemoteHostClosedError); });
}

void TTcpLink::Dial()
{
    Told.clear();
    Endless.Reset();
    Socket->connectToHost(Lookup ? Lookup(Addr.Host) : Addr.Host, Addr.Port);
}

void TTcpLink::Hang() { Socket->abort(); }

void TTcpLink::HandleError(QAbstractSocket::SocketError error)
{
    // A failed connection may report itself twice (error, then disconnected).
    if (!Live()) return;
    ConnectionLost(ShortReason(error), FailureMessage(error));
}

void TTcpLink::Arrived(const QByteArray& bytes)
{
    if (Endless.Feed(bytes))
        Tell(QStringLiteral("a line of more than %1 characters without an end arrived (the log drops it): "
                            "is this a source of NMEA?")
                 .arg(TSentenceLog::RawCharacterLimit));
    Deliver(bytes);
}

void TTcpLink::Tell(const QString& notice)
{
    Told = notice;
    Changed();
}

QString TTcpLink::FailureMessage(QAbstractSocket::SocketError error) const
{
    // The name may become known later: a router aboard that is still starting.
    if (error == QAbstractSocket::HostNotFoundError)
        return WithReason(QStringLiteral("Cannot connect to %1: the host \"%2\" is not known").arg(Addr.Text(), Addr.Host),
                                    Socket->errorString()) +
               QStringLiteral("\nCheck the name, or give the address in figures (such as 192.168.1.10). "
                              "Kurslyn tries again, in case the name becomes known (a router that is still starting).");
    return WithReason(QStringLiteral("Cannot connect to %1").arg(Addr.Text()), Socket->errorString()) +
           QStringLiteral("\nCheck that the server is running and that the address is right. "
                          "Kurslyn tries again, after a second at first, then less often.");
}

QString TTcpLink::ShortReason(QAbstractSocket::SocketError error) const
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("refused");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("the connection was closed");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("the host \"%1\" is not known").arg(Addr.Host);
    default: return Socket->errorString();
    }
}

void TGpsdLink::Connected()
{
    Lines.Reset();
    Socket->write("?WATCH={\"enable\":true,\"nmea\":true}\n");
}

void TGpsdLink::Arrived(const QByteArray& bytes)
{
    const int dropped = Lines.DroppedLongLines();
    const QByteArray sentences = Lines.Feed(bytes);
    if (Lines.DroppedLongLines() != dropped)
        Tell(QStringLiteral("%1 line(s) of more than %2 characters from gpsd dropped")
                 .arg(Lines.DroppedLongLines())
                 .arg(TSentenceLog::RawCharacterLimit));
    Deliver(sentences);
}

QString TGpsdLink::FailureMessage(QAbstractSocket::SocketError error) const
{
    if (error != QAbstractSocket::ConnectionRefusedError) return TTcpLink::FailureMessage(error);
    return WithReason(QStringLiteral("gpsd is not running on %1").arg(Addr.HostAndPort()), Socket->errorString()) +
           QStringLiteral("\nStart it with\n    sudo systemctl start gpsd\nor check the address. Kurslyn tries again until gpsd answers.");
}

QString TGpsdLink::ShortReason(QAbstractSocket::SocketError error) const
{
    if (error == QAbstractSocket::ConnectionRefusedError) return QStringLiteral("gpsd is not running");
    return TTcpLink::ShortReason(error);
}
