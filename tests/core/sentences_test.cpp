// The sentences beside RMC: a table of raw lines, each with what it proves. Lines with
// their checksum as they stand are from the recorded receivers in tests/data/nmea/
// (u-blox LEA-4H, Humminbird plotter, Garmin); the heading and GNS lines, which none of
// those receivers sends, are the usual examples of the sentences' definitions.
#include "core/sentences.h"


#include <gtest/gtest.h>

namespace {

QString Line(const QByteArray& body) { return QString::fromLatin1(NmeaSentence(body).trimmed()); }

constexpr std::nullopt_t None = std::nullopt;

struct SentenceCase {
    const char* legend;
    QString line;
    bool taken;
    SentenceType type;
    bool valid;
    std::optional<double> speed, course, heading;
    const char* latitude; // and nothing checked of the position when nullptr
};

const SentenceCase Cases[] = {
    {"VTG of a moving receiver", QStringLiteral("$GPVTG,220.86,T,,M,2.550,N,4.724,K,A*34"), true, SentenceType::VTG,
     true, 2.550, 220.86, None, nullptr},
    {"VTG without course at low speed", QStringLiteral("$GPVTG,,T,,M,0.253,N,0.469,K,A*2C"), true,
     SentenceType::VTG, true, 0.253, None, None, nullptr},
    {"VTG of a receiver without fix: mode N", QStringLiteral("$GPVTG,,,,,,,,,N*30"), true, SentenceType::VTG, false,
     None, None, None, nullptr},
    {"VTG with mode N though the fields are filled", Line("GPVTG,10.0,T,,M,5.0,N,9.3,K,N"), true, SentenceType::VTG,
     false, 5.0, 10.0, None, nullptr},
    {"VTG before NMEA 2.0: no unit letters", Line("GPVTG,054.7,034.4,005.5,010.2"), true, SentenceType::VTG, true,
     5.5, 54.7, None, nullptr},
    {"VTG speed past 1000 knots", Line("GPVTG,10.0,T,,M,1000.5,N,,K,A"), false, SentenceType::VTG, false, None, None,
     None, nullptr},
    {"VTG course past 360", Line("GPVTG,361,T,,M,5.0,N,,K,A"), false, SentenceType::VTG, false, None, None, None,
     nullptr},
    {"GGA with a fix", QStringLiteral("$GPGGA,031008.00,4907.58133,N,12242.60088,W,1,05,2.15,70.7,M,-16.7,M,,*5D"),
     true, SentenceType::GGA, true, None, None, None, "4907.58133"},
    {"GGA, RTK, several systems", QStringLiteral("$GNGGA,133900.00,4134.50180323,N,09345.03586581,W,4,19,0.7,280.827,M,-31.442,M,6.0,0002*61"),
     true, SentenceType::GGA, true, None, None, None, "4134.50180323"},
    {"GGA of quality 0: no fix", QStringLiteral("$GPGGA,031007.00,,,,,0,05,2.22,,,,,,*54"), true, SentenceType::GGA,
     false, None, None, None, ""},
    {"GGA from a plotter", Line("INGGA,120000,5525.000,N,01040.000,E,1,08,1.0,0.0,M,,M,,"), true, SentenceType::GGA,
     true, None, None, None, "5525.000"},
    {"GNS with two systems", Line("GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,,V"), true,
     SentenceType::GNS, true, None, None, None, "4332.69262"},
    {"GNS with one system fixed", Line("GNGNS,014035.00,4332.69262,S,17235.48549,E,NA,13,0.9,25.63,11.24,,"), true,
     SentenceType::GNS, true, None, None, None, "4332.69262"},
    {"GNS without fix in any system", Line("GNGNS,014035.00,,,,,NN,00,,,,,"), true, SentenceType::GNS, false, None,
     None, None, ""},
    {"GLL with status A", QStringLiteral("$GPGLL,4907.58133,N,12242.60088,W,031008.00,A,A*76"), true,
     SentenceType::GLL, true, None, None, None, "4907.58133"},
    {"GLL void", QStringLiteral("$GPGLL,,,,,031007.00,V,N*4F"), true, SentenceType::GLL, false, None, None, None, ""},
    {"GLL with status A but mode N", Line("GPGLL,4907.58133,N,12242.60088,W,031008.00,A,N"), true, SentenceType::GLL,
     false, None, None, None, "4907.58133"},
    {"GLL before NMEA 2.0: position only", Line("GPGLL,4907.58133,N,12242.60088,W"), true, SentenceType::GLL, true,
     None, None, None, "4907.58133"},
    {"ZDA", QStringLiteral("$GPZDA,030851.00,10,08,2006,00,00*64"), true, SentenceType::ZDA, true, None, None, None,
     nullptr},
    {"ZDA before the receiver knows the time", QStringLiteral("$GPZDA,,,,,00,00*48"), true, SentenceType::ZDA, false,
     None, None, None, nullptr},
    {"HDT from a gyro", Line("HEHDT,274.07,T"), true, SentenceType::HDT, true, None, None, 274.07, nullptr},
    {"HDT from a receiver with two antennas", Line("GPHDT,0.5,T"), true, SentenceType::HDT, true, None, None, 0.5,
     nullptr},
    {"HDT empty", Line("HEHDT,,T"), true, SentenceType::HDT, false, None, None, None, nullptr},
    {"HDT past 360", Line("HEHDT,360.5,T"), false, SentenceType::HDT, false, None, None, None, nullptr},
    {"HDG with deviation east and variation west", Line("HCHDG,98.3,0.0,E,12.6,W"), true, SentenceType::HDG, true,
     None, None, 85.7, nullptr},
    {"HDG through north", Line("HCHDG,355.0,2.0,E,10.0,E"), true, SentenceType::HDG, true, None, None, 7.0, nullptr},
    {"HDG without deviation or variation: the sensor heading", Line("HCHDG,123.4,,,,"), true, SentenceType::HDG, true,
     None, None, 123.4, nullptr},
    {"HDG with a variation but no direction", Line("HCHDG,123.4,,,5.0,"), false, SentenceType::HDG, false, None,
     None, None, nullptr},
    {"HDG from integrated instruments", Line("IIHDG,45.0,,,3.0,W"), true, SentenceType::HDG, true, None, None, 42.0,
     nullptr},
    {"a compass talker's RMC is not a fix", Line("HCRMC,1,A,,,,,5.0,10.0,,,,A"), false, SentenceType::RMC, false,
     None, None, None, nullptr},
    {"a satellite sentence of an unknown talker", Line("XXGGA,1,5525.0,N,01040.0,E,1,08,1.0,,,,,,"), false,
     SentenceType::GGA, false, None, None, None, nullptr},
    {"wrong checksum", QStringLiteral("$GPVTG,220.86,T,,M,2.550,N,4.724,K,A*35"), false, SentenceType::VTG, false,
     None, None, None, nullptr},
    {"a sentence the fix does not use", QStringLiteral("$GPGSA,A,1,28,04,02,,,,,,,,,,9.98,9.93,1.00*06"), false,
     SentenceType::RMC, false, None, None, None, nullptr},
    {"depth from a plotter", Line("INDPT,2.5,0.0"), false, SentenceType::RMC, false, None, None, None, nullptr},
};

TEST(DecodeSentence, TableOfRawLines)
{
    for (const SentenceCase& c : Cases) {
        const std::optional<TSentenceValues> v = DecodeSentence(c.line);
        ASSERT_EQ(v.has_value(), c.taken) << c.legend;
        if (!v) continue;
        EXPECT_EQ(v->Type, c.type) << c.legend;
        EXPECT_EQ(v->Valid, c.valid) << c.legend;
        EXPECT_EQ(v->Speed, c.speed) << c.legend;
        EXPECT_EQ(v->Course, c.course) << c.legend;
        ASSERT_EQ(v->Heading.has_value(), c.heading.has_value()) << c.legend;
        if (c.heading) {
            EXPECT_NEAR(*v->Heading, *c.heading, 1e-9) << c.legend;
        }
        if (c.latitude) {
            EXPECT_EQ(v->Latitude, QLatin1String(c.latitude)) << c.legend;
        }
    }
}

TEST(DecodeSentence, RmcAsTheFixDecodesIt)
{
    const QString line = QStringLiteral("$GPRMC,031008.00,A,4907.58133,N,12242.60088,W,2.550,220.86,100806,,,A*72");
    const std::optional<TSentenceValues> v = DecodeSentence(line);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Type, SentenceType::RMC);
    EXPECT_TRUE(v->Valid);
    EXPECT_EQ(v->Speed, 2.550);
    EXPECT_EQ(v->Course, 220.86);
    EXPECT_EQ(v->Longitude, QStringLiteral("12242.60088"));
    EXPECT_EQ(v->EastWest, QStringLiteral("W"));
    EXPECT_EQ(v->Mode, QStringLiteral("A*72"));
    EXPECT_EQ(QDateTime(v->Date, v->Time, Qt::UTC), QDateTime(QDate(2006, 8, 10), QTime(3, 10, 8), Qt::UTC));
}

TEST(DecodeSentence, ModeShowsWithTheChecksumAndTimesAndDatesAreRead)
{
    const std::optional<TSentenceValues> vtg = DecodeSentence(QStringLiteral("$GPVTG,220.86,T,,M,2.550,N,4.724,K,A*34"));
    ASSERT_TRUE(vtg);
    EXPECT_EQ(vtg->Mode, QStringLiteral("A*34"));
    const std::optional<TSentenceValues> gga =
        DecodeSentence(QStringLiteral("$GPGGA,031008.00,4907.58133,N,12242.60088,W,1,05,2.15,70.7,M,-16.7,M,,*5D"));
    ASSERT_TRUE(gga);
    EXPECT_EQ(gga->Mode, QStringLiteral(" ")) << "GGA has no mode field";
    EXPECT_EQ(gga->Time, QTime(3, 10, 8));
    const std::optional<TSentenceValues> zda = DecodeSentence(QStringLiteral("$GPZDA,030851.00,10,08,2006,00,00*64"));
    ASSERT_TRUE(zda);
    EXPECT_EQ(zda->Date, QDate(2006, 8, 10));
    EXPECT_EQ(zda->Time, QTime(3, 8, 51));
    const std::optional<TSentenceValues> cut = DecodeSentence(Line("GPZDA,251530.00,04,07,2002,00,00"));
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->Valid) << "hour 25 is no time";
}

TEST(DecodeSentence, TagBlockInFrontIsDroppedWhenItsChecksumMatches)
{
    const QString sentence = Line("HEHDT,274.07,T");
    const QString good = QLatin1String("\\s:r003*") + QLatin1String(NmeaChecksum("s:r003")) + QLatin1Char('\\');
    const std::optional<TSentenceValues> tagged = DecodeSentence(good + sentence);
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->Heading, 274.07);
    EXPECT_FALSE(DecodeSentence(QStringLiteral("\\s:r003*00\\") + sentence)) << "a spoilt tag block spoils the line";
}

} // namespace
