#include "sources/signalk_link.h"

#include "platform/error_report.h"

#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

TSignalKLink::TSignalKLink(const TNetAddress& address) : TReconnectingLink(address)
{
    Socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A server sends small deltas; anything far larger is refused before it is buffered.
    Socket->setMaxAllowedIncomingMessageSize(SignalKMessageLimit);
    Socket->setMaxAllowedIncomingFrameSize(SignalKMessageLimit);
    connect(Socket, &QWebSocket::connected, this, [this] {
        ConnectionUp();
        Socket->sendTextMessage(QString::fromLatin1(SignalKSubscribeMessage()));
        WatchSilence();
        Changed();
    });
    connect(Socket, &QWebSocket::textMessageReceived, this, &TSignalKLink::Arrived);
    // Named errorOccurred from Qt 6.5 on.
    connect(Socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &TSignalKLink::HandleError);
    connect(Socket, &QWebSocket::disconnected, this, [this] { HandleError(QAbstractSocket::RemoteHostClosedError); });
    Batch.setSingleShot(true);
    connect(&Batch, &QTimer::timeout, this, &TSignalKLink::Flush);
}

// Its disconnection while it goes is no drop.
TSignalKLink::~TSignalKLink() { Socket->disconnect(this); }

void TSignalKLink::Open()
{
    const TSignalKToken token = ReadSignalKToken(SettingsFolder);
    if (!token.Error.isEmpty()) throw EPlatformError(token.Error);
    Token = token.Token;
    TReconnectingLink::Open();
}

void TSignalKLink::Dial()
{
    TNetAddress target = Addr;
    if (Lookup) target.Host = Lookup(Addr.Host);
    QNetworkRequest request{QUrl(SignalKStreamUrl(target))};
    // A server with security on takes the token on the upgrade request.
    if (!Token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + Token.toUtf8());
    Socket->open(request);
}

void TSignalKLink::Hang()
{
    Batch.stop();
    Socket->abort();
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
    if (!IsUp()) return;
    Deliver(SignalKSentences(Deltas.Values(), Now(), StaleSeconds));
    DataCame();
}

void TSignalKLink::HandleError(QAbstractSocket::SocketError error)
{
    // A failed connection may report itself twice (error, then disconnected).
    if (!Live()) return;
    // A refusal may come as the socket's error or as a disconnection that follows it.
    const bool refused = error == QAbstractSocket::ConnectionRefusedError || Socket->error() == QAbstractSocket::ConnectionRefusedError;
    const QString reason = refused ? QStringLiteral("refused")
                           : IsUp() ? QStringLiteral("the server is gone")
                                    : Socket->errorString();
    ConnectionLost(reason, FailureMessage());
}

QString TSignalKLink::FailureMessage() const
{
    return WithReason(QStringLiteral("Cannot connect to the Signal K server %1").arg(Addr.Text()), Socket->errorString()) +
           QStringLiteral("\nCheck that the server is running and that the address is right (its port is 3000 "
                          "unless set otherwise). A server with security on needs an access token in the file \"%1\" "
                          "of Kurslyn's settings folder. Kurslyn tries again, after a second at first, then less often.")
               .arg(SignalKTokenFileName);
}
