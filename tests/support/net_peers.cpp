/*
 * Finds free loopback ports, waits on conditions while events run, and manages a gpsfake process.
 * Start checks Missing, picks a port with FreeTcpPort and passes it to gpsfake. Its success means
 * only that the gpsfake process runs, not that gpsd already accepts connections, so a client may
 * have to retry or wait.
 */
#include "support/net_peers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>

#include <csignal>

bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // Asks once more, so a condition met in the last round still counts; done() must therefore
    // bear repeated calls.
    return done();
}

quint16 FreeTcpPort()
{
    QTcpServer probe;
    // With no port given, the system picks one. The probe closes on return, so the port is free
    // but not reserved and should be used soon; 0 means failure.
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    return probe.serverPort();
}

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
    return probe.localPort();
}

GpsdFake::~GpsdFake()
{
    if (Process.state() == QProcess::NotRunning) return;
    // gpsfake stops its gpsd when interrupted; a plain kill would leave gpsd behind.
    ::kill(static_cast<pid_t>(Process.processId()), SIGINT);
    if (!Process.waitForFinished(10000)) {
        // Last resort after ten seconds, since gpsfake cannot react to this signal and clean up.
        Process.kill();
        Process.waitForFinished();
    }
}

QString GpsdFake::Missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gpsfake")).isEmpty())
        return QStringLiteral("gpsfake is not installed (Debian package gpsd-clients; ./setup.sh installs it)");
    // The fixed path is tried too, because a normal user's PATH often lacks /usr/sbin.
    if (!QFile::exists(QStringLiteral("/usr/sbin/gpsd")) && QStandardPaths::findExecutable(QStringLiteral("gpsd")).isEmpty())
        return QStringLiteral("gpsd is not installed (Debian package gpsd; ./setup.sh installs it)");
    return QString();
}

bool GpsdFake::Start(const QString& log, double cycleSeconds)
{
    Why = Missing();
    if (!Why.isEmpty()) return false;
    ListenPort = FreeTcpPort();
    // gpsd complains that there is no system bus here, which is harmless: its output is not needed.
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    Process.start(QStringLiteral("gpsfake"), {QStringLiteral("-q"), QStringLiteral("-P"), QString::number(ListenPort),
                                              QStringLiteral("-c"), QString::number(cycleSeconds), log});
    if (!Process.waitForStarted(10000)) {
        Why = QStringLiteral("gpsfake does not start: ") + Process.errorString();
        return false;
    }
    return true;
}
