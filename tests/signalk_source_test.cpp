// A real Signal K server, fed NMEA 0183 by the test, read through signalk:// by the
// program's port and receiver: speed, course, position and heading arrive as the
// server passes them on; when the server stops the watchdog marks the data stale, and
// when it is back the values come again on a new connection. The server's own NMEA 0183
// stream on TCP (VTG and GLL, no RMC) gives the same fix through tcp://.
#include "support/net_peers.h"
#include "support/signalk_server.h"

#include "core/basis.h"
#include "core/nmea.h"
#include "platform/error_report.h"
#include "sources/comport.h"
#include "sources/receiver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// One second of the link (its reconnect waits, its silences) lasts this long here.
constexpr int ShortSecond = 100;
// The watchdog's stale time, and with it the age past which the link drops a value.
constexpr int StaleSeconds = 3;
constexpr int ServerWait = 40000;

// The boat the feeder reports: 6.4 knots on 84.4 degrees at 48 07.038 N, 11 31.000 E, heading 81.5 true.
const QByteArrayList Boat{
    NmeaSentence("GPRMC,123519,A,4807.038,N,01131.000,E,6.4,084.4,230394,003.1,W,A"),
    NmeaSentence("HEHDT,81.5,T"),
};
// The same boat from a receiver that sends no RMC.
const QByteArrayList BoatWithoutRmc{
    NmeaSentence("GPVTG,084.4,T,,M,6.4,N,11.853,K,A"), // the server reads the speed in km/h
    NmeaSentence("GPGLL,4807.038,N,01131.000,E,123519,A,A"),
};

class SignalKSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SignalKServer::Missing().isEmpty()) GTEST_SKIP() << SignalKServer::Missing().toStdString();
        Clock.start();
        Port.SetSecondLength(ShortSecond);
        Port.SetStaleSeconds(StaleSeconds);
        Receiver.SetStaleSeconds(StaleSeconds);
        QObject::connect(&Receiver, &TReceiver::Received, [this](const QString& text, const QList<TRmcFix>& taken) {
            Raw += text;
            for (const TRmcFix& fix : taken)
                if (fix.Valid()) Fixes << fix;
        });
        // The feeder sends the boat's sentences four times a second while the server runs.
        QObject::connect(&Feeder, &QTimer::timeout, [this] {
            if (Server.Running()) Server.Feed(Sentences);
        });
        Feeder.start(250);
    }
    qint64 Now() const { return Clock.elapsed(); }
    bool FixArrives()
    {
        Fixes.clear();
        return WaitFor([this] { return !Fixes.isEmpty(); }, ServerWait);
    }
    std::string Told() const
    {
        return (Port.SourceState() + QLatin1Char('\n') + Errors.join(QLatin1Char('\n')) + QLatin1Char('\n') + Server.Output()).toStdString();
    }

    QElapsedTimer Clock;
    ErrorReport Report;
    TComPort Port{Report};
    TReceiver Receiver{Port, [this] { return Now(); }};
    SignalKServer Server;
    QTimer Feeder;
    QByteArrayList Sentences = Boat;
    QString Raw;
    QList<TRmcFix> Fixes;
    QStringList Errors;
};

TEST_F(SignalKSourceTest, TheServersValuesArriveAsSentencesAndGoStaleWhenItStops)
{
    ASSERT_TRUE(Server.Start(ServerWait)) << Server.Error().toStdString();
    QObject::connect(&Port, &TComPort::Failed, [this](const QString& m) { Errors << m; });
    Port.SetDeviceName(Server.Address());
    Port.SetActive(true);
    Receiver.HearPortState();

    ASSERT_TRUE(FixArrives()) << Told();
    // The fix as the server converted it to SI units and the link back.
    ASSERT_TRUE(WaitFor([this] { return Fixes.last().Latitude == QLatin1String("4807.038000") && Fixes.last().Speed; }, ServerWait))
        << Raw.right(400).toStdString();
    const TRmcFix& fix = Fixes.last();
    EXPECT_EQ(fix.NorthSouth, QStringLiteral("N"));
    EXPECT_EQ(fix.Longitude, QStringLiteral("01131.000000"));
    EXPECT_EQ(fix.EastWest, QStringLiteral("E"));
    EXPECT_NEAR(*fix.Speed, 6.4, 0.0005);
    ASSERT_TRUE(fix.Course.has_value());
    EXPECT_NEAR(*fix.Course, 84.4, 0.005);
    // The heading is in the raw log as the link made it.
    EXPECT_TRUE(WaitFor([this] { return Raw.contains(QString::fromLatin1(NmeaSentence("INHDT,81.50,T"))); }, ServerWait))
        << Raw.right(400).toStdString();
    // The time may come in a later delta than the position and the speed.
    EXPECT_TRUE(WaitFor([this] { return Raw.contains(QStringLiteral("$INRMC,123519.00,A,")); }, ServerWait))
        << Raw.right(400).toStdString();
    // The heading is merged into the fix.
    Fixes.clear();
    ASSERT_TRUE(WaitFor([this] { return !Fixes.isEmpty() && Fixes.last().Heading; }, ServerWait)) << Raw.right(400).toStdString();
    EXPECT_NEAR(*Fixes.last().Heading, 81.5, 0.005);
    EXPECT_FALSE(Receiver.Watchdog().Stale(Now()));
    EXPECT_EQ(Port.SourceState(), QStringLiteral("connected")) << Told();

    // The server stops: within the stale time the data is stale, and the link waits to reconnect.
    Server.Stop();
    const qint64 stopped = Now();
    ASSERT_TRUE(WaitFor([this] { return Receiver.Watchdog().Stale(Now()); }, ServerWait)) << Told();
    EXPECT_LE(Receiver.Watchdog().Age(Now()), Now() - stopped + StaleSeconds * 1000);
    EXPECT_TRUE(WaitFor([this] { return Port.SourceState().contains(QStringLiteral("reconnecting in")); })) << Told();
    EXPECT_TRUE(Port.Active());

    // It is back on the same port: the link finds it, and the values come again.
    ASSERT_TRUE(Server.Start(ServerWait)) << Server.Error().toStdString();
    ASSERT_TRUE(FixArrives()) << Told();
    EXPECT_TRUE(WaitFor([this] { return !Receiver.Watchdog().Stale(Now()); })) << Told();
    EXPECT_TRUE(WaitFor([this] { return Port.SourceState() == QStringLiteral("connected"); })) << Told();
    // Told once, in a box, only when a first attempt fails; this one did not.
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
}

// Speed, course and position of the boat, whichever way they came.
void ExpectTheBoat(const TRmcFix& fix)
{
    ASSERT_TRUE(fix.Speed.has_value());
    EXPECT_NEAR(*fix.Speed, 6.4, 0.0005);
    ASSERT_TRUE(fix.Course.has_value());
    EXPECT_NEAR(*fix.Course, 84.4, 0.005);
    EXPECT_NEAR(TextToReal(fix.Latitude), 4807.038, 0.0005);
    EXPECT_EQ(fix.NorthSouth, QStringLiteral("N"));
    EXPECT_NEAR(TextToReal(fix.Longitude), 1131.0, 0.0005);
    EXPECT_EQ(fix.EastWest, QStringLiteral("E"));
}

// A receiver that sends VTG and GLL: the server's NMEA 0183 stream on TCP passes them
// on (no RMC), and its WebSocket stream gives the values it made of them.
TEST_F(SignalKSourceTest, AReceiverWithoutRmcShowsTheSameFixBothWays)
{
    Sentences = BoatWithoutRmc;
    const quint16 nmeaPort = FreeTcpPort();
    Server.ServeNmeaOnTcp(nmeaPort);
    ASSERT_TRUE(Server.Start(ServerWait)) << Server.Error().toStdString();
    const auto boatArrives = [this] {
        Fixes.clear();
        return WaitFor([this] { return !Fixes.isEmpty() && Fixes.last().Speed && !Fixes.last().Latitude.isEmpty(); }, ServerWait);
    };

    Port.SetDeviceName(QStringLiteral("tcp://127.0.0.1:%1").arg(nmeaPort));
    Port.SetActive(true);
    Receiver.HearPortState();
    ASSERT_TRUE(boatArrives()) << Told() << Raw.right(600).toStdString();
    ExpectTheBoat(Fixes.last());
    EXPECT_TRUE(Raw.contains(QStringLiteral("$GPVTG,"))) << Raw.right(600).toStdString();
    EXPECT_TRUE(Raw.contains(QStringLiteral("$GPGLL,"))) << Raw.right(600).toStdString();
    EXPECT_FALSE(Raw.contains(QStringLiteral("RMC,"))) << Raw.right(600).toStdString();

    Port.SetActive(false);
    Raw.clear();
    Port.SetDeviceName(Server.Address());
    Port.SetActive(true);
    Receiver.HearPortState();
    ASSERT_TRUE(boatArrives()) << Told() << Raw.right(600).toStdString();
    ExpectTheBoat(Fixes.last());
    EXPECT_FALSE(Receiver.Watchdog().Stale(Now()));
}

TEST_F(SignalKSourceTest, AServerNotThereYetIsFoundWhenItStarts)
{
    // The ports are the server's before it runs: the link tries, is refused, waits longer each time.
    QObject::connect(&Port, &TComPort::Failed, [this](const QString& m) { Errors << m; });
    ASSERT_TRUE(Server.Start(ServerWait)) << Server.Error().toStdString();
    const QString address = Server.Address();
    Server.Stop();
    Port.SetDeviceName(address);
    Port.SetActive(true);
    ASSERT_TRUE(WaitFor([this] { return Port.SourceState().startsWith(QStringLiteral("refused, reconnecting in 2 s")); }, ServerWait))
        << Told();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Cannot connect to the Signal K server %1").arg(address))) << Errors[0].toStdString();
    ASSERT_TRUE(Server.Start(ServerWait)) << Server.Error().toStdString();
    EXPECT_TRUE(FixArrives()) << Told();
    EXPECT_EQ(Errors.size(), 1) << "told once";
}

// A token that other users could read is refused before any connection is tried, and
// the refusal names the file, never the token.
TEST(SignalKToken, ATokenOthersCanReadKeepsTheSourceClosed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile token(folder.filePath(QStringLiteral("signalk-token")));
    ASSERT_TRUE(token.open(QIODevice::WriteOnly));
    token.write("secret-token-text\n");
    token.close();
    ASSERT_TRUE(token.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ErrorReport report;
    TComPort port(report);
    port.SetSettingsFolder(folder.path());
    port.SetDeviceName(QStringLiteral("signalk://127.0.0.1:%1").arg(FreeTcpPort()));
    try {
        port.SetActive(true);
        ADD_FAILURE() << "opened with a token others can read";
    } catch (const EPlatformError& e) {
        EXPECT_TRUE(e.Message.contains(token.fileName())) << e.Message.toStdString();
        EXPECT_FALSE(e.Message.contains(QStringLiteral("secret-token-text"))) << e.Message.toStdString();
    }
    EXPECT_FALSE(port.Active());
    EXPECT_TRUE(port.SourceState().isEmpty());
}

} // namespace
