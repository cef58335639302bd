// The program's command line answers as Linux programs do.
#include "support/gps_receiver.h"
#include "support/test_support.h"

#include "app/startup.h"
#include "sources/comport.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>

#include <string>
#include <vector>

namespace {

// The result of one run of the program. A code of -1 means that the run gave no answer at all: the
// process did not start or did not end in time.
struct Outcome {
    int code;
    QString out, err;
};

// Runs the built program in a process of its own, so that its exit code and its two output streams
// are seen as a shell sees them. waitForFinished also returns false when the program cannot be
// started, so a missing binary ends in -1 too and fails every comparison with 0 or 2.
Outcome Kurslyn(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KURSLYN_BINARY_DIR "/kurslyn"), args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        // Waits for the killed process to be gone before QProcess is destroyed.
        p.waitForFinished();
        return {-1, {}, {}};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Asked-for text goes to the standard output with code 0; wrong use gives code 2 and its message
// on the error stream.
TEST(CommandLine, HelpVersionAndUnknownOptions)
{
    const Outcome help = Kurslyn({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: kurslyn"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--port PORT")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("for this run only: choose it in the port list to open it at every start")));
    for (const char* kind : {"udp://[ADDRESS]:PORT", "tcp://HOST:PORT", "gpsd://[HOST][:PORT]"})
        EXPECT_TRUE(help.out.contains(QLatin1String(kind))) << kind;

    const Outcome version = Kurslyn({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    // Compared as a whole, so an added line or a missing newline fails here.
    EXPECT_EQ(version.out, QStringLiteral("kurslyn " KURSLYN_VERSION "\n"));

    const Outcome unknown = Kurslyn({QStringLiteral("--frobnicate")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("unrecognized option '--frobnicate'")));
    EXPECT_TRUE(unknown.out.isEmpty());

    // The option stands last, with no word after it to take as the port.
    const Outcome missing = Kurslyn({QStringLiteral("--port")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("requires an argument")));
}

// The build folder holds a writable Kurslyn.ini: a portable program, files beside it.
TEST(CommandLine, HelpNamesTheInstrumentOptionAndThePlacesOfTheFiles)
{
    const Outcome help = Kurslyn({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--instrument")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("portable")));
    // Folder and file name are joined before the search, so the help must show the full path, not
    // the two parts in different places.
    for (const char* file : {"/Kurslyn.ini", "/Kurslyn-languages.txt"})
        EXPECT_TRUE(help.out.contains(QStringLiteral(KURSLYN_BINARY_DIR) + QLatin1String(file))) << file << "\n" << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("Kurslyn-for-Windows-README.pdf in the current folder")));
}

// ---- --instrument: the window made and started as main() does it ----------------------

class InstrumentStart : public FormTest {
protected:
    // The command line parsed and applied to a shown window.
    TForm1& StartWith(std::vector<std::string> args)
    {
        // The pointers lead into the strings of args, taken by value: writable, and alive until
        // the parsing is over.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // -1 is the answer for a command line that leads on to a window.
        EXPECT_EQ(ParseCommandLine(int(argv.size()), argv.data(), Options), -1);
        TForm1& f = MakeForm();
        f.show();
        ApplyStartupOptions(f, Errors.Report, Options);
        ProcessEvents();
        return f;
    }
    // Closes the port while the pseudo-terminal still exists: Receiver is a member and goes only
    // after TearDown. Form is tested first because a test can end before it makes one.
    void TearDown() override
    {
        if (Form && Form->Ports().Port().Active()) Form->Ports().Port().SetActive(false);
        FormTest::TearDown();
    }
    StartupOptions Options;
    GpsReceiver Receiver;
};

// The whole way in and out: the option opens the port and covers the primary screen, a sentence
// leaves the instrument showing, and a key brings the panel back.
TEST_F(InstrumentStart, StartsOnTheInstrumentWithThePortOpenAndAKeyLeavesIt)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    TForm1& f = StartWith({"kurslyn", "--instrument", "--port", Receiver.SlavePath().toStdString()});
    EXPECT_TRUE(Options.Instrument);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ASSERT_TRUE(f.Instrument().Showing());
    EXPECT_TRUE(f.Ports().Port().Active());
    EXPECT_EQ(f.geometry(), QGuiApplication::primaryScreen()->geometry());
    // A fix is drawn at once.
    ASSERT_TRUE(Receiver.Deliver(f, RmcSentence(1, "A", "6.5", "45.0")));
    EXPECT_TRUE(f.Instrument().Showing());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so both events can live on the stack
    // and the result can be checked on the next line.
    QCoreApplication::sendEvent(&f, &press);
    QCoreApplication::sendEvent(&f, &release);
    EXPECT_FALSE(f.Instrument().Showing());
}

// Without an open port the option must not cover the screen: one message is reported and the panel
// stays visible.
TEST_F(InstrumentStart, WithoutAPortThatOpensThePanelStaysAndSaysWhy)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    TForm1& f = StartWith({"kurslyn", "--instrument"});
    EXPECT_FALSE(f.Instrument().Showing());
    EXPECT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(f.Controls().Panel1->isVisible());
}

// The counterpart of the first test: the port is opened just the same, so only --instrument
// decides which view comes first.
TEST_F(InstrumentStart, WithoutTheOptionThePanelComesFirst)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    TForm1& f = StartWith({"kurslyn", "--port", Receiver.SlavePath().toStdString()});
    EXPECT_FALSE(Options.Instrument);
    EXPECT_FALSE(f.Instrument().Showing());
    EXPECT_TRUE(f.Ports().Port().Active());
}

} // namespace
