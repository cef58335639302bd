// A real Signal K server for tests: the one `./setup.sh test` installs under .peers/signalk,
// run by node on loopback ports of its own with a fresh configuration folder (security
// off), fed NMEA 0183 by the test through a UDP port the server listens on. It can be
// stopped and started again on the same ports, and can serve its NMEA 0183 output on TCP.
// No test framework in it.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SignalKServer {
public:
    SignalKServer();
    ~SignalKServer();
    SignalKServer(const SignalKServer&) = delete;
    SignalKServer& operator=(const SignalKServer&) = delete;

    // Why the server cannot be run here (no node, or the server is not installed), or empty.
    static QString Missing();
    // Before the first Start: the server also serves the NMEA 0183 it makes on this TCP port.
    void ServeNmeaOnTcp(quint16 port) { NmeaTcpPort = port; }
    // Starts the server and waits until it answers on its port; false (Error() says why)
    // when it does not within the time. Started again after Stop, on the same ports.
    bool Start(int waitMs = 30000);
    // Ends the server and waits for it to be gone.
    void Stop();
    bool Running() const { return Process.state() != QProcess::NotRunning; }

    // The port of its HTTP and WebSocket interface.
    quint16 Port() const { return HttpPort; }
    QString Address() const; // signalk://127.0.0.1:PORT
    // Sends each sentence to the server's NMEA 0183 input in a datagram of its own.
    void Feed(const QByteArrayList& sentences) const;
    QString Error() const { return Why; }
    // What the server printed, for the message of a failed test.
    QString Output() const { return Printed; }

private:
    bool WriteSettings();
    QTemporaryDir Config;
    QProcess Process;
    quint16 HttpPort = 0, FeedPort = 0, NmeaTcpPort = 0;
    QString Why, Printed;
};
