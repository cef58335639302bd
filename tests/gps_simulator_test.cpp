// The simulated receiver: what it writes into its pseudo-terminal, read through
// our serial port, and the window working on it.
#include "support/gps_feed.h"

#include "app/startup.h"
#include "platform/comport.h"
#include "platform/memo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSet>

#include <cmath>

#include <functional>

namespace {

const QString Simulator = QStringLiteral(KURSLYN_BINARY_DIR "/gps_simulator");

// Runs the simulator and reads the path it prints first.
class SimulatorRun {
public:
    explicit SimulatorRun(const QStringList& args)
    {
        Process.start(Simulator, args);
        if (!Process.waitForStarted(10000)) return;
        QElapsedTimer clock;
        clock.start();
        while (!Process.canReadLine() && clock.elapsed() < 10000) Process.waitForReadyRead(100);
        Path = QString::fromLocal8Bit(Process.readLine()).trimmed();
    }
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
    TComPort port;
    QString text;
    port.OnRxChar = [&] { text += port.ReadAnsiString(); };
    port.SetDeviceName(path);
    port.SetActive(true);
    QElapsedTimer clock;
    clock.start();
    while (!enough(text) && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return text;
}

bool ChecksumRight(const QString& line)
{
    const int star = line.indexOf(QLatin1Char('*'));
    if (!line.startsWith(QLatin1Char('$')) || star < 0 || star != line.size() - 3) return false;
    int sum = 0;
    for (int i = 1; i < star; ++i) sum ^= line[i].unicode();
    bool ok = false;
    return line.mid(star + 1).toInt(&ok, 16) == sum && ok;
}

double Seconds(const QString& hhmmss)
{
    return hhmmss.left(2).toInt() * 3600 + hhmmss.mid(2, 2).toInt() * 60 + hhmmss.mid(4).toDouble();
}

TEST(GpsSimulator, PassageOfTenMinutesIsAPlausibleReceiver)
{
    SimulatorRun sim({QStringLiteral("--speed"), QStringLiteral("300")});
    ASSERT_TRUE(sim.Path.startsWith(QStringLiteral("/dev/"))) << sim.Path.toStdString();
    // One passage and a bit: 610 fixes.
    const QString text = Receive(sim.Path, [](const QString& t) { return t.count(QStringLiteral("$GPRMC")) >= 611; });
    const int first = text.indexOf(QLatin1Char('$'));
    ASSERT_GE(first, 0);
    const QString stream = text.mid(first, text.lastIndexOf(QStringLiteral("\r\n")) + 2 - first);
    // Every line ends with CR LF and no CR or LF stands alone.
    EXPECT_EQ(stream.count(QLatin1Char('\n')), stream.count(QStringLiteral("\r\n")));
    EXPECT_EQ(stream.count(QLatin1Char('\r')), stream.count(QStringLiteral("\r\n")));
    QStringList lines = stream.split(QStringLiteral("\r\n"));
    lines.removeLast();

    int rmc = 0, voidFixes = 0, stopped = 0, gga = 0, gsa = 0, gsv = 0;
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
        if (lastTime >= 0 && std::fmod(t - lastTime + 86400, 86400) != 1) timeSteps = false;
        lastTime = t;
        if (f[2] == QLatin1String("V")) {
            ++voidFixes;
            EXPECT_TRUE(f[7].isEmpty() && f[3].isEmpty()) << l.toStdString();
            continue;
        }
        ASSERT_EQ(f[2], QStringLiteral("A")) << l.toStdString();
        EXPECT_EQ(f[3].indexOf(QLatin1Char('.')), 4) << l.toStdString();
        EXPECT_EQ(f[5].indexOf(QLatin1Char('.')), 5) << l.toStdString();
        const double knots = f[7].toDouble();
        fastest = qMax(fastest, knots);
        if (knots < 0.05) ++stopped;
        if (knots > 1) sectors.insert(static_cast<int>(f[8].toDouble() / 45.0));
    }
    EXPECT_GE(rmc, 600);
    EXPECT_TRUE(timeSteps) << "fix times do not advance by one second";
    EXPECT_GE(voidFixes, 10);
    EXPECT_GE(stopped, 30);
    EXPECT_GT(fastest, 5.0);
    EXPECT_LT(fastest, 12.0);
    EXPECT_GE(sectors.size(), 3);
    EXPECT_GE(gga, rmc - 1);
    EXPECT_GE(gsa, rmc - 1);
    EXPECT_GE(gsv, 2 * (rmc / 5) - 2);
}

TEST(GpsSimulator, ReplaysALogWithCrLfAndWithoutItsHeader)
{
    TempAppFolder folder;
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
    const QString text = Receive(sim.Path, [&](const QString& t) { return t.size() >= expected.size(); });
    EXPECT_EQ(text, expected);
}

TEST(GpsSimulator, KeepsGoingWhenNobodyReadsAndStopsOnRequest)
{
    SimulatorRun sim({QStringLiteral("--speed"), QStringLiteral("2000")});
    ASSERT_FALSE(sim.Path.isEmpty());
    // Far more than the terminal holds is written meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(sim.Process.state(), QProcess::Running);
    sim.Process.terminate();
    ASSERT_TRUE(sim.Process.waitForFinished(10000)) << "the simulator hangs";
    EXPECT_EQ(sim.Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.Process.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(sim.Process.readAllStandardError()).contains(QStringLiteral("dropped")));
}

TEST(GpsSimulator, RejectsBadArguments)
{
    for (const QStringList& args : {QStringList{QStringLiteral("--speed"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--speed"), QStringLiteral("fast")},
                                    QStringList{QStringLiteral("--frobnicate")},
                                    QStringList{QStringLiteral("/no/such/file.log")}}) {
        QProcess p;
        p.start(Simulator, args);
        ASSERT_TRUE(p.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << "no terminal path for " << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().startsWith("gps_simulator: ")) << args.join(' ').toStdString();
    }
}

using SimulatedWindowTest = FormTest;

TEST_F(SimulatedWindowTest, WindowStartedOnTheSimulatorShowsItsFixes)
{
    SimulatorRun sim({QStringLiteral("--speed"), QStringLiteral("20")});
    ASSERT_FALSE(sim.Path.isEmpty());
    MakeForm();
    Errors.Messages.clear();
    Form->SpeedUnitFactorReal = 1.0;
    Form->SpeedUnitStr = QStringLiteral("Knots");
    StartupOptions options;
    options.Port = sim.Path;
    ApplyStartupOptions(*Form, options);
    ASSERT_TRUE(Form->ComPort->Active()) << Errors.Messages.join('\n').toStdString();
    QElapsedTimer clock;
    clock.start();
    while (Form->Memo2->LineCount() < 5 && clock.elapsed() < 30000) ProcessEvents(20);
    EXPECT_GE(Form->Memo2->LineCount(), 5);
    EXPECT_TRUE(Form->Label1->text().endsWith(QStringLiteral(" Knots"))) << Form->Label1->text().toStdString();
    EXPECT_TRUE(Form->Label3->text().startsWith(QStringLiteral("A*"))) << Form->Label3->text().toStdString();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

} // namespace
