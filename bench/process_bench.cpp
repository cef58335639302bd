// The real program in operation, measured from outside: the CPU it takes per hour of
// operation on the panel and on the instrument with a receiver on a pseudo-terminal
// sending 1 or 10 fixes a second (and on the panel with no fixes at all), its
// resident memory on the instrument at 1920 x 1080 and 3840 x 2160, and the time
// from exec to the first painted panel with the settings and language files loaded.
// Prints figures; fails nothing.
//   ./process_bench [seconds per case, default 20] [program, default the kurslyn beside this one] [cases: a word of their names]
// The program is copied into a temporary folder with the shipped
// settings and language files and runs on the offscreen platform.
#include "platform/pseudo_terminal.h"
#include "support/offscreen_screen.h"
#include "support/gps_receiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Fix n of a boat under way: the speed and the course wander a little.
QByteArray Fix(int n)
{
    return RmcSentence(n, "A", QByteArray::number(5 + n % 3) + "." + QByteArray::number(n % 10),
                       QByteArray::number(88 + n % 5) + ".0") + "\r\n";
}

// A folder with the program, its settings file (no stored port), its language file
// and a sound setup that plays into a file.
struct ProgramFolder {
    QTemporaryDir Dir;
    QString Program;
    bool Ready = false;

    explicit ProgramFolder(const QString& built)
    {
        Program = Dir.path() + QStringLiteral("/kurslyn");
        QFile ini(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn.ini"));
        if (!ini.open(QIODevice::ReadOnly) || !QFile::copy(built, Program)) return;
        QByteArray settings = ini.readAll();
        settings.replace("NUMBER=USB0", "NUMBER=");
        QFile out(Dir.path() + QStringLiteral("/Kurslyn.ini"));
        QFile::copy(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn-languages.txt"),
                    Dir.path() + QStringLiteral("/Kurslyn-languages.txt"));
        QDir().mkpath(Dir.path() + QStringLiteral("/config/alsa"));
        QFile alsa(Dir.path() + QStringLiteral("/config/alsa/asoundrc"));
        Ready = out.open(QIODevice::WriteOnly) && out.write(settings) == settings.size() &&
                alsa.open(QIODevice::WriteOnly) &&
                alsa.write("pcm.!default { type file slave.pcm \"null\" file \"" + Dir.path().toLocal8Bit() +
                           "/out.wav\" format \"wav\" }\n") > 0;
    }

    QString ScreenFile(int width, int height) const
    {
        const QString name = Dir.path() + QStringLiteral("/screen-%1x%2.json").arg(width).arg(height);
        WriteOffscreenScreenFile(name, width, height);
        return name;
    }
};

// The program started by this benchmark, its stdout on a pipe.
class Run {
public:
    Run(const ProgramFolder& folder, QSize screen, const QStringList& arguments)
    {
        int out[2];
        if (pipe(out) != 0) return;
        const QByteArray platform = "offscreen:configfile=" + folder.ScreenFile(screen.width(), screen.height()).toLocal8Bit();
        const QByteArray program = folder.Program.toLocal8Bit();
        std::vector<QByteArray> args{program};
        for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
        const QByteArray config = (folder.Dir.path() + QStringLiteral("/config")).toLocal8Bit();
        const QByteArray runtime = folder.Dir.path().toLocal8Bit(); // private to this user, as the folder is
        Started = Clock::now();
        Pid = fork();
        if (Pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            setenv("QT_QPA_PLATFORM", platform.constData(), 1);
            setenv("XDG_CONFIG_HOME", config.constData(), 1);
            setenv("KURSLYN_MARK_FIRST_PAINT", "1", 1);
            setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
            if (chdir(folder.Dir.path().toLocal8Bit().constData()) != 0) _exit(126);
            std::vector<char*> argv;
            for (QByteArray& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        Out = out[0];
    }
    ~Run()
    {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
        if (Out >= 0) close(Out);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Milliseconds from the start to the first painted window; negative when it is
    // not marked within five seconds.
    double FirstPaint()
    {
        QByteArray seen;
        char buffer[256];
        while (!seen.contains("first paint")) {
            pollfd p{Out, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) return -1;
            const ssize_t n = read(Out, buffer, sizeof buffer);
            if (n <= 0) return -1;
            seen.append(buffer, n);
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - Started).count();
    }

    // CPU time of all the program's threads so far, in seconds, from the clock ticks
    // of /proc/PID/stat (utime + stime).
    double CpuSeconds() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(Pid));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // After the name: state is field 3, utime field 14 and stime field 15.
        return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    // The same in nanoseconds from the scheduler's account of every thread, finer than ticks.
    double ScheduledSeconds() const
    {
        double sum = 0;
        for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(Pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(QStringLiteral("/proc/%1/task/%2/schedstat").arg(Pid).arg(task));
            if (f.open(QIODevice::ReadOnly)) sum += f.readAll().split(' ').value(0).toDouble() / 1e9;
        }
        return sum;
    }
    // A line of /proc/PID/status in megabytes ("VmRSS", "VmHWM").
    double StatusMegabytes(const char* key) const
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(Pid));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key)) return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        return 0;
    }

private:
    pid_t Pid = -1;
    int Out = -1;
    Clock::time_point Started;
};

// Sends fixes at the rate for the time given (none at rate 0), one at a time at its moment.
void Feed(PseudoTerminal& receiver, int perSecond, double seconds, int& serial)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    if (perSecond == 0) {
        std::this_thread::sleep_until(end);
        return;
    }
    const auto step = std::chrono::microseconds(1000000 / perSecond);
    for (auto next = Clock::now(); next < end; next += step) {
        std::this_thread::sleep_until(next);
        receiver.Write(Fix(++serial), 1000);
    }
}

struct Case {
    const char* Name;
    bool Instrument;
    int PerSecond;
    QSize Screen;
};

void Measure(const ProgramFolder& folder, const Case& c, double seconds)
{
    PseudoTerminal receiver(PseudoTerminal::KeepSlaveOpen);
    QStringList arguments{QStringLiteral("--port"), receiver.SlavePath()};
    if (c.Instrument) arguments << QStringLiteral("--instrument");
    Run run(folder, c.Screen, arguments);
    // A program that does not mark its first paint is given a few seconds to start.
    if (run.FirstPaint() < 0) std::this_thread::sleep_for(std::chrono::seconds(3));
    int serial = 0;
    Feed(receiver, c.PerSecond, 3, serial); // settled: the first frames and the layer are made
    const double cpu0 = run.CpuSeconds(), sched0 = run.ScheduledSeconds();
    const auto t0 = Clock::now();
    Feed(receiver, c.PerSecond, seconds, serial);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = run.CpuSeconds() - cpu0, sched = run.ScheduledSeconds() - sched0;
    std::printf("%-44s %8.1f s/h %8.1f s/h %7.3f %% %8.1f MB %8.1f MB\n", c.Name, cpu / wall * 3600,
                sched / wall * 3600, sched / wall * 100, run.StatusMegabytes("VmRSS"), run.StatusMegabytes("VmHWM"));
}

void MeasureStart(const ProgramFolder& folder)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        Run run(folder, QSize(1920, 1080), {});
        const double ms = run.FirstPaint();
        if (ms >= 0) times.push_back(ms);
    }
    if (times.empty()) {
        std::printf("start-up: the panel was never painted\n");
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("exec to the first painted panel, settings and language files loaded: median %.0f ms, "
                "fastest %.0f ms, slowest %.0f ms (%zu starts)\n",
                times[times.size() / 2], times.front(), times.back(), times.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, QByteArray(argv[1]).toDouble()) : 20.0;
    const ProgramFolder folder(argc > 2 ? QString::fromLocal8Bit(argv[2])
                                        : QCoreApplication::applicationDirPath() + QStringLiteral("/kurslyn"));
    if (!folder.Ready) {
        std::fprintf(stderr, "the program or its files could not be copied\n");
        return 1;
    }
    if (argc <= 3) MeasureStart(folder);
    std::printf("\n%.0f s per case; CPU per hour of operation from utime+stime ticks and from the scheduler's "
                "nanoseconds, that as a share of one core; resident memory at the end and at its peak\n",
                seconds);
    std::printf("%-44s %12s %12s %9s %11s %11s\n", "", "CPU ticks", "CPU sched", "of a core", "VmRSS", "VmHWM");
    const Case cases[] = {
        {"panel, port open, no fixes", false, 0, {1920, 1080}},
        {"panel, 1 fix a second", false, 1, {1920, 1080}},
        {"panel, 10 fixes a second", false, 10, {1920, 1080}},
        {"instrument 1920x1080, 1 fix a second", true, 1, {1920, 1080}},
        {"instrument 1920x1080, 10 fixes a second", true, 10, {1920, 1080}},
        {"instrument 3840x2160, 1 fix a second", true, 1, {3840, 2160}},
        {"instrument 3840x2160, 10 fixes a second", true, 10, {3840, 2160}},
    };
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (const Case& c : cases) {
        if (!QString::fromLatin1(c.Name).contains(only)) continue;
        Measure(folder, c, seconds);
        std::fflush(stdout);
    }
    return 0;
}
