// A Signal K server as a source: a WebSocket on the server's stream, the own vessel's
// navigation values subscribed to, and NMEA sentences made from them handed on as any
// other source hands on what it receives. Reconnects as the TCP source does.
#pragma once

#include "core/signalk.h"
#include "sources/net_link.h"

#include <QAbstractSocket>
#include <QTimer>

class QWebSocket;

class TSignalKLink : public TNetLink {
public:
    explicit TSignalKLink(const TNetAddress& address);
    ~TSignalKLink() override;
    // Raises EPlatformError when the access token's file may not be used (others can read it).
    void Open() override;
    void Close() override;
    bool Running() const override { return Phase != Stopped; }
    QString State() const override;

private:
    enum TPhase { Stopped, Connecting, Up, Waiting };
    void Connect();
    void Arrived(const QString& message);
    void Flush();
    void HandleError(QAbstractSocket::SocketError error);
    void WaitToReconnect();
    bool WatchesSilence() const override { return Phase == Up; }
    void SilenceTick() override;
    QString WaitReason() const;
    QString FailureMessage() const;
    void Tick();

    QWebSocket* Socket = nullptr;
    TSignalKDeltas Deltas;
    QString Token; // read on opening, sent with each upgrade request, never shown
    TPhase Phase = Stopped;
    bool FirstAttempt = true;
    int Failures = 0;
    int SecondsLeft = 0;
    qint64 ConnectedAt = 0;
    bool LeftSilent = false; // the last connection was left for its silence
    QString Reason;
    QTimer Countdown;
    QTimer Batch; // the messages of one read make one batch of sentences
};
