// A simulated GPS receiver on a pseudo-terminal, for trying Kurslyn without a GPS.
//
//   gps_simulator [--speed FACTOR] [--loop] [FILE]
//
// Opens a pseudo-terminal and prints the path of its slave side as the first line
// on standard output; a program opens that path as its serial port. Then writes
// NMEA sentences into it, each ending with CR LF and carrying its checksum:
//  - without FILE, a boat on a ten-minute passage, repeated: leaving harbour,
//    three legs with turns and changing speed, a stop at sea, a loss of fix
//    (status V), and back; one fix a second with GGA, GSA, GSV and RMC;
//  - with FILE, the sentences of a recorded NMEA log ('#' lines are skipped),
//    paced by the time fields of its sentences; --loop plays it again and again.
// --speed runs the clock faster (2 = twice as fast). Writes never wait: when no
// one reads the port and its buffer is full, sentences are dropped, as a
// receiver's are. The program runs until it is interrupted (Ctrl-C, SIGTERM).
#include "core/nmea.h"
#include "platform/pseudo_terminal.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t Stop = 0;
void OnSignal(int) { Stop = 1; }

PseudoTerminal* Port = nullptr;
long long Dropped = 0;

// Writes as much as the pseudo-terminal takes now; the rest is dropped.
void Emit(const QByteArray& bytes)
{
    if (!Port->Write(bytes, 0)) ++Dropped;
}

void Sentence(const QByteArray& body) { Emit(NmeaSentence(body)); }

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
            Sentence("GPGGA," + time + "," + la + "," + lo + ",1,08,0.9,2.1,M,39.8,M,,");
            Sentence("GPGSA,A,3,02,05,07,09,13,16,20,30,,,,,1.6,0.9,1.3");
        } else {
            Sentence("GPGGA," + time + ",,,,,0,03,,,M,,M,,");
            Sentence("GPGSA,A,1,05,13,20,,,,,,,,,,,,");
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
            Sentence("GPGSV,2,1,08" + sats[0]);
            Sentence("GPGSV,2,2,08" + sats[1]);
        }
        if (fix) {
            char sog[16], cog[16];
            std::snprintf(sog, sizeof sog, "%.1f", knots);
            std::snprintf(cog, sizeof cog, "%.1f", course);
            Sentence("GPRMC," + time + ",A," + la + "," + lo + "," + sog + "," + cog + "," + date + ",,,A");
        } else {
            Sentence("GPRMC," + time + ",V,,,,,,," + date + ",,,N");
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

void Usage(FILE* out)
{
    std::fputs("Usage: gps_simulator [--speed FACTOR] [--loop] [FILE]\n"
               "A simulated GPS receiver on a pseudo-terminal. Prints the terminal's path, then writes\n"
               "NMEA sentences into it: a boat on a passage, or the log FILE ('#' lines skipped).\n"
               "  --speed FACTOR  run the clock FACTOR times faster (default 1)\n"
               "  --loop          play FILE again and again\n",
               out);
}

} // namespace

int main(int argc, char* argv[])
{
    double speed = 1.0;
    bool loop = false;
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        if (a == "--loop") {
            loop = true;
        } else if (a == "--speed" || a.startsWith("--speed=")) {
            QByteArray v = a.startsWith("--speed=") ? a.mid(8) : (i + 1 < argc ? QByteArray(argv[++i]) : QByteArray());
            bool ok = false;
            speed = v.toDouble(&ok);
            if (!ok || !(speed > 0) || speed > 1e6) {
                std::fprintf(stderr, "gps_simulator: --speed needs a factor above 0\n");
                return 2;
            }
        } else if (a.startsWith('-')) {
            std::fprintf(stderr, "gps_simulator: unrecognized option '%s'\n", a.constData());
            Usage(stderr);
            return 2;
        } else {
            file = QString::fromLocal8Bit(a);
        }
    }

    QList<QByteArray> log;
    if (!file.isEmpty() && !LoadLog(file, log)) return 1;

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // The program that opens the path is the slave's only user.
    PseudoTerminal pty(PseudoTerminal::CloseSlave);
    if (!pty.IsOpen()) {
        std::fprintf(stderr, "gps_simulator: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    Port = &pty;
    std::printf("%s\n", qPrintable(pty.SlavePath()));
    std::fflush(stdout);

    if (file.isEmpty())
        RunPassage(speed);
    else
        RunReplay(log, speed, loop);
    pty.CloseMaster();
    if (Dropped > 0) std::fprintf(stderr, "gps_simulator: %lld sentences dropped while no one read them\n", Dropped);
    return 0;
}
