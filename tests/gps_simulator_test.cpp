// The simulated receiver: what it writes into its pseudo-terminal, read through
// our serial port, and the window working on it; what it sends to a UDP socket and
// to TCP clients of the test on the loopback interface.
#include "support/gps_feed.h"

#include "app/startup.h"
#include "sources/comport.h"
#include "ui/controls/memo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSet>

#include <cmath>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Starts the simulator binary as a child process and checks its output on each of its channels:
// the pseudo-terminal, UDP datagrams and TCP streams. The first line the child prints is the
// terminal path; when a network option is given, the next line is the address it uses, so the
// lines have to be read in that order. Terminal bytes come back through the application's own
// serial port, which needs the Qt event loop turning, while the socket side uses plain blocking
// calls with a poll timeout. Received bytes are cut into whole sentences, whose checksums and
// fields are then verified. The last test points the real window at the simulator and reads its
// labels.
const QString Simulator = QStringLiteral(KURSLYN_BINARY_DIR "/gps_simulator");

// Runs the simulator and reads the path it prints first.
class SimulatorRun {
public:
    // Path stays empty when the process cannot be started or prints nothing in time, so a test has
    // to assert on Path before it uses anything else of the run.
    explicit SimulatorRun(const QStringList& args)
    {
        Process.start(Simulator, args);
        if (!Process.waitForStarted(10000)) return;
        Path = NextLine();
    }
    // The next line the simulator prints; empty when none comes within seconds.
    QString NextLine()
    {
        // Waiting in slices of 100 ms needs no running event loop and lets the ten-second limit be
        // checked between slices.
        QElapsedTimer clock;
        clock.start();
        while (!Process.canReadLine() && clock.elapsed() < 10000) Process.waitForReadyRead(100);
        return QString::fromLocal8Bit(Process.readLine()).trimmed();
    }
    // Asks the process to end first and kills it only after ten seconds. The last wait reaps a
    // killed process, so that QProcess is not destroyed while its child still runs. When a test
    // has already ended the process itself, these calls find nothing running and do nothing.
    ~SimulatorRun()
    {
        Process.terminate();
        if (!Process.waitForFinished(10000)) Process.kill();
        Process.waitForFinished();
    }
    QProcess Process;
    QString Path;
};

// Reads from the pseudo-terminal through our port until the condition holds or time runs out.
QString Receive(const QString& path, const std::function<bool(const QString&)>& enough)
{
    // Declared before the port, so it is destroyed after it.
    ErrorReport errors;
    TComPort port(errors);
    QString text;
    // Connected before the port is activated, so no arriving bytes can be signalled while nobody
    // listens.
    QObject::connect(&port, &TComPort::Received, [&] { text += port.ReadAnsiString(); });
    port.SetDeviceName(path);
    port.SetActive(true);
    // The Received signal is delivered only while events are processed, hence the loop instead of
    // a sleep. After 30 seconds the text so far is returned as it is, and the caller's own
    // expectations report what is lacking.
    QElapsedTimer clock;
    clock.start();
    while (!enough(text) && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return text;
}

// XORs the characters between "$" and "*" and compares the result with the two hex digits at the
// end. For "$A*41" the star is at 2, which is 5 - 3, the sum is 0x41 and the digits read as 0x41,
// so the line passes.
bool ChecksumRight(const QString& line)
{
    const int star = line.indexOf(QLatin1Char('*'));
    // The star has to be third from the end: a line with its CR LF still on, or with one checksum
    // digit, fails here.
    if (!line.startsWith(QLatin1Char('$')) || star < 0 || star != line.size() - 3) return false;
    int sum = 0;
    for (int i = 1; i < star; ++i) sum ^= line[i].unicode();
    bool ok = false;
    // A failed conversion gives 0, which would match a sum of 0, so ok is needed as well. It is
    // read after toInt has set it, because && evaluates its left side first.
    return line.mid(star + 1).toInt(&ok, 16) == sum && ok;
}

// A socket of the test on the loopback interface, closed with it.
class LoopbackSocket {
public:
    // Close-on-exec keeps simulator processes started later from inheriting the descriptor;
    // otherwise a port bound here would also be held by the child.
    explicit LoopbackSocket(int type) : Fd(socket(AF_INET, type | SOCK_CLOEXEC, 0)) {}
    ~LoopbackSocket() { Close(); }
    // The object is the sole owner of Fd. A copy would close the same number twice, the second
    // time perhaps hitting a descriptor opened since.
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    // May be called more than once: Fd becomes -1, so the destructor does nothing after a test has
    // closed the socket early.
    void Close()
    {
        if (Fd >= 0) close(Fd);
        Fd = -1;
    }
    // Binds to a free port of 127.0.0.1 and gives it; 0 on failure.
    int BindAnyPort()
    {
        // Port 0 lets the kernel choose a free port, and getsockname then reads back which one it
        // was. A bound port is never 0, so 0 can stand for failure.
        sockaddr_in a = Loopback(0);
        socklen_t length = sizeof a;
        if (bind(Fd, reinterpret_cast<sockaddr*>(&a), length) != 0) return 0;
        if (getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
        return ntohs(a.sin_port);
    }
    bool Connect(int port)
    {
        const sockaddr_in a = Loopback(port);
        return connect(Fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    // What arrives until the condition on all received holds or seconds pass; each
    // read's bytes in a piece of their own (a datagram each, for UDP).
    QList<QByteArray> Receive(const std::function<bool(const QList<QByteArray>&)>& enough)
    {
        QList<QByteArray> pieces;
        QElapsedTimer clock;
        clock.start();
        while (!enough(pieces) && clock.elapsed() < 30000) {
            pollfd p{Fd, POLLIN, 0};
            // A wait without data returns after 100 ms, so that the time limit is checked even
            // when the peer stays silent.
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = recv(Fd, buffer, sizeof buffer, 0);
            // Zero means the peer has closed a TCP connection, a negative value an error. Either
            // way nothing more will come, and the pieces so far are returned.
            if (n <= 0) break;
            pieces << QByteArray(buffer, static_cast<qsizetype>(n));
        }
        return pieces;
    }
    // Public because a test calls listen on it directly.
    int Fd;

private:
    static sockaddr_in Loopback(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Address and port go into the structure in network byte order, hence htonl and htons.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return a;
    }
};

// The complete lines of a TCP stream, without their CR LF.
QStringList CompleteLines(const QList<QByteArray>& pieces)
{
    QByteArray all = pieces.join();
    // Drops an unfinished last line: "$A\r\n$B" has its last CR LF at 2 and is cut to 4 bytes,
    // "$A\r\n", which splits into "$A" and an empty item that removeLast takes away. Without any
    // CR LF the index is -1, at most one byte remains, and it goes with that single item, so the
    // result is empty.
    all.truncate(all.lastIndexOf("\r\n") + 2);
    QStringList lines = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// How many of the lines are RMC sentences.
int RmcCount(const QStringList& lines)
{
    // Skips "$" and the two talker letters, so sentences of any talker count: in "$GPRMC,1200" the
    // four characters from index 3 are "RMC,".
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QString& l) { return l.mid(3, 4) == QLatin1String("RMC,"); }));
}

// Every line a whole sentence of the talker with its checksum right; the RMC
// sentences with the fields of the NMEA version (14 with 4.1's navigational status,
// S with a valid fix and V without).
void ExpectSentencesOf(const QStringList& lines, const QString& talker, int rmcFields)
{
    // A failed ASSERT leaves only this function; the calling test goes on. An empty list passes
    // without a check, which is why callers also require a number of RMC sentences.
    for (const QString& l : lines) {
        ASSERT_TRUE(ChecksumRight(l)) << l.toStdString();
        EXPECT_TRUE(l.startsWith(QLatin1Char('$') + talker)) << l.toStdString();
        if (l.mid(3, 4) != QLatin1String("RMC,")) continue;
        // The checksum is cut off before splitting, so the last field compares without its "*hh".
        // Field 0 is the sentence name, so 13 fields end at index 12 and the navigational status
        // of version 4.1 is index 13.
        const QStringList f = l.left(l.indexOf(QLatin1Char('*'))).split(QLatin1Char(','));
        ASSERT_EQ(f.size(), rmcFields) << l.toStdString();
        if (rmcFields == 14) {
            EXPECT_EQ(f[13], f[2] == QLatin1String("A") ? QStringLiteral("S") : QStringLiteral("V")) << l.toStdString();
        }
    }
}

// Seconds since midnight from an hhmmss.ss field: "120001.00" gives 12 * 3600 + 0 * 60 + 1.00 =
// 43201.
double Seconds(const QString& hhmmss)
{
    return hhmmss.left(2).toInt() * 3600 + hhmmss.mid(2, 2).toInt() * 60 + hhmmss.mid(4).toDouble();
}

// Collects more than ten simulated minutes and judges them as a whole: line ends, checksums,
// steady time, void fixes, stops, speed range and changes of course.
TEST(GpsSimulator, PassageOfTenMinutesIsAPlausibleReceiver)
{
    SimulatorRun sim({QStringLiteral("--speed"), QStringLiteral("300")});
    ASSERT_TRUE(sim.Path.startsWith(QStringLiteral("/dev/"))) << sim.Path.toStdString();
    // One passage and a bit: 610 fixes.
    const QString text = Receive(sim.Path, [](const QString& t) { return t.count(QStringLiteral("$GPRMC")) >= 611; });
    // Only whole lines are judged: what stands before the first "$" and after the last CR LF is
    // left out. The 611th RMC may therefore be cut, which leaves 610.
    const int first = text.indexOf(QLatin1Char('$'));
    ASSERT_GE(first, 0);
    const QString stream = text.mid(first, text.lastIndexOf(QStringLiteral("\r\n")) + 2 - first);
    // Every line ends with CR LF and no CR or LF stands alone.
    EXPECT_EQ(stream.count(QLatin1Char('\n')), stream.count(QStringLiteral("\r\n")));
    // When the CR count, the LF count and the count of pairs are equal, each CR and LF belongs to
    // a pair.
    EXPECT_EQ(stream.count(QLatin1Char('\r')), stream.count(QStringLiteral("\r\n")));
    QStringList lines = stream.split(QStringLiteral("\r\n"));
    lines.removeLast();

    int rmc = 0, voidFixes = 0, stopped = 0, gga = 0, gsa = 0, gsv = 0;
    // A lastTime of -1 marks that there is no earlier fix to compare with.
    double fastest = 0, lastTime = -1;
    QSet<int> sectors;
    bool timeSteps = true;
    for (const QString& l : lines) {
        ASSERT_TRUE(ChecksumRight(l)) << l.toStdString();
        const QStringList f = l.left(l.indexOf(QLatin1Char('*'))).split(QLatin1Char(','));
        if (f[0] == QLatin1String("$GPGGA")) ++gga;
        if (f[0] == QLatin1String("$GPGSA")) ++gsa;
        if (f[0] == QLatin1String("$GPGSV")) ++gsv;
        if (f[0] != QLatin1String("$GPRMC")) continue;
        ASSERT_EQ(f.size(), 13) << l.toStdString();
        ++rmc;
        const double t = Seconds(f[1]);
        // The added day and the modulo carry the step over midnight: from 235959 to 000000 it is 0
        // - 86399 + 86400 = 1. Void fixes are included, since they carry the time too.
        if (lastTime >= 0 && std::fmod(t - lastTime + 86400, 86400) != 1) timeSteps = false;
        lastTime = t;
        if (f[2] == QLatin1String("V")) {
            ++voidFixes;
            // A void fix must leave speed and latitude empty rather than send old or zero values.
            EXPECT_TRUE(f[7].isEmpty() && f[3].isEmpty()) << l.toStdString();
            continue;
        }
        ASSERT_EQ(f[2], QStringLiteral("A")) << l.toStdString();
        // Latitude is ddmm.mmmm and longitude dddmm.mmmm, so the point is at index 4 in
        // "5525.0000" and at 5 in "01040.0000". A lost leading zero would move it.
        EXPECT_EQ(f[3].indexOf(QLatin1Char('.')), 4) << l.toStdString();
        EXPECT_EQ(f[5].indexOf(QLatin1Char('.')), 5) << l.toStdString();
        const double knots = f[7].toDouble();
        fastest = qMax(fastest, knots);
        // Below 0.05 knots a speed rounds to 0.0 at one decimal.
        if (knots < 0.05) ++stopped;
        // Counts the 45-degree sectors the course passes through: 90.0 falls into sector 2.
        // Courses at 1 knot or less are left out, so a boat lying still cannot add sectors.
        if (knots > 1) sectors.insert(static_cast<int>(f[8].toDouble() / 45.0));
    }
    EXPECT_GE(rmc, 600);
    EXPECT_TRUE(timeSteps) << "fix times do not advance by one second";
    EXPECT_GE(voidFixes, 10);
    EXPECT_GE(stopped, 30);
    EXPECT_GT(fastest, 5.0);
    EXPECT_LT(fastest, 12.0);
    EXPECT_GE(sectors.size(), 3);
    // The margin of one allows for a group of sentences cut at either end of the stream.
    EXPECT_GE(gga, rmc - 1);
    EXPECT_GE(gsa, rmc - 1);
    // Asks for two GSV sentences for every five fixes, less two for the cut ends: 610 fixes need 2
    // * 122 - 2 = 242.
    EXPECT_GE(gsv, 2 * (rmc / 5) - 2);
}

TEST(GpsSimulator, ReplaysALogWithCrLfAndWithoutItsHeader)
{
    TempAppFolder folder;
    // The input mixes a "#" header, an empty line, and ends of LF and CR LF; only the three
    // sentences may come out, each with CR LF.
    folder.Write(QStringLiteral("trip.log"),
                 "# Name: a test log\n"
                 "$GPGGA,120000.00,5525.0000,N,01040.0000,E,1,08,0.9,2.1,M,39.8,M,,*6D\n"
                 "$GPRMC,120000.00,A,5525.0000,N,01040.0000,E,4.0,90.0,151226,,,A*61\r\n"
                 "\n"
                 "$GPRMC,120001.00,A,5525.0010,N,01040.0020,E,4.1,91.0,151226,,,A*63\n");
    SimulatorRun sim({QStringLiteral("--speed"), QStringLiteral("50"), folder.Path(QStringLiteral("trip.log"))});
    ASSERT_TRUE(sim.Path.startsWith(QStringLiteral("/dev/"))) << sim.Path.toStdString();
    const QString expected = QStringLiteral(
        "$GPGGA,120000.00,5525.0000,N,01040.0000,E,1,08,0.9,2.1,M,39.8,M,,*6D\r\n"
        "$GPRMC,120000.00,A,5525.0000,N,01040.0000,E,4.0,90.0,151226,,,A*61\r\n"
        "$GPRMC,120001.00,A,5525.0010,N,01040.0020,E,4.1,91.0,151226,,,A*63\r\n");
    // Compared from the first byte, so sentences sent before the port was opened must not be lost,
    // and extra bytes arriving with the last read fail the test too.
    const QString text = Receive(sim.Path, [&](const QString& t) { return t.size() >= expected.size(); });
    EXPECT_EQ(text, expected);
}

TEST(GpsSimulator, KeepsGoingWhenNobodyReadsAndStopsOnRequest)
{
    // The terminal is deliberately never opened for reading here.
    SimulatorRun sim({QStringLiteral("--speed"), QStringLiteral("2000")});
    ASSERT_FALSE(sim.Path.isEmpty());
    // Far more than the terminal holds is written meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(sim.Process.state(), QProcess::Running);
    // On Unix this sends SIGTERM. A process killed by the signal would be reported as CrashExit,
    // so the checks below require the simulator to handle it and leave with code 0.
    sim.Process.terminate();
    ASSERT_TRUE(sim.Process.waitForFinished(10000)) << "the simulator hangs";
    EXPECT_EQ(sim.Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.Process.exitCode(), 0);
    // Read after the process has ended, when its whole error output is available.
    EXPECT_TRUE(QString::fromLocal8Bit(sim.Process.readAllStandardError()).contains(QStringLiteral("dropped")));
}

TEST(GpsSimulator, RejectsBadArguments)
{
    // The port cases sit just outside the range: 65536 is refused for both protocols. Port 0 is
    // refused for UDP, where it names no destination, but not for TCP, where another test uses it
    // to get a free port.
    for (const QStringList& args : {QStringList{QStringLiteral("--speed"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--speed"), QStringLiteral("fast")},
                                    QStringList{QStringLiteral("--frobnicate")},
                                    QStringList{QStringLiteral("--talker"), QStringLiteral("G")},
                                    QStringList{QStringLiteral("--talker"), QStringLiteral("gp")},
                                    QStringList{QStringLiteral("--talker=GPS")},
                                    QStringList{QStringLiteral("--nmea-version"), QStringLiteral("3.0")},
                                    QStringList{QStringLiteral("--udp"), QStringLiteral("10110")},
                                    QStringList{QStringLiteral("--udp"), QStringLiteral("localhost:0")},
                                    QStringList{QStringLiteral("--udp=localhost:65536")},
                                    QStringList{QStringLiteral("--tcp"), QStringLiteral("65536")},
                                    QStringList{QStringLiteral("--tcp"), QStringLiteral("x")},
                                    QStringList{QStringLiteral("--tcp")},
                                    QStringList{QStringLiteral("/no/such/file.log")}}) {
        QProcess p;
        p.start(Simulator, args);
        ASSERT_TRUE(p.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
        // A caller takes the first output line as the terminal path, so a refused start must print
        // nothing there and explain itself on standard error.
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << "no terminal path for " << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().startsWith("gps_simulator: ")) << args.join(' ').toStdString();
    }
}

TEST(GpsSimulator, HelpListsEveryOption)
{
    QProcess p;
    p.start(Simulator, {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(10000));
    // Help that was asked for is a success and goes to standard output, unlike the refusals of bad
    // arguments.
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const char* option : {"--speed", "--loop", "--talker", "--nmea-version", "--udp", "--tcp", "--help"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    for (const char* talker : {"GP", "GN", "GL", "GA", "GB", "BD", "GQ", "GI", "IN"})
        EXPECT_TRUE(help.contains(QLatin1String(talker))) << talker;
}

TEST(GpsSimulator, SendsEachSentenceAsADatagramInTheChosenTalkerAndVersion)
{
    // The cases cover the default and both ways to write an option, with the value as a separate
    // argument and after "=".
    const struct {
        QStringList args;
        const char* talker;
        int rmcFields;
    } cases[] = {
        {{}, "GP", 13},
        {{QStringLiteral("--talker"), QStringLiteral("GN"), QStringLiteral("--nmea-version"), QStringLiteral("4.1")}, "GN", 14},
        {{QStringLiteral("--talker=BD"), QStringLiteral("--nmea-version=2.3")}, "BD", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.talker);
        // Bound before the simulator starts, so the first datagram already has a receiver. Being
        // declared first, it also outlives the simulator.
        LoopbackSocket udp(SOCK_DGRAM);
        const int port = udp.BindAnyPort();
        ASSERT_GT(port, 0);
        const QString address = QStringLiteral("127.0.0.1:") + QString::number(port);
        SimulatorRun sim(c.args + QStringList{QStringLiteral("--speed"), QStringLiteral("300"), QStringLiteral("--udp"), address});
        ASSERT_TRUE(sim.Path.startsWith(QStringLiteral("/dev/"))) << sim.Path.toStdString();
        // The second printed line names the UDP port without a host.
        EXPECT_EQ(sim.NextLine(), QStringLiteral("udp://:") + QString::number(port));
        // The pieces are datagrams here, so each is taken as one line; whether it really holds
        // just one sentence is checked below.
        const QList<QByteArray> datagrams = udp.Receive([](const QList<QByteArray>& d) {
            QStringList lines;
            for (const QByteArray& one : d) lines << QString::fromLatin1(one.trimmed());
            return RmcCount(lines) >= 5;
        });
        QStringList lines;
        for (const QByteArray& d : datagrams) {
            // One sentence in each datagram.
            EXPECT_TRUE(d.endsWith("\r\n") && d.count("\r\n") == 1) << d.constData();
            lines << QString::fromLatin1(d.trimmed());
        }
        EXPECT_GE(RmcCount(lines), 5);
        ExpectSentencesOf(lines, QLatin1String(c.talker), c.rmcFields);
    }
}

// Whole sentences of the talker reach each connected client from its first byte on.
void ExpectClientServed(LoopbackSocket& client, const char* who)
{
    // Names the client in failure messages, as several calls run the same checks.
    SCOPED_TRACE(who);
    const QStringList lines = CompleteLines(client.Receive([](const QList<QByteArray>& p) { return RmcCount(CompleteLines(p)) >= 3; }));
    EXPECT_GE(RmcCount(lines), 3);
    ExpectSentencesOf(lines, QStringLiteral("GL"), 13);
}

TEST(GpsSimulator, ServesTcpClientsThatComeAndGo)
{
    // TCP port 0 lets the system choose, so the test cannot collide with a port in use; the real
    // number is taken from the printed address.
    SimulatorRun sim({QStringLiteral("--speed"), QStringLiteral("300"), QStringLiteral("--talker"), QStringLiteral("GL"),
                      QStringLiteral("--tcp"), QStringLiteral("0")});
    ASSERT_FALSE(sim.Path.isEmpty());
    const QString address = sim.NextLine();
    ASSERT_TRUE(address.startsWith(QStringLiteral("tcp://localhost:"))) << address.toStdString();
    const int port = address.mid(address.lastIndexOf(QLatin1Char(':')) + 1).toInt();
    LoopbackSocket first(SOCK_STREAM), second(SOCK_STREAM), third(SOCK_STREAM);
    ASSERT_TRUE(first.Connect(port));
    ExpectClientServed(first, "the first client");
    ASSERT_TRUE(second.Connect(port));
    // The second client is already connected when the first one leaves, so a lost connection must
    // disturb neither the other client nor the simulator.
    first.Close();
    ExpectClientServed(second, "a second client, the first gone");
    ASSERT_TRUE(third.Connect(port));
    ExpectClientServed(third, "a third client");
    // The second client has not read while the third was served; it must still be connected and
    // receive sentences.
    ExpectClientServed(second, "the second client beside the third");
    EXPECT_EQ(sim.Process.state(), QProcess::Running);
}

TEST(GpsSimulator, TcpPortInUseIsRefusedWithItsReason)
{
    LoopbackSocket other(SOCK_STREAM);
    const int port = other.BindAnyPort();
    ASSERT_GT(port, 0);
    // On Linux a listening socket keeps its port taken even from a program that sets SO_REUSEADDR,
    // so the simulator's attempt has to fail.
    ASSERT_EQ(listen(other.Fd, 1), 0);
    QProcess p;
    p.start(Simulator, {QStringLiteral("--tcp"), QString::number(port)});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    const QString error = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(error.startsWith(QStringLiteral("gps_simulator: ")) && error.contains(QStringLiteral("in use"))) << error.toStdString();
}

// The parameter is the list of extra simulator arguments; an empty list means the default
// receiver.
class SimulatedWindowTest : public FormTest, public ::testing::WithParamInterface<QStringList> {};

// The window shows the fixes of the default receiver, and of a multi-system one
// speaking NMEA 4.1, whose checksum label is still the mode with the checksum.
TEST_P(SimulatedWindowTest, WindowStartedOnTheSimulatorShowsItsFixes)
{
    SimulatorRun sim(GetParam() + QStringList{QStringLiteral("--speed"), QStringLiteral("20")});
    ASSERT_FALSE(sim.Path.isEmpty());
    MakeForm();
    // Messages reported while the form was built do not count: the check at the end concerns the
    // run on the simulator only.
    Errors.Messages.clear();
    // Fixes the unit, so that the label check does not depend on the form's initial choices. A
    // factor of 1.0 leaves the speed in knots.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.SpeedUnitFactor = 1.0;
        chosen.SpeedUnit = QStringLiteral("Knots");
    });
    StartupOptions options;
    options.Port = sim.Path;
    // Opens the port the way a start with options does, instead of setting it on the form
    // directly.
    ApplyStartupOptions(*Form, Errors.Report, options);
    ASSERT_TRUE(Form->Ports().Port().Active()) << Errors.Messages.join('\n').toStdString();
    QElapsedTimer clock;
    clock.start();
    while (Form->Controls().Memo2->LineCount() < 5 && clock.elapsed() < 30000) ProcessEvents(20);
    EXPECT_GE(Form->Controls().Memo2->LineCount(), 5);
    EXPECT_TRUE(Form->Controls().Label1->text().endsWith(QStringLiteral(" Knots"))) << Form->Controls().Label1->text().toStdString();
    EXPECT_TRUE(Form->Controls().Label3->text().startsWith(QStringLiteral("A*"))) << Form->Controls().Label3->text().toStdString();
    // Mode, star and two digits make four characters, as in "A*61". A navigational status left
    // between mode and checksum would make the text longer.
    EXPECT_EQ(Form->Controls().Label3->text().size(), 4) << Form->Controls().Label3->text().toStdString();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Receivers, SimulatedWindowTest,
                         ::testing::Values(QStringList{},
                                           QStringList{QStringLiteral("--talker"), QStringLiteral("GN"),
                                                       QStringLiteral("--nmea-version"), QStringLiteral("4.1")}),
                         [](const ::testing::TestParamInfo<QStringList>& info) {
                             // Only tells an empty list from a non-empty one. A further non-empty
                             // parameter needs a name of its own, because GoogleTest refuses
                             // duplicate test names.
                             return info.param.isEmpty() ? std::string("GpsTalker") : std::string("GnTalkerNmea41");
                         });

} // namespace
