// The receiver on a port: what arrives goes to the logs, the fixes taken come out of
// its signal, and the watchdog hears bytes, sentences and valid fixes, repeats too.
#include "core/nmea.h"
#include "platform/error_report.h"
#include "sources/comport.h"
#include "sources/receiver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

QByteArray Rmc(const char* time, char status)
{
    return NmeaSentence(QByteArray("GPRMC,") + time + ',' + status + ",5525.0000,N,01040.0000,E,6.4,90.0,151226,,,A");
}

struct Heard {
    QString Text;
    QList<TRmcFix> Taken;
};

TEST(Receiver, WhatArrivesIsLoggedTakenAndHeardByTheWatchdog)
{
    ErrorReport errors;
    TComPort port(errors);
    qint64 now = 1000;
    TReceiver receiver(port, [&now] { return now; });
    std::vector<Heard> heard;
    QObject::connect(&receiver, &TReceiver::Received,
                     [&heard](const QString& text, const QList<TRmcFix>& taken) { heard.push_back({text, taken}); });

    const QByteArray fix = Rmc("120000", 'A');
    port.InjectReceived(Rmc("115959", 'V') + "$GPGSA,noise\r\n" + fix);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].Text, QString::fromLatin1(Rmc("115959", 'V') + "$GPGSA,noise\r\n" + fix));
    ASSERT_EQ(heard[0].Taken.size(), 2);
    EXPECT_FALSE(heard[0].Taken[0].Valid());
    EXPECT_TRUE(heard[0].Taken[1].Valid());
    EXPECT_EQ(receiver.Log().Filtered.LineCount(), 2);
    EXPECT_EQ(receiver.Log().Raw.LineCount(), 3);
    EXPECT_EQ(receiver.Watchdog().Age(1000), 0) << "the valid fix is fresh";

    // The same line again is not taken again, yet its fix is as fresh as a new one.
    now = 5000;
    port.InjectReceived(fix);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].Taken.isEmpty());
    EXPECT_EQ(receiver.Watchdog().Age(5000), 0);

    // A void fix alone leaves the age running.
    now = 9000;
    port.InjectReceived(Rmc("120002", 'V'));
    EXPECT_EQ(receiver.Watchdog().Age(9000), 4000);
}

} // namespace
