// The panel's place on the desktop under a real X server with a window manager:
// going to the instrument and back, again and again, leaves its frame where it was.
// The test starts its own Xvfb (on a display number the server picks itself) and
// openbox before the application object is made, and stops both when it ends.
#include "support/test_support.h"

#include "app/startup.h"
#include "sources/comport.h"
#include "support/gps_receiver.h"
#include "support/instrument_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Failures name the rectangles.
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// A program run as a child; it dies with the test program, however that ends.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // keepFd stays open in the child (for Xvfb's -displayfd); everything else is closed.
    bool Start(const std::vector<std::string>& argv, int keepFd = -1)
    {
        const pid_t parent = getpid();
        Pid = fork();
        if (Pid < 0) return false;
        if (Pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO), dup2(null, STDOUT_FILENO), dup2(null, STDERR_FILENO);
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != keepFd) close(fd);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        return true;
    }
    void Stop()
    {
        if (Pid <= 0) return;
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
    bool Running()
    {
        if (Pid > 0 && waitpid(Pid, nullptr, WNOHANG) != 0) Pid = -1; // ended (and reaped)
        return Pid > 0;
    }

private:
    pid_t Pid = -1;
};

bool Installed(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Xvfb and openbox for the whole test program; what is missing skips the test, what
// did not start fails it.
struct XSession {
    Child Server, WindowManager;
    std::string Missing, Failed;

    XSession()
    {
        if (!Installed("Xvfb") || !Installed("openbox")) {
            Missing = "Xvfb or openbox is not installed (./setup.sh test installs both)";
            return;
        }
        const int display = StartServer();
        if (display < 0) {
            Failed = "Xvfb did not start";
            return;
        }
        const std::string name = ":" + std::to_string(display);
        setenv("DISPLAY", name.c_str(), 1);
        if (!StartWindowManager()) {
            Failed = "openbox did not start";
            return;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    // The server picks a free display and writes its number when it accepts clients.
    int StartServer()
    {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        Server.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                     fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char ch = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (number.empty() || !Server.Running()) return -1;
        return std::atoi(number.c_str());
    }

    // openbox runs its start-up command once it manages the screen; until then a new
    // window would be mapped without a frame.
    bool StartWindowManager()
    {
        char folder[] = "/tmp/kurslyn-wm-XXXXXX";
        if (!mkdtemp(folder)) return false;
        const std::string ready = std::string(folder) + "/ready";
        WindowManager.Start({"openbox", "--sm-disable", "--startup", "touch " + ready});
        bool started = false;
        for (int i = 0; i < 500 && !started && WindowManager.Running(); ++i) {
            started = access(ready.c_str(), F_OK) == 0;
            if (!started) usleep(20000);
        }
        unlink(ready.c_str());
        rmdir(folder);
        return started;
    }
};

XSession& Session()
{
    static XSession session;
    return session;
}
// Before main makes the application object, which connects to the display.
const bool SessionStarted = (Session(), true);

class WindowGeometryTest : public FormTest {
protected:
    void SetUp() override
    {
        if (!Session().Missing.empty()) GTEST_SKIP() << Session().Missing;
        ASSERT_TRUE(Session().Failed.empty()) << Session().Failed;
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=6\r\n");
        MakeForm();
        Form->Ports().Port().SetDeviceName(Receiver.SlavePath());
        Form->move(120, 90);
        Form->resize(PanelWidth, PanelHeight);
        Form->show();
        ASSERT_TRUE(Settle([&] { return Framed(); })) << "the window manager did not put a frame round the panel";
        Errors.Messages.clear();
    }
    void TearDown() override
    {
        if (Form && Form->Ports().Port().Active()) Form->Ports().Port().SetActive(false);
        FormTest::TearDown();
    }

    // The outer frame as the window system reports it now.
    QRect Frame() const { return Form->windowHandle()->frameGeometry(); }
    bool Framed() const { return Frame() != Form->geometry(); }
    bool CoversScreen() const { return Form->geometry() == QGuiApplication::primaryScreen()->geometry(); }

    // Lets the window manager work until the window is in the state wanted and its frame
    // has kept its place for a few rounds of events; false when that does not come.
    template <class Wanted>
    bool Settle(Wanted wanted)
    {
        QElapsedTimer t;
        t.start();
        QRect last;
        int quiet = 0;
        while (t.elapsed() < 10000) {
            ProcessEvents(25);
            const QRect now = Frame();
            quiet = (now == last && wanted()) ? quiet + 1 : 0;
            last = now;
            if (quiet >= 8) return true;
        }
        return false;
    }
    GpsReceiver Receiver;
};

TEST_F(WindowGeometryTest, RoundTripsToTheInstrumentLeaveThePanelsFrameInPlace)
{
    const QRect start = Frame();
    const QRect client = Form->geometry();
    for (int trip = 1; trip <= 8; ++trip) {
        Form->SwitchMode();
        ASSERT_TRUE(Settle([&] { return CoversScreen() && !Framed(); }))
            << "trip " << trip << ": the instrument does not cover the screen without a border";
        TapKey(Form.get(), Qt::Key_Space);
        ASSERT_TRUE(Settle([&] { return Framed(); })) << "trip " << trip << ": the panel has no frame again";
        ASSERT_FALSE(Form->Instrument().Showing());
        EXPECT_EQ(Frame(), start) << "trip " << trip;
        EXPECT_EQ(Form->geometry(), client) << "trip " << trip;
        if (HasFailure()) break;
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

// The title as the window manager reads it from the window (_NET_WM_NAME).
QString TitleSeenByTheWindowManager(const QWidget& window)
{
    const QString command = QStringLiteral("xprop -id %1 _NET_WM_NAME").arg(window.winId());
    FILE* out = popen(command.toLocal8Bit().constData(), "r");
    if (!out) return QString();
    QByteArray text;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, qsizetype(n));
    pclose(out);
    // _NET_WM_NAME(UTF8_STRING) = "title"
    const qsizetype open = text.indexOf('"');
    return QString::fromUtf8(text.mid(open + 1, text.lastIndexOf('"') - open - 1));
}

TEST_F(WindowGeometryTest, TheTitleNamesTheProgramOnce)
{
    if (!Installed("xprop")) GTEST_SKIP() << "xprop is not installed (./setup.sh test installs it)";
    NameApplication();
    // The title is handed to the window system again, as when the language changes.
    const QString caption = Form->windowTitle();
    Form->setWindowTitle(QString());
    Form->setWindowTitle(caption);
    ProcessEvents(50);
    const QString title = TitleSeenByTheWindowManager(*Form);
    EXPECT_EQ(title.toStdString(), Form->windowTitle().toStdString());
}

} // namespace
