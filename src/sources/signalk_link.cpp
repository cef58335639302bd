#include "sources/signalk_link.h"

#include "platform/error_report.h"

#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>

TSignalKLink::TSignalKLink(const TNetAddress& address) : TNetLink(address)
{
    Socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A server sends small deltas; anything far larger is refused before it is buffered.
    Socket->setMaxAllowedIncomingMessageSize(SignalKMessageLimit);
    Socket->setMaxAllowedIncomingFrameSize(SignalKMessageLimit);
    connect(Socket, &QWebSocket::connected, this, [this] {
        Phase = Up;
        FirstAttempt = false;
        ConnectedAt = Now();
        Socket->sendTextMessage(QString::fromLatin1(SignalKSubscribeMessage()));
        WatchSilence();
        Changed();
    });
    connect(Socket, &QWebSocket::textMessageReceived, this, &TSignalKLink::Arrived);
    // Named errorOccurred from Qt 6.5 on.
    connect(Socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &TSignalKLink::HandleError);
    connect(Socket, &QWebSocket::disconnected, this, [this] { HandleError(QAbstractSocket::RemoteHostClosedError); });
    connect(&Countdown, &QTimer::timeout, this, &TSignalKLink::Tick);
    Batch.setSingleShot(true);
    connect(&Batch, &QTimer::timeout, this, &TSignalKLink::Flush);
}

TSignalKLink::~TSignalKLink()
{
    // Its disconnection while it goes is no drop.
    Phase = Stopped;
    Socket->disconnect(this);
}

void TSignalKLink::Open()
{
    const TSignalKToken token = ReadSignalKToken(SettingsFolder);
    if (!token.Error.isEmpty()) throw EPlatformError(token.Error);
    Token = token.Token;
    FirstAttempt = true;
    Failures = 0;
    LeftSilent = false;
    StartSilence();
    Connect();
}

void TSignalKLink::Close()
{
    Phase = Stopped;
    Countdown.stop();
    Batch.stop();
    WatchSilence();
    Socket->abort();
}

void TSignalKLink::Connect()
{
    // Aborted before the phase changes, so that its own disconnection is not taken for a drop.
    Socket->abort();
    Phase = Connecting;
    Restart();
    WatchSilence();
    TNetAddress target = Addr;
    if (Lookup) target.Host = Lookup(Addr.Host);
    QNetworkRequest request{QUrl(SignalKStreamUrl(target))};
    // A server with security on takes the token on the upgrade request.
    if (!Token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + Token.toUtf8());
    Socket->open(request);
    Changed();
}

void TSignalKLink::Arrived(const QString& message)
{
    if (!Deltas.Take(message.toUtf8(), Now())) return;
    // The server sends each value in a message of its own: those that came together
    // make one sentence of each kind.
    if (!Batch.isActive()) Batch.start(0);
}

void TSignalKLink::Flush()
{
    if (Phase != Up) return;
    Deliver(SignalKSentences(Deltas.Values(), Now(), StaleSeconds));
    // Values have come: the next failure starts the waits from the shortest again.
    if (HasData()) Failures = 0;
}

QString TSignalKLink::State() const
{
    switch (Phase) {
    case Stopped: return QStringLiteral("stopped");
    case Connecting: return QStringLiteral("connecting");
    case Up: {
        const QString silence = SilenceState();
        return !silence.isEmpty() ? QStringLiteral("connected, ") + silence
               : HasData()        ? QStringLiteral("connected")
                                  : QStringLiteral("connected, no data yet");
    }
    case Waiting: return QStringLiteral("%1, reconnecting in %2 s").arg(WaitReason()).arg(SecondsLeft);
    }
    return QString();
}

void TSignalKLink::HandleError(QAbstractSocket::SocketError error)
{
    // A failed connection may report itself twice (error, then disconnected).
    if (Phase == Stopped || Phase == Waiting) return;
    const bool first = FirstAttempt;
    const bool wasUp = Phase == Up;
    FirstAttempt = false;
    LeftSilent = false;
    // A refusal may come as the socket's error or as a disconnection that follows it.
    const bool refused = error == QAbstractSocket::ConnectionRefusedError || Socket->error() == QAbstractSocket::ConnectionRefusedError;
    Reason = refused ? QStringLiteral("refused")
             : wasUp   ? QStringLiteral("the server is gone")
                       : Socket->errorString();
    const QString message = FailureMessage();
    WaitToReconnect();
    // Told once in a box when the first attempt fails; after that in the status bar only.
    if (first) Failed(message);
}

void TSignalKLink::WaitToReconnect()
{
    Phase = Waiting;
    Batch.stop();
    WatchSilence();
    SecondsLeft = ReconnectDelaySeconds(Failures++);
    Countdown.start(SecondMs);
    Changed();
}

// A server that keeps the connection open but sends nothing is left and connected to
// again, as the TCP source does, so that a server started anew is found.
void TSignalKLink::SilenceTick()
{
    const qint64 silent = Now() - std::max(QuietSinceTime(), ConnectedAt);
    if (!SilenceEndsConnection(silent, SilenceLimit)) {
        if (!SilenceState().isEmpty()) Changed();
        return;
    }
    // Waiting before the abort, so that its disconnection is not taken for a drop.
    Phase = Waiting;
    Socket->abort();
    LeftSilent = true;
    WaitToReconnect();
}

QString TSignalKLink::WaitReason() const
{
    if (!LeftSilent) return Reason;
    return HeardSinceOpen() ? SilenceText(SilentFor()) : QStringLiteral("no data yet");
}

void TSignalKLink::Tick()
{
    if (--SecondsLeft > 0) return Changed();
    Countdown.stop();
    Connect();
}

QString TSignalKLink::FailureMessage() const
{
    return WithReason(QStringLiteral("Cannot connect to the Signal K server %1").arg(Addr.Text()), Socket->errorString()) +
           QStringLiteral("\nCheck that the server is running and that the address is right (its port is 3000 "
                          "unless set otherwise). A server with security on needs an access token in the file \"%1\" "
                          "of Kurslyn's settings folder. Kurslyn tries again, after a second at first, then less often.")
               .arg(SignalKTokenFileName);
}
