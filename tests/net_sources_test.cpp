// Network sources end to end through real loopback sockets: UDP datagrams, a TCP
// server that drops and comes back or falls silent, the failures a user meets, and the
// choice of a source in the port box, on the command line and in the settings.
#include "support/gps_feed.h"
#include "support/net_peers.h"

#include "app/startup.h"
#include "sources/comport.h"
#include "sources/receiver.h"
#include "ui/controls/memo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// One second of a network source (its reconnect waits, its silences) lasts this many
// milliseconds here. With the stale time of the settings below, a source is silent for
// 30 such seconds (0.6 s) before it says so.
constexpr int ShortSecond = 20;

QByteArray Fix(int serial, const QByteArray& knots) { return RmcSentence(serial, "A", knots, "90.0"); }

class NetSourceTest : public FormTest {
protected:
    void SetUp() override
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"),
                     "[COMPORT]\r\nNUMBER=0\r\n[BELLS]\r\nSHIPBELL=DISABLED\r\n[INSTRUMENT]\r\nSTALESECONDS=30\r\n");
        Prepare(MakeForm());
    }
    void Prepare(TForm1& f)
    {
        Errors.Messages.clear();
        ChangeChoices(f, [&](InstrumentChoices& chosen) {
            chosen.SpeedUnitFactor = 1.0;
            chosen.SpeedUnit = QStringLiteral("Knots");
        });
        f.Ports().Port().SetSecondLength(ShortSecond);
    }
    // Opened as --port opens it.
    void Open(const QString& address) { ApplyStartupOptions(*Form, Errors.Report, StartupOptions{address}); }
    void TypeAndConfirm(const QString& text)
    {
        Form->Controls().ComboBoxPorts->lineEdit()->setText(text);
        emit Form->Controls().ComboBoxPorts->lineEdit()->returnPressed();
    }
    static void Datagram(const QByteArray& bytes, quint16 port, const QHostAddress& to = QHostAddress::LocalHost)
    {
        QUdpSocket sender;
        sender.writeDatagram(bytes, to, port);
    }
    bool Shows(const QString& speed, TForm1* f = nullptr)
    {
        TForm1& form = f ? *f : *Form;
        return WaitFor([&] { return form.Controls().Label1->text() == speed; });
    }
    QString Status() const { return StatusBarOf(*Form)->currentMessage(); }
    bool StatusSays(const QString& part)
    {
        return WaitFor([&] { return Status().contains(part); });
    }
    QString NoErrors() const { return Errors.Messages.join(QLatin1Char('\n')); }
    // The age of the silence the status bar tells, in seconds; -1 when it tells none.
    int SilenceShown() const
    {
        static const QRegularExpression age(QStringLiteral("no data for (\\d+):(\\d\\d)"));
        const QRegularExpressionMatch m = age.match(Status());
        return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
    }
    // The told silence counts up while nothing arrives.
    bool SilenceCountsUp()
    {
        if (!WaitFor([&] { return SilenceShown() >= 0; })) return false;
        const int first = SilenceShown();
        return WaitFor([&] { return SilenceShown() > first; });
    }
};

TEST_F(NetSourceTest, DatagramsReachThePanelEachAsWholeLines)
{
    const quint16 port = FreeUdpPort();
    const QString address = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    Open(address);
    ASSERT_TRUE(Form->Ports().Port().Active()) << NoErrors().toStdString();
    EXPECT_EQ(Status(), QStringLiteral(" %1: listening, no data yet ").arg(address));
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]);
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), address);

    // Senders often leave out the line end: two such datagrams stay two lines.
    Datagram(Fix(1, "4.0"), port);
    Datagram(Fix(2, "5.0"), port);
    ASSERT_TRUE(Shows(QStringLiteral("5.0 Knots"))) << Form->Controls().Memo1->Line(0).toStdString();
    EXPECT_EQ(Form->Controls().Memo1->Line(0), QString::fromLatin1(Fix(1, "4.0")));
    EXPECT_EQ(Form->Controls().Memo2->Line(0), QString::fromLatin1(Fix(1, "4.0")));
    EXPECT_EQ(Form->Controls().Memo2->Line(1), QString::fromLatin1(Fix(2, "5.0")));
    EXPECT_TRUE(Form->Controls().BtnFullScreen->isEnabled());
    EXPECT_EQ(Status(), QStringLiteral(" %1: receiving ").arg(address));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << NoErrors().toStdString();

    // The stop button stops listening.
    Form->Controls().BtnStartStop->click();
    EXPECT_FALSE(Form->Ports().Port().Active());
    Datagram(Fix(3, "6.0"), port);
    FormTest::ProcessEvents(50);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("5.0 Knots"));
}

TEST_F(NetSourceTest, TwoWindowsOnOneComputerHearTheSameBroadcast)
{
    const quint16 port = FreeUdpPort();
    const QString address = QStringLiteral("udp://:%1").arg(port);
    Open(address);
    TForm1 second(Folder.Places(), Errors.Report);
    Prepare(second);
    ApplyStartupOptions(second, Errors.Report, StartupOptions{address});
    ASSERT_TRUE(Form->Ports().Port().Active()) << NoErrors().toStdString();
    ASSERT_TRUE(second.Ports().Port().Active()) << NoErrors().toStdString();

    // The loopback's broadcast address reaches every socket that shares the port.
    QUdpSocket sender;
    if (sender.writeDatagram(Fix(1, "7.0"), QHostAddress(QStringLiteral("127.255.255.255")), port) < 0)
        GTEST_SKIP() << "this computer sends no broadcast on the loopback: " << sender.errorString().toStdString();
    EXPECT_TRUE(Shows(QStringLiteral("7.0 Knots")));
    EXPECT_TRUE(Shows(QStringLiteral("7.0 Knots"), &second));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << NoErrors().toStdString();
}

TEST_F(NetSourceTest, DatagramsThatAreNotNmeaAreToldAndDropped)
{
    const quint16 port = FreeUdpPort();
    Open(QStringLiteral("udp://127.0.0.1:%1").arg(port));
    for (int i = 0; i < 3; ++i) Datagram("{\"class\":\"TPV\",\"lat\":55.4}", port);
    ASSERT_TRUE(StatusSays(QStringLiteral("3 datagram(s) that are not NMEA dropped, the last from 127.0.0.1: \"{\"class\":\"TPV\",\"lat\":55.4}\"")))
        << Status().toStdString();
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 0);
    // Told in the status bar, not in a box for each.
    EXPECT_TRUE(Errors.Messages.isEmpty()) << NoErrors().toStdString();
    // Sentences still come through.
    Datagram(Fix(1, "4.0"), port);
    EXPECT_TRUE(Shows(QStringLiteral("4.0 Knots")));
    EXPECT_TRUE(Status().contains(QStringLiteral("receiving; 3 datagram(s)"))) << Status().toStdString();
}

// A TCP server in the test; it accepts one connection at a time.
struct Server {
    QTcpServer Listener;
    QTcpSocket* Peer = nullptr;
    bool Listen(quint16 port) { return Listener.listen(QHostAddress::LocalHost, port); }
    bool Accept()
    {
        if (!WaitFor([&] { return Listener.hasPendingConnections(); })) return false;
        Peer = Listener.nextPendingConnection();
        return true;
    }
    void Send(const QByteArray& bytes)
    {
        Peer->write(bytes);
        Peer->flush();
    }
    void Drop()
    {
        Peer->close();
        Listener.close();
    }
};

TEST_F(NetSourceTest, TcpSourceReconnectsAfterTheServerDroppedAndCameBack)
{
    Open(QStringLiteral("udp://127.0.0.1:%1").arg(FreeUdpPort()));
    ASSERT_TRUE(Form->Ports().Port().Active());
    Server server;
    ASSERT_TRUE(server.Listen(0));
    const quint16 port = server.Listener.serverPort();
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    // In place of the running source: the server sees the one connection only.
    Open(address);
    ASSERT_TRUE(server.Accept());
    FormTest::ProcessEvents(50);
    EXPECT_FALSE(server.Listener.hasPendingConnections());
    ASSERT_TRUE(StatusSays(QStringLiteral(" %1: connected, no data yet ").arg(address))) << Status().toStdString();
    server.Send(Fix(1, "4.0") + "\r\n");
    ASSERT_TRUE(Shows(QStringLiteral("4.0 Knots")));
    EXPECT_EQ(Status(), QStringLiteral(" %1: connected ").arg(address));

    server.Drop();
    ASSERT_TRUE(StatusSays(QStringLiteral("reconnecting in"))) << Status().toStdString();
    // While the server is away, attempts are refused; the waits grow.
    ASSERT_TRUE(StatusSays(QStringLiteral("refused, reconnecting in 2 s"))) << Status().toStdString();
    EXPECT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]);

    ASSERT_TRUE(server.Listen(port));
    ASSERT_TRUE(server.Accept());
    server.Send(Fix(2, "5.0") + "\r\n");
    EXPECT_TRUE(Shows(QStringLiteral("5.0 Knots")));
    EXPECT_TRUE(StatusSays(QStringLiteral(" %1: connected ").arg(address)));
    // A drop of a connection that worked is no box; nor is any retry.
    EXPECT_TRUE(Errors.Messages.isEmpty()) << NoErrors().toStdString();
}

TEST_F(NetSourceTest, ALineWithoutEndFromTheServerIsBoundedAndTold)
{
    Server server;
    ASSERT_TRUE(server.Listen(0));
    Open(QStringLiteral("tcp://127.0.0.1:%1").arg(server.Listener.serverPort()));
    ASSERT_TRUE(server.Accept());
    server.Send(QByteArray(100000, 'x'));
    ASSERT_TRUE(StatusSays(QStringLiteral("a line of more than 65536 characters without an end arrived"))) << Status().toStdString();
    // The log keeps to its bound as it does for a serial port.
    EXPECT_LE(Form->Receiver().Log().Raw.Length(), TSentenceLog::RawCharacterLimit);
    server.Send("\r\n" + Fix(1, "4.0") + "\r\n");
    EXPECT_TRUE(Shows(QStringLiteral("4.0 Knots")));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << NoErrors().toStdString();
}

// A source whose first connection fails: told once in a box, then retried with the
// state in the status bar; the address to try again is kept.
TEST_F(NetSourceTest, RefusedConnectionsAreToldOnceAndRetried)
{
    const quint16 port = FreeTcpPort();
    const struct {
        QString address;
        QString message; // the start of the box's text
        QString hint;    // what the user can do
        QString status;  // the retry state in the status bar
    } cases[] = {
        {QStringLiteral("tcp://127.0.0.1:%1").arg(port), QStringLiteral("Cannot connect to tcp://127.0.0.1:%1: Connection refused").arg(port),
         QStringLiteral("Check that the server is running"), QStringLiteral("refused, reconnecting in")},
        {QStringLiteral("gpsd://127.0.0.1:%1").arg(port), QStringLiteral("gpsd is not running on 127.0.0.1:%1: Connection refused").arg(port),
         QStringLiteral("sudo systemctl start gpsd"), QStringLiteral("gpsd is not running, reconnecting in")},
    };
    for (const auto& c : cases) {
        Errors.Messages.clear();
        Open(c.address);
        ASSERT_TRUE(WaitFor([&] { return !Errors.Messages.isEmpty(); })) << c.address.toStdString();
        EXPECT_TRUE(Errors.Messages[0].startsWith(c.message)) << Errors.Messages[0].toStdString();
        EXPECT_TRUE(Errors.Messages[0].contains(c.hint)) << Errors.Messages[0].toStdString();
        // Three more attempts fail: the status bar follows them, no box does.
        EXPECT_TRUE(StatusSays(c.status + QStringLiteral(" 8 s"))) << Status().toStdString();
        EXPECT_EQ(Errors.Messages.size(), 1) << NoErrors().toStdString();
        EXPECT_TRUE(Form->Ports().Port().Active());
        EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]);
        EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), c.address);
    }
}

TEST_F(NetSourceTest, UnusableSourcesAreToldAndTheRunningOneGoesOn)
{
    const quint16 running = FreeUdpPort();
    Open(QStringLiteral("udp://127.0.0.1:%1").arg(running));
    ASSERT_TRUE(Form->Ports().Port().Active());
    // Another program holds this one without sharing it.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    const quint16 held = holder.localPort();
    const struct {
        QString typed;
        QString message;
    } cases[] = {
        {QStringLiteral("udp://127.0.0.1:%1").arg(held),
         QStringLiteral("Cannot listen for NMEA on UDP port %1 (udp://127.0.0.1:%1): ").arg(held)},
        {QStringLiteral("udp://:99999"), QStringLiteral("The address \"udp://:99999\" cannot be used: the port \"99999\" is not a number from 1 to 65535.")},
        {QStringLiteral("udp://::1:10110"), QStringLiteral("The address \"udp://::1:10110\" cannot be used: an IPv6 address is written in brackets")},
        {QStringLiteral("nmea://boat:10110"), QStringLiteral("The address \"nmea://boat:10110\" cannot be used: \"nmea://\" is no kind of source")},
    };
    for (const auto& c : cases) {
        Errors.Messages.clear();
        TypeAndConfirm(c.typed);
        ASSERT_EQ(Errors.Messages.size(), 1) << c.typed.toStdString();
        EXPECT_TRUE(Errors.Messages[0].startsWith(c.message)) << Errors.Messages[0].toStdString();
        EXPECT_EQ(Form->Ports().Port().DeviceName(), QStringLiteral("udp://127.0.0.1:%1").arg(running)) << c.typed.toStdString();
    }
    Datagram(Fix(1, "4.0"), running);
    EXPECT_TRUE(Shows(QStringLiteral("4.0 Knots")));
}

// The name of a router aboard that is still starting: told once, then asked again with
// growing waits until it is known. The name lookup is stood in for, so that the name
// becomes known without touching the computer's own names.
TEST_F(NetSourceTest, AHostNotYetKnownIsRetriedUntilItIsKnown)
{
    Server server;
    ASSERT_TRUE(server.Listen(0));
    const quint16 port = server.Listener.serverPort();
    bool known = false;
    // Unknown, ".invalid" is looked up for real and never found.
    Form->Ports().Port().SetHostLookup([&](const QString& host) { return known ? QStringLiteral("127.0.0.1") : host; });
    const QString address = QStringLiteral("tcp://no-such-host.invalid:%1").arg(port);
    Open(address);
    ASSERT_TRUE(WaitFor([&] { return !Errors.Messages.isEmpty(); }, 30000));
    EXPECT_TRUE(Errors.Messages[0].startsWith(
        QStringLiteral("Cannot connect to %1: the host \"no-such-host.invalid\" is not known").arg(address)))
        << Errors.Messages[0].toStdString();
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("give the address in figures")));
    // Asked again and again, the waits growing, the state in the status bar only.
    EXPECT_TRUE(StatusSays(QStringLiteral(" %1: the host \"no-such-host.invalid\" is not known, reconnecting in 4 s ").arg(address)))
        << Status().toStdString();
    EXPECT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]);
    EXPECT_EQ(Errors.Messages.size(), 1) << NoErrors().toStdString();

    known = true;
    ASSERT_TRUE(server.Accept()) << Status().toStdString();
    server.Send(Fix(1, "4.0") + "\r\n");
    EXPECT_TRUE(Shows(QStringLiteral("4.0 Knots")));
    EXPECT_TRUE(StatusSays(QStringLiteral(" %1: connected ").arg(address))) << Status().toStdString();
    EXPECT_EQ(Errors.Messages.size(), 1) << NoErrors().toStdString();
}

TEST_F(NetSourceTest, DatagramsThatStopAreToldWithTheAgeOfTheSilence)
{
    const quint16 port = FreeUdpPort();
    const QString address = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    Open(address);
    Datagram(Fix(1, "4.0"), port);
    ASSERT_TRUE(Shows(QStringLiteral("4.0 Knots")));
    ASSERT_TRUE(StatusSays(QStringLiteral(" %1: listening, no data for 0:3").arg(address))) << Status().toStdString();
    EXPECT_TRUE(SilenceCountsUp()) << Status().toStdString();
    // The next datagram ends the silence.
    Datagram(Fix(2, "5.0"), port);
    EXPECT_TRUE(Shows(QStringLiteral("5.0 Knots")));
    EXPECT_TRUE(StatusSays(QStringLiteral(" %1: receiving ").arg(address))) << Status().toStdString();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << NoErrors().toStdString();
}

// A server that hangs keeps its connection open and sends nothing more; another is
// started on the same address. The silence is told, the connection left, the new
// server found.
TEST_F(NetSourceTest, ASilentServerIsLeftForAFreshOneOnTheSameAddress)
{
    for (const QString& scheme : {QStringLiteral("tcp"), QStringLiteral("gpsd")}) {
        Server hung;
        ASSERT_TRUE(hung.Listen(0));
        const quint16 port = hung.Listener.serverPort();
        const QString address = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port);
        Open(address);
        ASSERT_TRUE(hung.Accept()) << scheme.toStdString();
        hung.Send(Fix(1, "4.0") + "\r\n");
        ASSERT_TRUE(Shows(QStringLiteral("4.0 Knots"))) << scheme.toStdString();
        hung.Listener.close(); // the connection stays open

        Server fresh;
        ASSERT_TRUE(fresh.Listen(port));
        EXPECT_TRUE(StatusSays(QStringLiteral(" %1: connected, no data for 0:3").arg(address))) << Status().toStdString();
        EXPECT_TRUE(SilenceCountsUp()) << Status().toStdString();
        EXPECT_TRUE(WaitFor([&] { return hung.Peer->state() == QAbstractSocket::UnconnectedState; })) << Status().toStdString();
        ASSERT_TRUE(fresh.Accept()) << Status().toStdString();
        fresh.Send(Fix(2, "5.0") + "\r\n");
        EXPECT_TRUE(Shows(QStringLiteral("5.0 Knots"))) << scheme.toStdString();
        EXPECT_TRUE(StatusSays(QStringLiteral(" %1: connected ").arg(address))) << Status().toStdString();
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << NoErrors().toStdString();
}

TEST_F(NetSourceTest, FixedEntriesOpenTheirSourcesAndTheChoiceIsRestored)
{
    const struct {
        QString entry;
        QString address;
    } cases[] = {
        {QStringLiteral("UDP port 10110"), QStringLiteral("udp://:10110")},
        {QStringLiteral("gpsd on this computer"), QStringLiteral("gpsd://localhost:2947")},
    };
    for (const auto& c : cases) {
        QComboBox* box = Form->Controls().ComboBoxPorts;
        const int index = box->findText(c.entry);
        ASSERT_GE(index, 0) << c.entry.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        EXPECT_EQ(Form->Ports().Port().DeviceName(), c.address);
        EXPECT_TRUE(Form->Ports().Port().Active()) << NoErrors().toStdString();
        EXPECT_EQ(IniReadString(Folder.Path(QStringLiteral("Kurslyn.ini")), QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), QString()), c.address);
        EXPECT_EQ(box->currentText(), c.entry);
        EXPECT_FALSE(Form->Controls().ComboBoxBaud->isEnabled()) << "a network source has no rate";

        // The next start opens it again and shows its entry.
        Form.reset();
        Prepare(MakeForm());
        EXPECT_EQ(Form->Ports().Port().DeviceName(), c.address);
        EXPECT_TRUE(Form->Ports().Port().Active());
        EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), c.entry);
        EXPECT_TRUE(Status().startsWith(QLatin1Char(' ') + c.address + QStringLiteral(": "))) << Status().toStdString();
    }
}

TEST_F(NetSourceTest, TypedAddressIsOpenedWrittenItsOneWayAndStored)
{
    const quint16 port = FreeUdpPort();
    TypeAndConfirm(QStringLiteral(" UDP://127.0.0.1:%1/ ").arg(port));
    const QString address = QStringLiteral("udp://127.0.0.1:%1").arg(port);
    ASSERT_TRUE(Form->Ports().Port().Active()) << NoErrors().toStdString();
    EXPECT_EQ(Form->Ports().Port().DeviceName(), address);
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), address);
    EXPECT_EQ(IniReadString(Folder.Path(QStringLiteral("Kurslyn.ini")), QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), QString()), address);
    Datagram(Fix(1, "4.0"), port);
    EXPECT_TRUE(Shows(QStringLiteral("4.0 Knots")));
}

} // namespace
