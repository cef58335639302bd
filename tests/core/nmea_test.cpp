// The checksum and the decoding of RMC lines: a table of raw lines, each with
// what it proves.
#include "core/nmea.h"

#include <gtest/gtest.h>

namespace {

// The sum has two digits even when it is small: an empty body gives 00, and a single "J" gives its
// own code, 4A.
TEST(NmeaChecksum, IsTheXorOfTheBodyInTwoUpperCaseHexDigits)
{
    EXPECT_EQ(NmeaChecksum("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A"), "07");
    EXPECT_EQ(NmeaChecksum(""), "00");
    EXPECT_EQ(NmeaChecksum("J"), "4A");
    // The sum covers the body alone, without the "$" and the star. The line end belongs to the
    // sentence, which is why Line() below has to trim it.
    EXPECT_EQ(NmeaSentence("GPGGA,1"), "$GPGGA,1*" + NmeaChecksum("GPGGA,1") + "\r\n");
}

// The front text is added after the sum is made, so it is not covered by it: a decoder that summed
// from the start of the line would refuse these rows. With the line end trimmed, the last two
// characters are the checksum digits, which the table test relies on.
QString Line(const QByteArray& body, const QByteArray& front = {})
{
    return QString::fromLatin1(front + NmeaSentence(body).trimmed());
}

// Only the body; its sum is 07. It must stay above Cases, because both are set up at run time in
// the order of their definition and the rows are built from it.
const QByteArray Sample = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A";

// Takes the digits as given, where Line() works them out, so that wrong, short, long and non-hex
// sums can be written.
QString WithSum(const char* sum) { return QString::fromLatin1("$" + Sample + "*" + sum); }

// The sample from another talker, or with another address.
QString From(const char* address) { return Line(address + Sample.mid(5)); }

// NMEA 4.1: the navigational status follows the mode.
const QByteArray Sample41 = "GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V";

// An empty field, which must stay distinct from a measured 0. In rows that are not taken it only
// fills the column.
constexpr std::nullopt_t None = std::nullopt;

// One line and what must come of it. When status is nullptr, the speed, course and mode of the row
// are not looked at.
struct DecodeCase {
    const char* legend;
    QString line;
    const char* status; // nullptr: the line is not taken
    std::optional<double> speed; // knots as received; nullopt: the field is empty
    std::optional<double> course;
    const char* mode; // ending in "*": the line's checksum digits follow
};

// Refused rows built with Line() or From() carry a correct checksum, so the refusal can only come
// from what the legend names. The ends of the ranges are taken: 1000 knots and course 360 pass,
// while 1000.1 and 360.5 do not. A sentence may stand behind noise or a cut-off line, but not
// behind the star of another one.
const DecodeCase Cases[] = {
    {"a complete sentence", Line(Sample), "A", 22.4, 84.4, "A*07"},
    {"talker GN: several systems", From("GNRMC"), "A", 22.4, 84.4, "A*"},
    {"talker GL: GLONASS", From("GLRMC"), "A", 22.4, 84.4, "A*"},
    {"talker GA: Galileo", From("GARMC"), "A", 22.4, 84.4, "A*"},
    {"talker GB: BeiDou", From("GBRMC"), "A", 22.4, 84.4, "A*"},
    {"talker BD: BeiDou, older code", From("BDRMC"), "A", 22.4, 84.4, "A*"},
    {"talker GQ: QZSS", From("GQRMC"), "A", 22.4, 84.4, "A*"},
    {"talker GI: NavIC", From("GIRMC"), "A", 22.4, 84.4, "A*"},
    {"talker IN: integrated navigation", From("INRMC"), "A", 22.4, 84.4, "A*"},
    {"NMEA 4.1: the mode shows with the checksum behind the status", Line(Sample41), "A", 22.4, 84.4, "A*"},
    {"NMEA 4.1 with checksum digits in lower case", QStringLiteral("$GNRMC,1,A,,,,,5.0,10.0,,,,A,S*2f"), "A", 5.0, 10.0, "A*2f"},
    {"NMEA 4.1 void fix", Line("GPRMC,1,V,,,,,,,151226,,,N,V"), "V", None, None, "N*"},
    {"NMEA 4.1 behind text in front", Line(Sample41, "noise $GNGGA,1 "), "A", 22.4, 84.4, "A*"},
    {"checksum digits in lower case", QStringLiteral("$GPRMC,1,A,,,,,5.0,10.0,,,,A*4e"), "A", 5.0, 10.0, "A*4e"},
    {"void fix decodes with its status", Line("GPRMC,1,V,,,,,,,151226,,,N"), "V", None, None, "N*"},
    {"empty speed and course stay empty: not known, not 0", Line("GPRMC,1,A,5525.0,N,01040.0,E,,,151226,,,A"), "A", None, None, "A*"},
    {"at anchor: a speed without a course", Line("GPRMC,1,A,5525.0,N,01040.0,E,0.3,,151226,,,A"), "A", 0.3, None, "A*"},
    {"without mode field the mode is one blank", Line("GPRMC,1,A,5525.0,N,01040.0,E,5.0,90.0,151226,,"), "A", 5.0, 90.0, " "},
    {"noise in front is ignored", Line(Sample, "noise #1 "), "A", 22.4, 84.4, "A*07"},
    {"a cut-off line in front shifts no field", Line(Sample, "$GPRMC,115959,A,5525.0000,N"), "A", 22.4, 84.4, "A*07"},
    {"blanks inside a field are trimmed", Line("GPRMC,1,A,5525.0,N,01040.0,E, 6.5 ,90.0,151226,,,A"), "A", 6.5, 90.0, "A*"},
    {"speed 1000 knots is the highest taken", Line("GPRMC,1,A,,,,,1000,10.0,,,,A"), "A", 1000.0, 10.0, "A*"},
    {"course 360 is taken", Line("GPRMC,1,A,,,,,5.0,360,,,,A"), "A", 5.0, 360.0, "A*"},
    {"cut after the position: no speed field", Line("GPRMC,1,A,5525.0,N,01040.0,E"), nullptr, None, None, nullptr},
    {"checksum of one character", WithSum("0"), nullptr, None, None, nullptr},
    {"checksum of three characters", WithSum("070"), nullptr, None, None, nullptr},
    {"wrong checksum", WithSum("06"), nullptr, None, None, nullptr},
    {"checksum not hex", WithSum("G0"), nullptr, None, None, nullptr},
    {"no star", QString::fromLatin1("$" + Sample), nullptr, None, None, nullptr},
    {"unknown talker", From("XXRMC"), nullptr, None, None, nullptr},
    {"proprietary sentence", From("PGRMC"), nullptr, None, None, nullptr},
    {"talker in lower case", From("gpRMC"), nullptr, None, None, nullptr},
    {"longer address", From("GPRMCX"), nullptr, None, None, nullptr},
    {"talker of three letters", From("GPSRMC"), nullptr, None, None, nullptr},
    {"talker of one letter", From("GRMC"), nullptr, None, None, nullptr},
    {"address without fields", Line("GPRMC"), nullptr, None, None, nullptr},
    {"other sentence", Line("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), nullptr, None, None, nullptr},
    {"$GPRMC behind the star", QStringLiteral("$GPGGA,1*00$GPRMC,120000,A,,,,,9.0,180.0"), nullptr, None, None, nullptr},
    {"speed not a number", Line("GPRMC,1,A,,,,,abc,10.0,,,,A"), nullptr, None, None, nullptr},
    {"speed below 0", Line("GPRMC,1,A,,,,,-0.1,10.0,,,,A"), nullptr, None, None, nullptr},
    {"speed above 1000 knots", Line("GPRMC,1,A,,,,,1000.1,10.0,,,,A"), nullptr, None, None, nullptr},
    {"speed that prints 309 digits", Line("GPRMC,1,A,,,,,1e308,10.0,,,,A"), nullptr, None, None, nullptr},
    {"speed beyond a 64-bit float", Line("GPRMC,1,A,,,,,1e999,10.0,,,,A"), nullptr, None, None, nullptr},
    {"speed nan", Line("GPRMC,1,A,,,,,nan,10.0,,,,A"), nullptr, None, None, nullptr},
    {"course above 360", Line("GPRMC,1,A,,,,,5.0,360.5,,,,A"), nullptr, None, None, nullptr},
    {"course below 0", Line("GPRMC,1,A,,,,,5.0,-720,,,,A"), nullptr, None, None, nullptr},
    {"course not a number", Line("GPRMC,1,A,,,,,5.0,x,,,,A"), nullptr, None, None, nullptr},
    {"too few fields: the course is the blank behind the last", Line("GPRMC,1,A,5525.0,N,01040.0,E,5.0"), nullptr, None, None, nullptr},
};

TEST(DecodeRmc, TableOfRawLines)
{
    for (const DecodeCase& c : Cases) {
        const std::optional<TRmcFix> fix = DecodeRmc(c.line);
        // A line is taken or refused as a whole: one bad field, such as a speed of "abc", leaves
        // no fix at all, not a fix without a speed.
        EXPECT_EQ(fix.has_value(), c.status != nullptr) << c.legend;
        // Without a fix there is nothing to read, and without a status nothing to compare. A
        // mismatch between the two has already been reported above, and the other rows still run.
        if (!fix || !c.status) continue;
        EXPECT_EQ(fix->Status, QLatin1String(c.status)) << c.legend;
        // Optionals are compared, so an empty speed does not equal 0. The match is exact, with no
        // tolerance, as the table holds the same decimal numbers as the lines.
        EXPECT_EQ(fix->Speed, c.speed) << c.legend;
        EXPECT_EQ(fix->Course, c.course) << c.legend;
        QString mode = QLatin1String(c.mode);
        // The expected mode is completed from the line itself: "A*" becomes "A*07" for the sample,
        // so a row need not state a sum that Line() worked out. Digits keep the case they were
        // received in, as in "A*2f".
        if (mode.endsWith(QLatin1Char('*'))) mode += c.line.right(2);
        EXPECT_EQ(fix->Mode, mode) << c.legend;
    }
}

// The position is kept as text, so the leading zero of "01131.000" survives; a number would lose
// it.
TEST(DecodeRmc, PositionFieldsAsReceived)
{
    const std::optional<TRmcFix> fix = DecodeRmc(Line(Sample));
    // This must end the test on failure, because the lines below read the fix and an empty
    // optional has none.
    ASSERT_TRUE(fix);
    EXPECT_TRUE(fix->Valid());
    EXPECT_EQ(fix->Latitude, QStringLiteral("4807.038"));
    EXPECT_EQ(fix->NorthSouth, QStringLiteral("N"));
    EXPECT_EQ(fix->Longitude, QStringLiteral("01131.000"));
    EXPECT_EQ(fix->EastWest, QStringLiteral("E"));
    // The mode is the last field here, and the star is no field separator, so the checksum digits
    // stay attached to it.
    EXPECT_EQ(fix->Mode, QStringLiteral("A*07"));
}

} // namespace
