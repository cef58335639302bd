/*
 * Runs a Signal K server as a child process and feeds it over loopback UDP. The first Start picks
 * the ports and writes settings.json into the temporary Config folder; later calls keep both, so
 * clients can reconnect to the same address. Start then launches node and polls the HTTP port
 * until it accepts a connection or the time runs out, leaving the reason for a failure in Why.
 * What the process prints gathers in Printed, which goes into that reason.
 */
#include "support/signalk_server.h"

#include "support/net_peers.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

QString ServerScript()
{
    return QStringLiteral(KURSLYN_SOURCE_DIR "/.peers/signalk/node_modules/signalk-server/bin/signalk-server");
}

QString Node() { return QStandardPaths::findExecutable(QStringLiteral("node")); }

// The server's settings: its NMEA 0183 input a UDP port, the interfaces that would take
// fixed ports (Signal K over TCP) or reach out (the app store, mDNS) off.
QJsonObject Settings(quint16 feedPort, bool nmeaTcp)
{
    // A two-stage pipe: the UDP provider receives the datagrams, and the next element turns NMEA
    // 0183 into Signal K, taking the vessel's identity from the application's selfId and selfType.
    const QJsonArray feed{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("providers/udp")}, {QStringLiteral("options"), QJsonObject{{QStringLiteral("port"), feedPort}}}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("providers/nmea0183-signalk")},
                    {QStringLiteral("optionMappings"),
                     QJsonArray{QJsonObject{{QStringLiteral("fromAppProperty"), QStringLiteral("selfId")}, {QStringLiteral("toOption"), QStringLiteral("selfId")}},
                                QJsonObject{{QStringLiteral("fromAppProperty"), QStringLiteral("selfType")}, {QStringLiteral("toOption"), QStringLiteral("selfType")}}}}},
    };
    const QJsonObject interfaces{{QStringLiteral("tcp"), false}, {QStringLiteral("nmea-tcp"), nmeaTcp},
                                 {QStringLiteral("appstore"), false}, {QStringLiteral("mfd_webapp"), false}};
    return QJsonObject{
        {QStringLiteral("vessel"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Kurslyn test")}}},
        {QStringLiteral("mdns"), false},
        {QStringLiteral("ssl"), false},
        {QStringLiteral("interfaces"), interfaces},
        {QStringLiteral("pipedProviders"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("kurslyn-feed")}, {QStringLiteral("enabled"), true},
                                {QStringLiteral("pipeElements"), feed}}}},
    };
}

// True once something accepts a TCP connection on the port. This shows that the server listens,
// not that it has finished loading. Each probe uses a new socket and waits at most 200 ms, so it
// can be repeated in a polling loop.
bool Answers(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(200);
}

} // namespace

SignalKServer::SignalKServer()
{
    Process.setProcessChannelMode(QProcess::MergedChannels);
    // Nothing clears Printed, so after a restart it still holds the output of the earlier runs.
    QObject::connect(&Process, &QProcess::readyRead, [this] { Printed += QString::fromUtf8(Process.readAll()); });
}

// The body runs before the members are destroyed, so the server is told to end while its Config
// folder still exists.
SignalKServer::~SignalKServer() { Stop(); }

QString SignalKServer::Missing()
{
    if (Node().isEmpty()) return QStringLiteral("node is not installed (./setup.sh test installs Node.js)");
    if (!QFileInfo::exists(ServerScript()))
        return QStringLiteral("the Signal K server is not installed in .peers/signalk (./setup.sh test installs it)");
    return QString();
}

QString SignalKServer::Address() const { return QStringLiteral("signalk://127.0.0.1:%1").arg(HttpPort); }

bool SignalKServer::WriteSettings()
{
    QFile file(Config.filePath(QStringLiteral("settings.json")));
    // NmeaTcpPort only switches the interface on here; the port number itself reaches the server
    // through the environment in Start.
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(Settings(FeedPort, NmeaTcpPort != 0)).toJson()) > 0;
}

bool SignalKServer::Start(int waitMs)
{
    Why = Missing();
    if (!Why.isEmpty()) return false;
    // A zero HttpPort marks the first Start. The settings are written only in this branch, which
    // is why ServeNmeaOnTcp has to be called before it.
    if (!HttpPort) {
        HttpPort = FreeTcpPort();
        FeedPort = FreeUdpPort();
        if (!Config.isValid() || !WriteSettings()) return Why = QStringLiteral("cannot write the server's settings"), false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PORT"), QString::number(HttpPort));
    if (NmeaTcpPort) env.insert(QStringLiteral("NMEA0183PORT"), QString::number(NmeaTcpPort));
    // The server would otherwise ask the package registry for a newer version of itself.
    env.insert(QStringLiteral("SIGNALK_DISABLE_SERVER_UPDATES"), QStringLiteral("true"));
    // Files kept under the home directory go into the temporary folder instead of the user's own.
    env.insert(QStringLiteral("HOME"), Config.path());
    Process.setProcessEnvironment(env);
    Process.setWorkingDirectory(Config.path());
    Process.start(Node(), {ServerScript(), QStringLiteral("-c"), Config.path()});
    if (!Process.waitForStarted(10000)) return Why = QStringLiteral("node does not start: ") + Process.errorString(), false;
    // The condition also becomes true when the process has died, so that a crash ends the wait
    // early; Running is therefore asked again before success is reported.
    if (WaitFor([this] { return !Running() || Answers(HttpPort); }, waitMs) && Running()) return true;
    Why = QStringLiteral("the Signal K server does not answer on port %1:\n%2").arg(HttpPort).arg(Printed);
    Stop();
    return false;
}

void SignalKServer::Stop()
{
    // Stopping a server that is not running does nothing, so the destructor may follow an explicit
    // Stop.
    if (!Running()) return;
    Process.terminate();
    // Ten seconds for an orderly end, then a kill and up to five more: a stubborn server can hold
    // the caller for about 15 seconds.
    if (!Process.waitForFinished(10000)) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

void SignalKServer::Feed(const QByteArrayList& sentences) const
{
    // The sentences go out as given, with no line ending added. UDP confirms nothing, so a test
    // has to look for the effect at the server.
    QUdpSocket sender;
    for (const QByteArray& s : sentences) sender.writeDatagram(s, QHostAddress::LocalHost, FeedPort);
}
