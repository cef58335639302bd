// The other ends of network sources for tests and benchmarks: free loopback ports, a
// bounded wait on a condition, and a real gpsd fed by gpsfake with a recorded log.
// No test framework in it, so the benchmarks use it too.
#pragma once

#include <QProcess>
#include <QString>

#include <functional>

// Lets events run until done() holds; false when it does not within the time.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000);

// A loopback port that nothing listens on at the moment (TCP or UDP).
quint16 FreeTcpPort();
quint16 FreeUdpPort();

// gpsd started by gpsfake on a free port, reading a log over and over; stopped (gpsd
// with it) when this goes.
class GpsdFake {
public:
    GpsdFake() = default;
    ~GpsdFake();
    GpsdFake(const GpsdFake&) = delete;
    GpsdFake& operator=(const GpsdFake&) = delete;

    // Why gpsd cannot be run here (gpsd or gpsfake not installed), or empty.
    static QString Missing();
    // Starts gpsfake with the log, one sentence every cycle seconds; false (with
    // Error() saying why) when it does not start.
    bool Start(const QString& log, double cycleSeconds);
    quint16 Port() const { return ListenPort; }
    QString Error() const { return Why; }

private:
    QProcess Process;
    quint16 ListenPort = 0;
    QString Why;
};
