// A simulated GPS receiver on a pseudo-terminal and, on request, on the network,
// for trying Kurslyn without a GPS.
//
//   gps_simulator [--speed FACTOR] [--loop] [--talker XX] [--nmea-version 2.3|4.1]
//                 [--udp HOST:PORT]... [--tcp PORT]... [FILE]
//
// Opens a pseudo-terminal and prints the path of its slave side as the first line
// on standard output; a program opens that path as its serial port. Then writes
// NMEA sentences into it, each ending with CR LF and carrying its checksum:
//  - without FILE, a boat on a ten-minute passage, repeated: leaving harbour,
//    three legs with turns and changing speed, a stop at sea, a loss of fix
//    (status V), and back; one fix a second with GGA, GSA, GSV and RMC, from the
//    talker --talker names (GP when not given); NMEA 4.1 adds the navigational
//    status to RMC;
//  - with FILE, the sentences of a recorded NMEA log ('#' lines are skipped),
//    unchanged, paced by the time fields of its sentences; --loop plays it again
//    and again.
// Each sentence also goes as a datagram of its own to every --udp address (unicast
// or broadcast), and to every client connected to a --tcp port (clients may come
// and go). For each network output one more line on standard output gives the
// address that Kurslyn opens to read it. --speed runs the clock faster (2 = twice
// as fast). Writes never wait: when no one reads and a buffer is full, sentences
// are dropped, as a receiver's are. The program runs until it is interrupted
// (Ctrl-C, SIGTERM).
#include "core/nmea.h"
#include "platform/pseudo_terminal.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t Stop = 0;
void OnSignal(int) { Stop = 1; }

// ---- Network outputs ----------------------------------------------------------

// Sends each sentence as a datagram of its own to one address, unicast or broadcast.
class UdpOutput {
public:
    UdpOutput(const QByteArray& host, int port);
    ~UdpOutput();
    UdpOutput(const UdpOutput&) = delete;
    UdpOutput& operator=(const UdpOutput&) = delete;

    bool IsOpen() const { return Fd >= 0; }
    QByteArray Error; // why it is not open
    // A datagram that cannot go now (no route, a full buffer) is lost, as on a boat's network.
    void Send(const QByteArray& sentence)
    {
        sendto(Fd, sentence.constData(), static_cast<size_t>(sentence.size()), MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&Address), AddressLength);
    }

private:
    int Fd = -1;
    sockaddr_storage Address{};
    socklen_t AddressLength = 0;
};

UdpOutput::UdpOutput(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found);
    if (rc != 0) {
        Error = "cannot find " + host + ": " + gai_strerror(rc);
        return;
    }
    std::memcpy(&Address, found->ai_addr, found->ai_addrlen);
    AddressLength = found->ai_addrlen;
    Fd = socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    freeaddrinfo(found);
    if (Fd < 0) {
        Error = std::strerror(errno);
        return;
    }
    const int on = 1; // a broadcast address needs leave to be sent to
    setsockopt(Fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
}

UdpOutput::~UdpOutput()
{
    if (Fd >= 0) close(Fd);
}

// Serves the sentences to every client connected to a port, on every interface;
// clients may come and go. A client that does not read loses sentences, whole ones:
// a sentence that only partly went stays due until it has gone.
class TcpServer {
public:
    explicit TcpServer(int port); // 0: a free port the system chooses
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    bool IsOpen() const { return Listener >= 0; }
    QByteArray Error; // why it is not open
    int Port() const;
    void Send(const QByteArray& sentence);

private:
    struct Client {
        int Fd;
        QByteArray Due; // the rest of a sentence that only partly went
    };
    bool Listen(int family, int port);
    void AcceptWaiting();
    void ReadAndDropGone();
    bool Flush(Client& c);
    void Drop(Client& c);

    int Listener = -1;
    std::vector<Client> Clients;
};

TcpServer::TcpServer(int port)
{
    // IPv6 with IPv4 beside it where the system has it, so "localhost" reaches it either way.
    if (!Listen(AF_INET6, port) && !Listen(AF_INET, port))
        Error = "cannot serve TCP port " + QByteArray::number(port) + ": " + std::strerror(errno);
}

bool TcpServer::Listen(int family, int port)
{
    Listener = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Listener < 0) return false;
    const int on = 1, off = 0;
    setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        setsockopt(Listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_any;
        a->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_ANY);
        a->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *a;
    }
    if (bind(Listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(Listener, 16) == 0) return true;
    const int error = errno;
    close(Listener);
    Listener = -1;
    errno = error;
    return false;
}

TcpServer::~TcpServer()
{
    for (Client& c : Clients) Drop(c);
    if (Listener >= 0) close(Listener);
}

int TcpServer::Port() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

void TcpServer::Send(const QByteArray& sentence)
{
    AcceptWaiting();
    ReadAndDropGone();
    for (Client& c : Clients) {
        if (!Flush(c) || !c.Due.isEmpty()) continue;
        c.Due = sentence;
        Flush(c);
    }
    std::erase_if(Clients, [](const Client& c) { return c.Fd < 0; });
}

void TcpServer::AcceptWaiting()
{
    for (;;) {
        const int fd = accept4(Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        Clients.push_back({fd, {}});
    }
}

// What clients send (some greet or ask) is read and dropped; a client that has
// closed its end is let go.
void TcpServer::ReadAndDropGone()
{
    char buffer[512];
    for (Client& c : Clients) {
        ssize_t n = 0;
        while ((n = recv(c.Fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {}
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Drop(c);
    }
}

// Sends what is due to the client, as much as it takes now; false when it has gone.
bool TcpServer::Flush(Client& c)
{
    while (c.Fd >= 0 && !c.Due.isEmpty()) {
        const ssize_t n = send(c.Fd, c.Due.constData(), static_cast<size_t>(c.Due.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            c.Due.remove(0, n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else if (n == 0 || errno != EINTR) {
            Drop(c);
        }
    }
    return c.Fd >= 0;
}

void TcpServer::Drop(Client& c)
{
    if (c.Fd >= 0) close(c.Fd);
    c.Fd = -1;
}

// ---- Where the sentences go -----------------------------------------------------

PseudoTerminal* Port = nullptr;
long long Dropped = 0;
std::vector<std::unique_ptr<UdpOutput>> UdpOutputs;
std::vector<std::unique_ptr<TcpServer>> TcpServers;

// Writes as much as the pseudo-terminal takes now (the rest is dropped), and sends
// the same to the network.
void Emit(const QByteArray& bytes)
{
    if (!Port->Write(bytes, 0)) ++Dropped;
    for (const auto& u : UdpOutputs) u->Send(bytes);
    for (const auto& t : TcpServers) t->Send(bytes);
}

// The talker of the passage's sentences, and whether RMC carries NMEA 4.1's status.
QByteArray Talker = "GP";
bool Nmea41 = false;

// A sentence of the passage's talker: its type ("RMC") and fields.
void Sentence(const QByteArray& type, const QByteArray& fields) { Emit(NmeaSentence(Talker + type + "," + fields)); }

// Sleeps until the monotonic clock reaches the deadline, or a signal stops the program.
void SleepUntil(const timespec& deadline)
{
    while (!Stop) {
        const int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (rc == 0) return;
        if (rc != EINTR) return;
    }
}

void Advance(timespec& t, double seconds)
{
    const long long ns = static_cast<long long>(seconds * 1e9);
    t.tv_sec += static_cast<time_t>(ns / 1000000000LL);
    t.tv_nsec += static_cast<long>(ns % 1000000000LL);
    if (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

// ---- The passage ------------------------------------------------------------

struct Waypoint {
    double t;      // seconds into the passage
    double knots;  // speed over ground
    double course; // degrees true
};

// Ten minutes: out of harbour, three legs, a stop at sea, home again.
const Waypoint Passage[] = {
    {0, 0.0, 75},    {30, 0.0, 75},    {70, 5.5, 75},    {150, 6.2, 80},  {170, 6.0, 160}, {260, 7.1, 165},
    {280, 6.5, 290}, {320, 2.0, 300},  {330, 0.0, 300},  {370, 0.0, 300}, {400, 5.0, 250}, {520, 5.8, 255},
    {580, 1.5, 255}, {600, 0.0, 255},
};
constexpr double PassageLength = 600;
constexpr double FixLostFrom = 420, FixLostUntil = 445;

void PassageAt(double t, double& knots, double& course)
{
    const int n = static_cast<int>(sizeof Passage / sizeof Passage[0]);
    for (int i = 0; i + 1 < n; ++i) {
        const Waypoint& a = Passage[i];
        const Waypoint& b = Passage[i + 1];
        if (t < a.t || t > b.t) continue;
        const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0;
        knots = a.knots + (b.knots - a.knots) * f;
        double turn = std::fmod(b.course - a.course + 540.0, 360.0) - 180.0; // the shorter way round
        course = std::fmod(a.course + turn * f + 360.0, 360.0);
        return;
    }
    knots = Passage[n - 1].knots;
    course = Passage[n - 1].course;
}

// Small deterministic unsteadiness of the readings (waves, the receiver's noise).
double Wobble(long long second, int channel)
{
    const double x = std::sin(second * 12.9898 + channel * 78.233) * 43758.5453;
    return (x - std::floor(x)) * 2.0 - 1.0; // -1 .. 1
}

QByteArray Coordinate(double value, int degreeDigits)
{
    const double a = std::fabs(value);
    long long tenThousandths = std::llround(a * 60.0 * 10000.0); // minutes in 1/10000
    const long long degrees = tenThousandths / (60LL * 10000LL);
    tenThousandths -= degrees * 60LL * 10000LL;
    char text[80];
    std::snprintf(text, sizeof text, "%0*lld%02lld.%04lld", degreeDigits, degrees, tenThousandths / 10000, tenThousandths % 10000);
    return text;
}

void RunPassage(double speed)
{
    double lat = 55.0 + 40.0 / 60.0; // The Sound, off Copenhagen
    double lon = 12.0 + 40.0 / 60.0;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long long second = 0; !Stop; ++second) {
        const double t = std::fmod(static_cast<double>(second), PassageLength);
        double knots = 0, course = 0;
        PassageAt(t, knots, course);
        if (knots > 0.3) {
            knots += 0.15 * Wobble(second, 1);
            course = std::fmod(course + 2.0 * Wobble(second, 2) + 360.0, 360.0);
        } else {
            knots = 0.03 * (Wobble(second, 3) + 1.0); // drifting at the quay or at sea
        }
        const double miles = knots / 3600.0;
        lat += miles * std::cos(course * M_PI / 180.0) / 60.0;
        lon += miles * std::sin(course * M_PI / 180.0) / (60.0 * std::cos(lat * M_PI / 180.0));

        const QDateTime now = start.addSecs(second);
        const QByteArray time = now.toString(QStringLiteral("HHmmss")).toLatin1() + ".00";
        const QByteArray date = now.toString(QStringLiteral("ddMMyy")).toLatin1();
        const bool fix = !(t >= FixLostFrom && t < FixLostUntil);
        const QByteArray la = Coordinate(lat, 2) + (lat >= 0 ? ",N" : ",S");
        const QByteArray lo = Coordinate(lon, 3) + (lon >= 0 ? ",E" : ",W");

        if (fix) {
            Sentence("GGA", time + "," + la + "," + lo + ",1,08,0.9,2.1,M,39.8,M,,");
            Sentence("GSA", "A,3,02,05,07,09,13,16,20,30,,,,,1.6,0.9,1.3");
        } else {
            Sentence("GGA", time + ",,,,,0,03,,,M,,M,,");
            Sentence("GSA", "A,1,05,13,20,,,,,,,,,,,,");
        }
        if (second % 5 == 0) {
            QByteArray sats[2];
            const int prn[8] = {2, 5, 7, 9, 13, 16, 20, 30};
            for (int i = 0; i < 8; ++i) {
                const int snr = fix || i % 3 == 1 ? 30 + static_cast<int>(10 * Wobble(second, 10 + i)) : 0;
                char sat[32];
                std::snprintf(sat, sizeof sat, ",%02d,%02d,%03d,", prn[i], 10 + (i * 23) % 75, (i * 47) % 360);
                sats[i / 4] += sat + (snr > 0 ? QByteArray::number(snr) : QByteArray());
            }
            Sentence("GSV", "2,1,08" + sats[0]);
            Sentence("GSV", "2,2,08" + sats[1]);
        }
        // NMEA 4.1's navigational status: S safe, V not valid for navigation.
        const QByteArray status = Nmea41 ? (fix ? ",S" : ",V") : "";
        if (fix) {
            char sog[16], cog[16];
            std::snprintf(sog, sizeof sog, "%.1f", knots);
            std::snprintf(cog, sizeof cog, "%.1f", course);
            Sentence("RMC", time + ",A," + la + "," + lo + "," + sog + "," + cog + "," + date + ",,,A" + status);
        } else {
            Sentence("RMC", time + ",V,,,,,,," + date + ",,,N" + status);
        }
        Advance(next, 1.0 / speed);
        SleepUntil(next);
    }
}

// ---- Replay of a log ----------------------------------------------------------

// Seconds of the day in a sentence's time field, or -1 when it has none.
double TimeOfSentence(const QByteArray& line)
{
    const QList<QByteArray> f = line.split(',');
    if (f.isEmpty() || f[0].size() < 6) return -1;
    const QByteArray type = f[0].right(3);
    int field = -1;
    if (type == "RMC" || type == "GGA" || type == "ZDA" || type == "GNS" || type == "GBS" || type == "GST") field = 1;
    else if (type == "GLL") field = 5;
    if (field < 0 || field >= f.size()) return -1;
    const QByteArray t = f[field];
    if (t.size() < 6) return -1;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int h = t.left(2).toInt(&ok1), m = t.mid(2, 2).toInt(&ok2);
    const double s = t.mid(4).toDouble(&ok3);
    if (!ok1 || !ok2 || !ok3) return -1;
    return h * 3600.0 + m * 60.0 + s;
}

bool LoadLog(const QString& file, QList<QByteArray>& lines)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "gps_simulator: cannot read %s: %s\n", qPrintable(file), qPrintable(f.errorString()));
        return false;
    }
    for (QByteArray l : f.readAll().split('\n')) {
        while (l.endsWith('\r')) l.chop(1);
        if (!l.isEmpty() && !l.startsWith('#')) lines << l;
    }
    return true;
}

void RunReplay(const QList<QByteArray>& lines, double speed, bool loop)
{
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    do {
        double epoch = -1;
        for (const QByteArray& l : lines) {
            if (Stop) return;
            const double t = TimeOfSentence(l);
            if (t >= 0 && epoch >= 0 && t != epoch) {
                // A new fix: wait the time between the two, at most a few seconds.
                double gap = t - epoch;
                if (gap <= 0 || gap > 5) gap = 1;
                Advance(next, gap / speed);
                SleepUntil(next);
            }
            if (t >= 0) epoch = t;
            Emit(l + "\r\n");
        }
        Advance(next, 1.0 / speed);
        SleepUntil(next);
    } while (loop && !Stop);
    if (!Stop) std::fprintf(stderr, "gps_simulator: end of the log; the port stays open until this program is stopped\n");
    while (!Stop) pause();
}

QByteArray KnownTalkers()
{
    QByteArray list;
    for (const char* t : RmcTalkers) list += (list.isEmpty() ? "" : ", ") + QByteArray(t);
    return list;
}

void Usage(FILE* out)
{
    std::fprintf(out,
                 "Usage: gps_simulator [OPTION]... [FILE]\n"
                 "A simulated GPS receiver. Prints the path of a pseudo-terminal, then writes NMEA sentences\n"
                 "into it: a boat on a passage, or the log FILE unchanged ('#' lines skipped).\n"
                 "  --speed FACTOR        run the clock FACTOR times faster (default 1)\n"
                 "  --loop                play FILE again and again\n"
                 "  --talker XX           talker of the passage's sentences (default GP); Kurslyn takes\n"
                 "                        %s\n"
                 "  --nmea-version V      2.3 (default) or 4.1, which adds the navigational status to RMC\n"
                 "  --udp HOST:PORT       also send each sentence as a datagram to HOST, a unicast or\n"
                 "                        broadcast address (192.168.1.255:10110)\n"
                 "  --tcp PORT            also serve the sentences to every client of TCP port PORT\n"
                 "                        (0: a free port)\n"
                 "  -h, --help            show this help\n"
                 "--udp and --tcp may be given more than once. For each, one more line on standard output\n"
                 "names the address Kurslyn reads it from: udp://:PORT or tcp://localhost:PORT.\n",
                 KnownTalkers().constData());
}

struct Options {
    double Speed = 1.0;
    bool Loop = false;
    QList<QByteArray> Udp; // HOST:PORT
    QList<int> Tcp;
    QString File;
};

bool SetSpeed(const QByteArray& v, Options& o)
{
    bool ok = false;
    o.Speed = v.toDouble(&ok);
    return ok && o.Speed > 0 && o.Speed <= 1e6;
}

bool SetTalker(const QByteArray& v, Options&)
{
    Talker = v;
    return v.size() == 2 && std::all_of(v.begin(), v.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool SetVersion(const QByteArray& v, Options&)
{
    Nmea41 = v == "4.1";
    return v == "2.3" || v == "4.1";
}

bool PortNumber(const QByteArray& text, int lowest, int& port)
{
    bool ok = false;
    port = text.toInt(&ok);
    return ok && port >= lowest && port <= 65535;
}

// HOST:PORT, an IPv6 host in brackets ([::1]:10110).
bool AddUdp(const QByteArray& v, Options& o)
{
    const qsizetype colon = v.lastIndexOf(':');
    int port = 0;
    if (colon <= 0 || !PortNumber(v.mid(colon + 1), 1, port)) return false;
    o.Udp << v;
    return true;
}

bool AddTcp(const QByteArray& v, Options& o)
{
    int port = 0;
    if (!PortNumber(v, 0, port)) return false;
    o.Tcp << port;
    return true;
}

// The options that take a value, as "--name VALUE" or "--name=VALUE".
const struct {
    const char* Name;
    bool (*Apply)(const QByteArray& value, Options& o);
    const char* Problem;
} ValueOptions[] = {
    {"--speed", SetSpeed, "--speed needs a factor above 0"},
    {"--talker", SetTalker, "--talker needs two capital letters, such as GP or GN"},
    {"--nmea-version", SetVersion, "--nmea-version is 2.3 or 4.1"},
    {"--udp", AddUdp, "--udp needs HOST:PORT, such as 127.0.0.1:10110 or 192.168.1.255:10110"},
    {"--tcp", AddTcp, "--tcp needs a port number from 0 to 65535"},
};

// Reads the arguments into the options; the program's exit status when it is to
// end at once (0 after the help, 2 for a bad argument), -1 otherwise.
int ReadArguments(int argc, char* argv[], Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (a == "--loop") {
            o.Loop = true;
            continue;
        }
        if (!a.startsWith('-')) {
            o.File = QString::fromLocal8Bit(a);
            continue;
        }
        const auto* option = std::find_if(std::begin(ValueOptions), std::end(ValueOptions), [&](const auto& v) {
            return a == v.Name || a.startsWith(QByteArray(v.Name) + '=');
        });
        if (option == std::end(ValueOptions)) {
            std::fprintf(stderr, "gps_simulator: unrecognized option '%s'\n", a.constData());
            Usage(stderr);
            return 2;
        }
        const qsizetype name = static_cast<qsizetype>(std::strlen(option->Name));
        const QByteArray value = a.size() > name ? a.mid(name + 1) : (i + 1 < argc ? QByteArray(argv[++i]) : QByteArray());
        if (!option->Apply(value, o)) {
            std::fprintf(stderr, "gps_simulator: %s\n", option->Problem);
            return 2;
        }
    }
    return -1;
}

// Opens the network outputs and prints the address Kurslyn reads each from; false
// (with the reason on standard error) when one cannot be opened.
bool OpenNetwork(const Options& o)
{
    for (const QByteArray& hostPort : o.Udp) {
        const qsizetype colon = hostPort.lastIndexOf(':');
        QByteArray host = hostPort.left(colon);
        if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
        UdpOutputs.push_back(std::make_unique<UdpOutput>(host, hostPort.mid(colon + 1).toInt()));
        if (!UdpOutputs.back()->IsOpen()) {
            std::fprintf(stderr, "gps_simulator: --udp %s: %s\n", hostPort.constData(), UdpOutputs.back()->Error.constData());
            return false;
        }
    }
    for (int port : o.Tcp) {
        TcpServers.push_back(std::make_unique<TcpServer>(port));
        if (!TcpServers.back()->IsOpen()) {
            std::fprintf(stderr, "gps_simulator: %s\n", TcpServers.back()->Error.constData());
            return false;
        }
    }
    return true;
}

void PrintNetworkAddresses(const Options& o)
{
    for (const QByteArray& hostPort : o.Udp) std::printf("udp://:%s\n", hostPort.mid(hostPort.lastIndexOf(':') + 1).constData());
    for (const auto& t : TcpServers) std::printf("tcp://localhost:%d\n", t->Port());
}

void HandleSignals()
{
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    const int status = ReadArguments(argc, argv, options);
    if (status >= 0) return status;

    QList<QByteArray> log;
    if (!options.File.isEmpty() && !LoadLog(options.File, log)) return 1;
    if (!OpenNetwork(options)) return 1;
    HandleSignals();

    // The program that opens the path is the slave's only user.
    PseudoTerminal pty(PseudoTerminal::CloseSlave);
    if (!pty.IsOpen()) {
        std::fprintf(stderr, "gps_simulator: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    Port = &pty;
    std::printf("%s\n", qPrintable(pty.SlavePath()));
    PrintNetworkAddresses(options);
    std::fflush(stdout);

    if (options.File.isEmpty())
        RunPassage(options.Speed);
    else
        RunReplay(log, options.Speed, options.Loop);
    pty.CloseMaster();
    if (Dropped > 0) std::fprintf(stderr, "gps_simulator: %lld sentences dropped while no one read the terminal\n", Dropped);
    return 0;
}
