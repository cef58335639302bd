// A real gpsd, fed by gpsfake with a recorded receiver log, read by two windows at
// once: both show the log's fixes, as two displays aboard share one receiver.
#include "support/net_peers.h"
#include "support/test_support.h"

#include "app/startup.h"
#include "sources/comport.h"
#include "ui/controls/memo.h"

#include <QFile>
#include <QLabel>
#include <QSet>
#include <QStatusBar>
#include <QTcpSocket>

namespace {

const QString Log = QStringLiteral("bt451.log");

// The log's RMC lines with a valid fix, read here without the program's decoder.
QSet<QString> ValidRmcLines(const QString& path)
{
    QSet<QString> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw.trimmed());
        const QStringList fields = line.split(QLatin1Char(','));
        if (line.startsWith(QStringLiteral("$GPRMC,")) && fields.size() > 7 && fields[2] == QLatin1String("A")) lines << line;
    }
    return lines;
}

// The newest line of the window's filtered log that is one of the given lines.
QString NewestOf(const TForm1& f, const QSet<QString>& lines)
{
    for (int i = f.Controls().Memo2->LineCount() - 1; i >= 0; --i)
        if (lines.contains(f.Controls().Memo2->Line(i))) return f.Controls().Memo2->Line(i);
    return QString();
}

// The speed an RMC line gives, in knots with one decimal, as the panel shows it.
QString SpeedShown(const QString& line)
{
    return QString::number(line.split(QLatin1Char(','))[7].toDouble(), 'f', 1) + QStringLiteral(" Knots");
}

bool Answers(quint16 port)
{
    return WaitFor([port] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }, 20000);
}

class GpsdSourceTest : public FormTest {};

TEST_F(GpsdSourceTest, TwoWindowsThroughOneGpsdBothShowTheReceiversFix)
{
    if (!GpsdFake::Missing().isEmpty()) GTEST_SKIP() << GpsdFake::Missing().toStdString();
    const QSet<QString> valid = ValidRmcLines(RecordedLogFolder() + QLatin1Char('/') + Log);
    ASSERT_GT(valid.size(), 5);
    GpsdFake gpsd;
    ASSERT_TRUE(gpsd.Start(RecordedLogFolder() + QLatin1Char('/') + Log, 0.01)) << gpsd.Error().toStdString();
    ASSERT_TRUE(Answers(gpsd.Port())) << "gpsd does not answer on port " << gpsd.Port();

    Folder.Write(QStringLiteral("Kurslyn.ini"), "[COMPORT]\r\nNUMBER=0\r\n[BELLS]\r\nSHIPBELL=DISABLED\r\n");
    const QString address = QStringLiteral("gpsd://127.0.0.1:%1").arg(gpsd.Port());
    TForm1 windows[2] = {TForm1(Folder.Places(), Errors.Report), TForm1(Folder.Places(), Errors.Report)};
    for (TForm1& w : windows) {
        ChangeChoices(w, [&](InstrumentChoices& chosen) {
            chosen.SpeedUnitFactor = 1.0;
            chosen.SpeedUnit = QStringLiteral("Knots");
        });
        ApplyStartupOptions(w, Errors.Report, StartupOptions{address});
        ASSERT_TRUE(w.Ports().Port().Active()) << Errors.Messages.join('\n').toStdString();
    }
    for (const TForm1& w : windows) {
        ASSERT_TRUE(WaitFor([&] { return !NewestOf(w, valid).isEmpty(); }, 20000)) << StatusBarOf(w)->currentMessage().toStdString();
        // gpsd's own replies never reach the logs.
        for (int i = 0; i < w.Controls().Memo1->LineCount(); ++i) EXPECT_FALSE(w.Controls().Memo1->Line(i).startsWith(QLatin1Char('{')));
        EXPECT_EQ(w.Controls().Label1->text(), SpeedShown(NewestOf(w, valid))) << NewestOf(w, valid).toStdString();
        EXPECT_EQ(StatusBarOf(w)->currentMessage(), QStringLiteral(" %1: connected ").arg(address));
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

} // namespace
