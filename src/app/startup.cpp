#include "app/startup.h"

#include "ui/window/form1.h"
#include "ui/ports/port_control.h"
#include "core/basis.h"
#include "platform/error_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

#include <malloc.h>

namespace {
const char* const Usage =
    "Usage: kurslyn [OPTION]...\n"
    "Show speed, course and position from a GPS receiver on a serial port or\n"
    "from the network, on a control panel and on a full-screen instrument.\n"
    "\n"
    "  --port PORT   open PORT and add it to the port list: a serial port's name or path\n"
    "                (for example a pseudo-terminal), or a network source:\n"
    "                  udp://[ADDRESS]:PORT  listen for NMEA datagrams (udp://:10110)\n"
    "                  tcp://HOST:PORT       connect to an NMEA server\n"
    "                  gpsd://[HOST][:PORT]  ask gpsd (default localhost:2947)\n"
    "                for this run only: choose it in the port list to open it at every start\n"
    "  --instrument  start on the full-screen instrument (for a dedicated display)\n"
    "  -h, --help    display this help and exit\n"
    "  -V, --version output version information and exit\n"
    "\n";

// The places a program in that folder would use, from what lies around it now.
FilePlaces PlacesOfProgramIn(const QString& programFolder) { return DecideFilePlaces(GatherFilePlaceFacts(programFolder)); }
}

int ParseCommandLine(int argc, char* argv[], StartupOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            std::fputs(Usage, stdout);
            std::fputs(DescribeFilePlaces(PlacesOfProgramIn(AppFolder())).toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (!std::strcmp(a, "--version") || !std::strcmp(a, "-V")) {
            std::printf("kurslyn %s\n", KURSLYN_VERSION);
            return 0;
        }
        if (!std::strcmp(a, "--port")) {
            if (i + 1 >= argc) {
                std::fputs("kurslyn: option '--port' requires an argument\n"
                           "Try 'kurslyn --help' for more information.\n", stderr);
                return 2;
            }
            options.Port = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (!std::strcmp(a, "--instrument")) {
            options.Instrument = true;
            continue;
        }
        if (!std::strncmp(a, "--port=", 7)) {
            options.Port = QString::fromLocal8Bit(a + 7);
            continue;
        }
        // Qt's own options (-platform, -display ...) are left to QApplication.
        if (a[0] == '-' && a[1] == '-') {
            std::fprintf(stderr, "kurslyn: unrecognized option '%s'\n"
                                 "Try 'kurslyn --help' for more information.\n", a);
            return 2;
        }
    }
    return -1;
}

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kurslyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KURSLYN_VERSION));
}

// Large pictures come and go while the program runs for days: the kept layer of a
// new window size, glyph pictures. By default the allocator raises its thresholds
// after each large block it gives back, and then keeps megabytes of freed memory for
// a next use that may never come; with fixed thresholds it gives them back at once.
void KeepMemoryLean()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
}

FilePlaces SettleFilePlaces(const QString& programFolder)
{
    const FilePlaces places = PlacesOfProgramIn(programFolder);
    // A settings file that cannot be made is told by the panel, as a missing one is.
    PrepareUserSettings(places);
    return places;
}

namespace {
// Marks the end of the first paint: the paint event has been handled, and with it the
// painting of the whole window, when the events queued during it are.
class FirstPaintMark : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::fputs("first paint\n", stdout);
                std::fflush(stdout);
                deleteLater();
            });
        }
        return false;
    }
};
} // namespace

void MarkFirstPaintWhenAsked(QWidget& window)
{
    if (qEnvironmentVariableIsSet("KURSLYN_MARK_FIRST_PAINT")) window.installEventFilter(new FirstPaintMark(&window));
}

void ApplyStartupOptions(TForm1& form, ErrorReport& errors, const StartupOptions& options)
{
    // Opened as a chosen port is; a path the system does not list joins the port list.
    // A path that cannot be opened leaves a restored port running.
    if (!options.Port.isEmpty()) errors.RunGuarded([&] { form.Ports().Open(options.Port); });
    // As the instrument button does: on the port open now, or opening the chosen one.
    if (options.Instrument) errors.RunGuarded([&] { form.SwitchMode(); });
}
