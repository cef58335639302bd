// Sentences per second through each kind of source into the window (serial port on a
// pseudo-terminal, UDP datagrams, a TCP connection, gpsd fed by gpsfake), and the time
// from a sentence's arrival to its frame on the instrument. Prints figures; fails nothing.
//   ./sources_bench      (offscreen platform, a 1920 x 1080 screen; gpsd is skipped when not installed)
#include "ui/window/form1.h"
#include "ui/instrument/instrument_view.h"
#include "support/window_choices.h"
#include "ui/ports/port_control.h"
#include "core/basis.h"
#include "core/nmea.h"
#include "sources/comport.h"
#include "platform/error_report.h"
#include "ui/controls/radio_group.h"
#include "support/offscreen_screen.h"
#include "support/gps_receiver.h"
#include "support/net_peers.h"
#include "support/paint_counter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

enum Kind { Serial, Udp, Tcp, Gpsd };
const char* const KindNames[] = {"serial (pty)", "udp", "tcp", "gpsd"};

// A receiver's sentences for one fix: GGA, GSA, GSV and RMC.
QList<QByteArray> Sentences(int fixes)
{
    QList<QByteArray> out;
    for (int n = 0; n < fixes; ++n) {
        const QByteArray time = QByteArray::number(100000 + n % 50000);
        out << NmeaSentence("GPGGA," + time + ",5540.1234,N,01240.5678,E,1,08,0.9,2.1,M,39.8,M,,0000")
            << NmeaSentence("GPGSA,A,3,02,05,07,09,13,16,20,30,,,,,1.6,0.9,1.3")
            << NmeaSentence("GPGSV,3,1,11,02,45,123,41,05,30,045,38,07,12,300,33,09,67,210,44")
            << NmeaSentence("GPRMC," + time + ",A,5540.1234,N,01240.5678,E," + QByteArray::number(3 + n % 5) + ".2," +
                            QByteArray::number(n % 360) + ".0,151226,,,A");
    }
    return out;
}

struct Program {
    ErrorReport Errors;
    QTemporaryDir Folder;
    std::unique_ptr<TForm1> Form;
    GpsReceiver Pty;
    QTcpServer Server;
    QTcpSocket* Peer = nullptr;
    quint16 UdpPort = FreeUdpPort();
    GpsdFake GpsdPeer;
    bool GpsdRuns = false;

    TComPort& Port() { return Form->Ports().Port(); }
    // The window's port on the kind of source; false when it does not open.
    bool Attach(Kind kind);
    // Hands the bytes to the source and lets events run until the window has read them.
    bool Send(Kind kind, const QByteArray& bytes);
};

Program* The = nullptr;

bool Program::Attach(Kind kind)
{
    QString name;
    switch (kind) {
    case Serial: name = Pty.SlavePath(); break;
    case Udp: name = QStringLiteral("udp://127.0.0.1:%1").arg(UdpPort); break;
    case Tcp: name = QStringLiteral("tcp://127.0.0.1:%1").arg(Server.serverPort()); break;
    case Gpsd: name = QStringLiteral("gpsd://127.0.0.1:%1").arg(GpsdPeer.Port()); break;
    }
    if (Port().DeviceName() == name && Port().Active()) return true;
    Errors.RunGuarded([&] { Form->Ports().Open(name); });
    if (kind == Tcp) {
        if (!WaitFor([&] { return Server.hasPendingConnections(); })) return false;
        Peer = Server.nextPendingConnection();
    }
    return Port().Active();
}

bool Program::Send(Kind kind, const QByteArray& bytes)
{
    const qint64 target = Port().TotalBytesRead() + bytes.size();
    if (kind == Serial) return Pty.Send(*Form, bytes);
    if (kind == Tcp) Peer->write(bytes);
    if (kind == Udp) {
        // One sentence in each datagram, as multiplexers send them.
        QUdpSocket sender;
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.isEmpty()) sender.writeDatagram(line + '\n', QHostAddress::LocalHost, UdpPort);
    }
    return WaitFor([&] { return Port().TotalBytesRead() >= target; }, 10000);
}

// The sentences in pieces of about 2 KB (a pseudo-terminal takes little more at once;
// a socket's queue holds a few hundred datagrams).
void BM_SentencesThroughSource(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    state.SetLabel(KindNames[kind]);
    if (!The->Attach(kind)) return state.SkipWithError("the source does not open");
    const QList<QByteArray> sentences = Sentences(150);
    QList<QByteArray> pieces{QByteArray()};
    for (const QByteArray& s : sentences) {
        if (pieces.last().size() + s.size() > 2048) pieces << QByteArray();
        pieces.last() += s;
    }
    for (auto _ : state)
        for (const QByteArray& piece : pieces)
            if (!The->Send(kind, piece)) return state.SkipWithError("the window did not read all that was sent");
    state.counters["sentences/s"] = benchmark::Counter(double(sentences.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SentencesThroughSource)->Arg(Serial)->Arg(Udp)->Arg(Tcp)->ArgNames({"source"})->UseRealTime()->Unit(benchmark::kMillisecond);

// The mean length of a sentence in the log, line end included, to count sentences by bytes.
double MeanSentenceLength(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return 0.0;
    double characters = 0.0, sentences = 0.0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith('$')) characters += double(line.trimmed().size() + 2), sentences += 1.0;
    return sentences > 0.0 ? characters / sentences : 0.0;
}

const QString GpsdLog = QStringLiteral(KURSLYN_SOURCE_DIR "/tests/data/nmea/bt451.log");

// gpsd passes on what gpsfake feeds it as fast as gpsfake can: what arrives in one second.
void BM_SentencesThroughGpsd(benchmark::State& state)
{
    if (!The->GpsdRuns) return state.SkipWithError(qPrintable(QStringLiteral("no gpsd: ") + The->GpsdPeer.Error()));
    if (!The->Attach(Gpsd)) return state.SkipWithError("gpsd does not answer");
    const qint64 before = The->Port().TotalBytesRead();
    for (auto _ : state) WaitFor([] { return false; }, 1000);
    const double bytes = double(The->Port().TotalBytesRead() - before);
    state.counters["bytes/s"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    state.counters["sentences/s"] = benchmark::Counter(bytes / MeanSentenceLength(GpsdLog), benchmark::Counter::kIsRate);
    state.SetLabel("gpsd fed by gpsfake at full speed (sentences counted by their mean length)");
}
BENCHMARK(BM_SentencesThroughGpsd)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// From the moment a sentence is at the window's door (written into the pseudo-terminal,
// the datagram sent on the loopback, the bytes written by the server) to its frame painted.
void BM_ArrivalToFrame(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    state.SetLabel(std::string(KindNames[kind]) + ", 1920x1080 instrument");
    TForm1& f = *The->Form;
    if (!The->Attach(kind)) return state.SkipWithError("the source does not open");
    if (!f.Instrument().Showing()) The->Errors.RunGuarded([&] { f.ShowInstrument(); });
    if (!f.Instrument().Showing()) return state.SkipWithError("no instrument");
    PaintCounter paints(f);
    QUdpSocket sender;
    static int n = 0;
    for (auto _ : state) {
        const QByteArray s = RmcSentence(++n, "A", QByteArray::number(3 + n % 5) + ".2", QByteArray::number(n % 360) + ".0") + "\r\n";
        const int before = paints.Count();
        if (kind == Serial) The->Pty.Write(s);
        if (kind == Udp) sender.writeDatagram(s, QHostAddress::LocalHost, The->UdpPort);
        if (kind == Tcp) {
            The->Peer->write(s);
            The->Peer->flush();
        }
        const auto start = std::chrono::steady_clock::now();
        if (!WaitFor([&] { return paints.Count() != before; }, 2000)) return state.SkipWithError("no frame");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ArrivalToFrame)->Arg(Serial)->Arg(Udp)->Arg(Tcp)->ArgNames({"source"})->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A 1920 x 1080 offscreen screen unless a platform is given.
    UseOffscreenScreenUnlessChosen(1920, 1080);
    QApplication app(argc, argv);
    Program program;
    The = &program;
    QFile::copy(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn.ini"), program.Folder.path() + QStringLiteral("/Kurslyn.ini"));
    QFile(program.Folder.path() + QStringLiteral("/Kurslyn.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    program.Errors.SetDisplay([](const QString& m) { std::fprintf(stderr, "error: %s\n", qPrintable(m)); });
    program.Form = std::make_unique<TForm1>(PortableFilePlaces(program.Folder.path()), program.Errors);
    TForm1& f = *program.Form;
    f.show();
    f.Controls().CBSkibsUrAktivt->setChecked(false);
    ChangeChoices(f, [&](InstrumentChoices& chosen) { chosen.SpeedUnitFactor = 1.0; });
    program.Server.listen(QHostAddress::LocalHost);
    program.GpsdRuns = program.GpsdPeer.Start(GpsdLog, 0.0) &&
                       WaitFor([&] {
                           QTcpSocket probe;
                           probe.connectToHost(QHostAddress::LocalHost, program.GpsdPeer.Port());
                           return probe.waitForConnected(200);
                       }, 20000);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f.Ports().Port().SetActive(false);
    The = nullptr;
    return 0;
}
