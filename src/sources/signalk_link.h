// A Signal K server as a source: a WebSocket on the server's stream, the own vessel's
// navigation values subscribed to, and NMEA sentences made from them handed on as any
// other source hands on what it receives. Reconnects as the TCP source does.
#pragma once

#include "core/signalk.h"
#include "sources/net_link.h"

#include <QAbstractSocket>
#include <QTimer>

class QWebSocket;

class TSignalKLink : public TReconnectingLink {
public:
    explicit TSignalKLink(const TNetAddress& address);
    ~TSignalKLink() override;
    // Raises EPlatformError when the access token's file may not be used (others can read it).
    void Open() override;

private:
    void Dial() override;
    void Hang() override;
    void Arrived(const QString& message);
    void Flush();
    void HandleError(QAbstractSocket::SocketError error);
    QString FailureMessage() const;

    QWebSocket* Socket = nullptr;
    TSignalKDeltas Deltas;
    QString Token; // read on opening, sent with each upgrade request, never shown
    QTimer Batch; // the messages of one read make one batch of sentences
};
