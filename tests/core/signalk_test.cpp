// A Signal K server as rules: the stream's address and subscription, the server's
// messages read into the own vessel's values in knots, degrees and UTC, and the NMEA
// sentences made from the fresh ones, read back by the program's own decoder.
#include "core/signalk.h"
#include "core/fix_watchdog.h"
#include "core/nmea.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Multiplying by Knot or Degree turns a figure in knots or degrees into the SI unit that Signal K
// sends, so the tables can state the boat's figures: 5 * Knot is about 2.572 m/s and must come
// back from the decoder as 5 knots.
constexpr double Knot = 1852.0 / 3600.0; // m/s
constexpr double Degree = std::numbers::pi / 180.0;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// An address without host and port falls back to localhost:3000, and an IPv6 host keeps its
// brackets so that its colons are not taken for the one before the port. With subscribe=none the
// server sends no values until it gets a subscription message, so the program alone decides what
// arrives.
TEST(SignalK, TheStreamIsAskedForWithoutTheDefaultSubscription)
{
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"signalk://", "ws://localhost:3000/signalk/v1/stream?subscribe=none"},
        {"signalk://boat.local:80", "ws://boat.local:80/signalk/v1/stream?subscribe=none"},
        {"signalk://[::1]:3001", "ws://[::1]:3001/signalk/v1/stream?subscribe=none"},
    };
    for (const auto& c : cases) EXPECT_EQ(SignalKStreamUrl(ParseNetAddress(QLatin1String(c.address))), QLatin1String(c.url)) << c.address;
}

TEST(SignalK, TheSubscriptionAsksForTheOwnVesselsNavigationValues)
{
    const QJsonObject message = QJsonDocument::fromJson(SignalKSubscribeMessage()).object();
    EXPECT_EQ(message.value(QLatin1String("context")).toString(), QStringLiteral("vessels.self"));
    // Collected as a set because the order of the entries in the message does not matter.
    QSet<QString> paths;
    for (const QJsonValue& s : message.value(QLatin1String("subscribe")).toArray()) {
        paths << s.toObject().value(QLatin1String("path")).toString();
        EXPECT_EQ(s.toObject().value(QLatin1String("policy")).toString(), QStringLiteral("instant"));
    }
    // Since the stream is opened without the default subscription, a path left out of this list
    // would not be delivered. A value added to TSignalKValues therefore needs its path both in the
    // subscription and here.
    EXPECT_EQ(paths, (QSet<QString>{QStringLiteral("navigation.speedOverGround"), QStringLiteral("navigation.courseOverGroundTrue"),
                                    QStringLiteral("navigation.position"), QStringLiteral("navigation.headingTrue"),
                                    QStringLiteral("navigation.headingMagnetic"), QStringLiteral("navigation.datetime")}));
}

// The range accepted is 0 to 1000 knots with both ends included, and anything outside it or not
// finite gives no value rather than a clamped one.
TEST(SignalK, SpeedsAreConvertedToKnots)
{
    const struct {
        double metresPerSecond;
        std::optional<double> knots;
        const char* legend;
    } cases[] = {
        {0.0, 0.0, "standing still"},
        {Knot, 1.0, "one knot is 1852 m an hour"},
        {1.0, 3600.0 / 1852.0, "one metre a second"},
        {5.5 * Knot, 5.5, ""},
        {1000 * Knot, 1000.0, "the fastest speed taken"},
        {1000.01 * Knot, std::nullopt, "no boat goes faster (the decoder refuses it too)"},
        {-0.1, std::nullopt, "no speed below zero"},
        {NaN, std::nullopt, "no number"},
        {Inf, std::nullopt, "no number"},
    };
    for (const auto& c : cases) {
        const std::optional<double> knots = KnotsOfMetresPerSecond(c.metresPerSecond);
        // ASSERT and not EXPECT: once both sides agree on having a value, the dereference of the
        // expected one below is valid. A mismatch ends the test at that row.
        ASSERT_EQ(knots.has_value(), c.knots.has_value()) << c.legend;
        if (knots) {
            EXPECT_NEAR(*knots, *c.knots, 1e-9) << c.legend;
        }
    }
}

TEST(SignalK, AnglesAreConvertedToDegreesOfACircle)
{
    const struct {
        double radians;
        std::optional<double> degrees;
        const char* legend;
    } cases[] = {
        {0.0, 0.0, "north"},
        {1.0, 180.0 / std::numbers::pi, "one radian"},
        {std::numbers::pi / 2, 90.0, "east"},
        {std::numbers::pi, 180.0, "half a circle"},
        {2 * std::numbers::pi, 0.0, "a whole circle is north"},
        {7 * std::numbers::pi, 180.0, "more than a circle"},
        {-std::numbers::pi / 2, 270.0, "west, given as a negative angle"},
        {-1e-18, 0.0, "a tiny negative angle is north, not 360"},
        {NaN, std::nullopt, "no number"},
        {-Inf, std::nullopt, "no number"},
    };
    for (const auto& c : cases) {
        const std::optional<double> degrees = DegreesOfRadians(c.radians);
        ASSERT_EQ(degrees.has_value(), c.degrees.has_value()) << c.legend;
        if (degrees) {
            EXPECT_NEAR(*degrees, *c.degrees, 1e-9) << c.legend;
            // The range is checked apart from the value because the tolerance above would let
            // through a result a hair below zero, such as -1e-17 for north.
            EXPECT_TRUE(*degrees >= 0.0 && *degrees < 360.0) << *degrees << " " << c.legend;
        }
    }
}

// The offset is subtracted to reach UTC, which can change the date: 23:59:59.999 at -01:00 is
// 00:59:59.999 on the next day. A text without an offset must not be read as local time, or the
// result would depend on the machine's time zone.
TEST(SignalK, TimesAreReadAsUtc)
{
    const struct {
        const char* text;
        const char* utc; // ISO with milliseconds; empty: refused
    } cases[] = {
        {"2024-06-01T12:34:56.789Z", "2024-06-01T12:34:56.789Z"},
        {"2024-06-01T12:34:56Z", "2024-06-01T12:34:56.000Z"},
        {"2024-06-01T14:34:56+02:00", "2024-06-01T12:34:56.000Z"}, // an offset is taken off
        {"2024-06-01T12:34:56", "2024-06-01T12:34:56.000Z"},       // none given: UTC
        {"1994-03-23T23:59:59.999-01:00", "1994-03-24T00:59:59.999Z"},
        {"yesterday", ""},
        {"2024-13-01T00:00:00Z", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> t = UtcOfIsoText(QLatin1String(c.text));
        // The first character of the expected text is the terminating zero when the text is empty,
        // which marks a row whose input must be refused.
        EXPECT_EQ(t.has_value(), *c.utc != 0) << c.text;
        if (t) {
            // Qt writes the final Z only for a time held as UTC, so this comparison checks the
            // kind of time as well as the instant; the same moment kept with an offset would end
            // in +02:00 and fail.
            EXPECT_EQ(t->toString(Qt::ISODateWithMs), QLatin1String(c.utc)) << c.text;
        }
    }
}

// The self field is what lets the decoder recognise the own vessel's full context in later deltas.
// Here it already carries the "vessels." prefix and so equals the context as it stands.
const char* const Hello =
    R"({"name":"signalk-server","version":"2.23.0","self":"vessels.urn:mrn:signalk:uuid:aaaa","roles":["master","main"]})";

// Builds a delta with one value. The value is pasted in as raw JSON, so a text must bring its own
// quotes while null, numbers and objects go in as they are. A null context leaves the whole field
// out, which is different from an empty one.
QByteArray Delta(const char* context, const char* path, const char* value)
{
    const QByteArray contextField = context ? QByteArray(R"("context":")") + context + "\"," : QByteArray();
    return "{" + contextField + R"("updates":[{"$source":"nmea.GP","values":[{"path":")" + path + R"(","value":)" + value + "}]}]}";
}

// What a value of the decoder's holds, as text, for comparing with a table.
QString Shown(const TSignalKValues& v)
{
    // The parts come in this fixed order whatever the order of arrival, and an empty result means
    // that nothing is known. Arrival times are left out, and the rounding to a few decimals hides
    // the noise of the unit conversion.
    QStringList parts;
    if (v.Speed) parts << QStringLiteral("speed %1").arg(v.Speed->Value, 0, 'f', 4);
    if (v.Course) parts << QStringLiteral("course %1").arg(v.Course->Value, 0, 'f', 4);
    if (v.Position) parts << QStringLiteral("position %1 %2").arg(v.Position->Value.Latitude, 0, 'f', 6).arg(v.Position->Value.Longitude, 0, 'f', 6);
    if (v.HeadingTrue) parts << QStringLiteral("heading %1").arg(v.HeadingTrue->Value, 0, 'f', 4);
    if (v.HeadingMagnetic) parts << QStringLiteral("magnetic %1").arg(v.HeadingMagnetic->Value, 0, 'f', 4);
    if (v.Time) parts << QStringLiteral("time %1").arg(v.Time->Value.toString(Qt::ISODateWithMs));
    return parts.join(QStringLiteral("; "));
}

// Every row starts with a fresh decoder and feeds it the messages in turn, so a row can show how a
// later message acts on what an earlier one left: replaces it, removes it with null, or leaves it
// alone when the later one is refused.
TEST(SignalK, DeltasOfTheOwnVesselBecomeValues)
{
    // Seventeen significant digits carry a double through text without loss, so the decoder gets
    // the very number computed here.
    const QByteArray fiveKnots = QByteArray::number(5 * Knot, 'g', 17);
    const QByteArray sixKnots = QByteArray::number(6 * Knot, 'g', 17);
    const QByteArray east = QByteArray::number(90 * Degree, 'g', 17);
    const struct {
        std::vector<QByteArray> messages;
        const char* values;
        // The result of Take for the last message, which is independent of the values held: a null
        // is taken and leaves nothing, while a text in place of a number is refused and the
        // earlier 5 knots remain.
        bool lastTaken;
        const char* legend;
    } cases[] = {
        {{Hello, Delta("vessels.urn:mrn:signalk:uuid:aaaa", "navigation.speedOverGround", fiveKnots)}, "speed 5.0000", true,
         "the context the hello named"},
        {{Delta("vessels.self", "navigation.courseOverGroundTrue", east)}, "course 90.0000", true, "the self alias"},
        {{Delta(nullptr, "navigation.headingTrue", east)}, "heading 90.0000", true, "no context: the own vessel"},
        {{Hello, Delta("vessels.urn:mrn:imo:mmsi:230099999", "navigation.speedOverGround", fiveKnots)}, "", false,
         "another vessel (AIS)"},
        {{Delta("vessels.urn:mrn:signalk:uuid:aaaa", "navigation.speedOverGround", fiveKnots)}, "", false,
         "a context that no hello named yet"},
        {{Hello, R"({"self":"urn:mrn:signalk:uuid:aaaa"})", Delta("vessels.urn:mrn:signalk:uuid:aaaa", "navigation.speedOverGround", fiveKnots)},
         "speed 5.0000", true, "a self named without \"vessels.\""},
        {{Delta(nullptr, "navigation.position", R"({"latitude":-33.856,"longitude":151.215,"altitude":3})")},
         "position -33.856000 151.215000", true, "position in degrees"},
        {{Delta(nullptr, "navigation.headingMagnetic", "6.2657320146596431"), Delta(nullptr, "navigation.datetime", R"("2024-06-01T12:34:56.5Z")")},
         "magnetic 359.0000; time 2024-06-01T12:34:56.500Z", true, "magnetic heading and time"},
        {{"{\"updates\":[{\"$source\":\"a\",\"values\":[{\"path\":\"navigation.speedOverGround\",\"value\":" + fiveKnots +
              "}]},{\"$source\":\"b\",\"values\":[{\"path\":\"navigation.speedOverGround\",\"value\":" + sixKnots + "}]}]}"},
         "speed 6.0000", true, "two sources of one path: the last wins"},
        {{Delta(nullptr, "navigation.speedOverGround", fiveKnots), Delta(nullptr, "navigation.speedOverGround", "null")}, "", true,
         "null: the server no longer knows it"},
        {{Delta(nullptr, "navigation.speedOverGround", fiveKnots), Delta(nullptr, "navigation.speedOverGround", R"("fast")")},
         "speed 5.0000", false, "a text for a number changes nothing"},
        {{Delta(nullptr, "navigation.position", R"({"latitude":90.5,"longitude":10})")}, "", false, "a latitude past 90"},
        {{Delta(nullptr, "navigation.position", R"({"latitude":10,"longitude":-180.1})")}, "", false, "a longitude past 180"},
        {{Delta(nullptr, "navigation.position", R"({"latitude":10})")}, "", false, "half a position"},
        {{Delta(nullptr, "navigation.speedOverGround", "-1")}, "", false, "a speed below zero"},
        {{Delta(nullptr, "navigation.speedOverGround", "1e999")}, "", false, "a number too big for a double"},
        {{Delta(nullptr, "navigation.datetime", "1717245296")}, "", false, "a time that is no text"},
        {{Delta(nullptr, "environment.depth.belowKeel", "3.2")}, "", false, "a path not asked for"},
        {{Delta(nullptr, "navigation.speedOverGround", fiveKnots), "{\"updates\":[{\"values\":[{\"path\":\"navigation."}, "speed 5.0000", false,
         "a message cut short"},
        {{"[1,2,3]", "\"updates\"", "", "\xff\xfe{}"}, "", false, "no JSON object"},
        {{R"({"context":7,"updates":[{"values":[{"path":"navigation.speedOverGround","value":1}]}]})"}, "", false, "a context that is no text"},
        {{R"({"updates":{"values":[]}})", R"({"updates":[{"values":{"path":"navigation.speedOverGround","value":1}}]})",
          R"({"updates":[{"values":[{"path":"navigation.speedOverGround"}]}]})"},
         "", false, "the wrong shapes"},
    };
    for (const auto& c : cases) {
        TSignalKDeltas deltas;
        bool taken = false;
        qint64 now = 1000;
        // The clock moves on by 100 ms per message, from 1100, so that later messages count as
        // later arrivals. The result is overwritten each time and ends as that of the last
        // message.
        for (const QByteArray& m : c.messages) taken = deltas.Take(m, now += 100);
        EXPECT_EQ(Shown(deltas.Values()), QLatin1String(c.values)) << c.legend;
        EXPECT_EQ(taken, c.lastTaken) << c.legend;
    }
}

// Arrival is kept per value, so a heading coming in at 7000 does not make the speed of 5000 look
// any younger. A repeated equal value has to move its time forward too, because otherwise a boat
// at a steady speed would have that speed dropped as stale.
TEST(SignalK, EachValueKeepsTheTimeItArrived)
{
    TSignalKDeltas deltas;
    ASSERT_TRUE(deltas.Take(Delta(nullptr, "navigation.speedOverGround", "2"), 5000));
    ASSERT_TRUE(deltas.Take(Delta(nullptr, "navigation.headingTrue", "1"), 7000));
    ASSERT_TRUE(deltas.Values().Speed && deltas.Values().HeadingTrue);
    EXPECT_EQ(deltas.Values().Speed->At, 5000);
    EXPECT_EQ(deltas.Values().HeadingTrue->At, 7000);
    // The same speed again is a new reading.
    ASSERT_TRUE(deltas.Take(Delta(nullptr, "navigation.speedOverGround", "2"), 9000));
    EXPECT_EQ(deltas.Values().Speed->At, 9000);
}

TEST(SignalK, MessagesOverTheLimitAreRefusedUnread)
{
    TSignalKDeltas deltas;
    QByteArray message = Delta(nullptr, "navigation.speedOverGround", "2");
    // The padding goes in just after the opening brace as a field of its own, so the message
    // remains valid JSON with a good speed in it and its length is the sole ground for refusal.
    message.insert(1, QByteArray(R"("padding":")") + QByteArray(SignalKMessageLimit, 'x') + "\",");
    EXPECT_FALSE(deltas.Take(message, 1000));
    EXPECT_FALSE(deltas.Values().Speed.has_value());
    // Trailing blanks are allowed in JSON, and they bring this message to exactly
    // SignalKMessageLimit bytes: the limit itself is still accepted. The same decoder is used, so
    // a refused message must not stop it from taking the next.
    const QByteArray justUnder = Delta(nullptr, "navigation.speedOverGround", "2").leftJustified(SignalKMessageLimit, ' ');
    EXPECT_TRUE(deltas.Take(justUnder, 1000));
}

// Wraps a value with its arrival time, ready to assign to a field of TSignalKValues. T is deduced
// from the argument, so speeds and angles are written as 3.0 and not 3.
template <typename T>
std::optional<TArrived<T>> At(T value, qint64 at) { return TArrived<T>{value, at}; }

// All six values arrive at the same moment. The 1994 date is the vessel's reading and has no part
// in the ageing, which goes by the arrival time alone.
TSignalKValues AllKnownAt(qint64 at)
{
    TSignalKValues v;
    v.Speed = At(5.5, at);
    v.Course = At(123.456, at);
    v.Position = At(TLatLon{48.1173, 11.516666666666667}, at);
    v.HeadingTrue = At(274.07, at);
    v.HeadingMagnetic = At(271.5, at);
    v.Time = At(QDateTime(QDate(1994, 3, 23), QTime(12, 35, 19, 470), QTimeZone::utc()), at);
    return v;
}

// An RMC is written as soon as any value is fresh, even if just a heading, and its status is A
// when a speed or a position is among them; a course alone leaves it V. Stale values become empty
// fields, headings add their own sentences after the RMC, and with nothing fresh the output is
// empty.
TEST(SignalK, SentencesCarryTheFreshValues)
{
    const qint64 now = 100000;
    TSignalKValues none, speedOnly, stale, southWest, edge, headingOnly, oldSpeedNewCourse;
    speedOnly.Speed = At(0.0, now);
    // One millisecond past the 10 seconds passed below. With the first row, whose values are
    // exactly 10000 ms old and still count, this pins the limit from both sides.
    stale = AllKnownAt(now - 10001);
    southWest.Position = At(TLatLon{-33.856, -151.215}, now);
    // The latitude is -0.000000006 minutes, written as zero, and must then be N and not S. The
    // longitude has 59.9999999994 minutes, which six decimals would print as 60.000000, so the
    // rounding has to come before the split into degrees and minutes.
    edge.Position = At(TLatLon{-0.0000000001, 179.99999999999}, now); // rounds to the equator and 180 E
    headingOnly.HeadingTrue = At(0.0, now);
    oldSpeedNewCourse.Speed = At(4.0, now - 20000);
    oldSpeedNewCourse.Course = At(200.0, now - 10000);
    const struct {
        TSignalKValues values;
        std::vector<const char*> bodies;
        const char* legend;
    } cases[] = {
        {AllKnownAt(now - 10000),
         {"INRMC,123519.47,A,4807.038000,N,01131.000000,E,5.500,123.46,230394,,,A", "INHDT,274.07,T", "INHDG,271.50,,,,"},
         "everything known, at the stale time"},
        {speedOnly, {"INRMC,,A,,,,,0.000,,,,,A"}, "a speed alone is a valid fix"},
        {southWest, {"INRMC,,A,3351.360000,S,15112.900000,W,,,,,,A"}, "south and west"},
        {edge, {"INRMC,,A,0000.000000,N,18000.000000,E,,,,,,A"}, "minutes that round up carry into the degrees"},
        {headingOnly, {"INRMC,,V,,,,,,,,,,N", "INHDT,0.00,T"}, "no speed and no position: not valid"},
        {oldSpeedNewCourse, {"INRMC,,V,,,,,,200.00,,,,N"}, "a speed older than the stale time is missing"},
        {stale, {}, "everything older than the stale time"},
        {none, {}, "nothing known"},
    };
    for (const auto& c : cases) {
        QByteArray expected;
        // The table holds the bodies alone; NmeaSentence frames them. Joining them in table order
        // also fixes the order of the output: RMC, HDT, HDG.
        for (const char* body : c.bodies) expected += NmeaSentence(body);
        EXPECT_EQ(SignalKSentences(c.values, now, 10), expected) << c.legend;
    }
}

// A stale time of 0 means that the watchdog is off, not that values expire at once or last for
// ever: DefaultStaleSeconds applies instead, with its last millisecond included. A time that is
// set, such as 30 seconds, is used as given.
TEST(SignalK, TheWatchdogOffAgesValuesByItsUsualTime)
{
    TSignalKValues v;
    v.Speed = At(3.0, 0);
    const qint64 usual = DefaultStaleSeconds * 1000;
    EXPECT_FALSE(SignalKSentences(v, usual, 0).isEmpty());
    EXPECT_TRUE(SignalKSentences(v, usual + 1, 0).isEmpty());
    EXPECT_FALSE(SignalKSentences(v, 30000, 30).isEmpty());
}

// Takes one delta the whole way: Take converts the units, SignalKSentences writes the RMC and
// DecodeRmc reads it back. The rows cover all four hemisphere letters, a speed close to the upper
// limit, a negative course that becomes 359.5, and a latitude whose 59.999994 minutes must not
// round up to the next degree.
TEST(SignalK, TheProgramsDecoderReadsTheRmcMadeFromADelta)
{
    const struct {
        double latitude, longitude, metresPerSecond, radians;
        const char *lat, *ns, *lon, *ew;
        double knots, degrees;
    } cases[] = {
        {48.1173, 11.516666666666667, 22.4 * Knot, 84.4 * Degree, "4807.038000", "N", "01131.000000", "E", 22.4, 84.4},
        {-33.856, -151.215, 0.0, 0.0, "3351.360000", "S", "15112.900000", "W", 0.0, 0.0},
        {59.9999999, -0.5, 999.99 * Knot, -0.5 * Degree, "5959.999994", "N", "00030.000000", "W", 999.99, 359.5},
    };
    for (const auto& c : cases) {
        TSignalKDeltas deltas;
        const QByteArray message = QStringLiteral(R"({"updates":[{"values":[{"path":"navigation.position","value":{"latitude":%1,"longitude":%2}},)"
                                                  R"({"path":"navigation.speedOverGround","value":%3},{"path":"navigation.courseOverGroundTrue","value":%4}]}]})")
                                       .arg(c.latitude, 0, 'g', 17).arg(c.longitude, 0, 'g', 17).arg(c.metresPerSecond, 0, 'g', 17).arg(c.radians, 0, 'g', 17)
                                       .toLatin1();
        ASSERT_TRUE(deltas.Take(message, 1000)) << message.constData();
        const QByteArray sentences = SignalKSentences(deltas.Values(), 1000, 10);
        // The line end is trimmed off, since the decoder is given a single sentence as text.
        const std::optional<TRmcFix> fix = DecodeRmc(QString::fromLatin1(sentences.trimmed()));
        ASSERT_TRUE(fix.has_value()) << sentences.constData();
        EXPECT_TRUE(fix->Valid());
        EXPECT_EQ(fix->Latitude, QLatin1String(c.lat));
        EXPECT_EQ(fix->NorthSouth, QLatin1String(c.ns));
        EXPECT_EQ(fix->Longitude, QLatin1String(c.lon));
        EXPECT_EQ(fix->EastWest, QLatin1String(c.ew));
        ASSERT_TRUE(fix->Speed && fix->Course);
        // Half a unit of the last digit written: the RMC carries speed with three decimals and
        // course with two, so nothing closer can be expected back.
        EXPECT_NEAR(*fix->Speed, c.knots, 0.0005);
        EXPECT_NEAR(*fix->Course, c.degrees, 0.005);
        // The decoder leaves the checksum attached to the last field, so the mode is compared by
        // its beginning.
        EXPECT_TRUE(fix->Mode.startsWith(QLatin1String("A*"))) << fix->Mode.toStdString();
    }
}

// A missing file is no error and gives an empty token, whereas a file that group or others can
// read gives an empty token and an error. From a file that is accepted, the first line is taken
// without the blanks around it.
TEST(SignalK, TheTokenFileIsReadOnlyWhenOthersCannotReadIt)
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const struct {
        const char* content; // null: no file
        QFileDevice::Permissions permissions;
        const char* token;
        bool refused;
        const char* legend;
    } cases[] = {
        {nullptr, owner, "", false, "no file: no token"},
        {"eyJhbGciOi.abc.def\n", owner, "eyJhbGciOi.abc.def", false, "mode 600"},
        {"  eyJ.x.y  \r\nsecond line\n", QFileDevice::ReadOwner, "eyJ.x.y", false, "mode 400, the first line"},
        {"eyJ.x.y", owner | QFileDevice::ReadGroup, "", true, "mode 640: the group can read it"},
        {"eyJ.x.y", owner | QFileDevice::ReadOther, "", true, "mode 604: everyone can read it"},
        {"eyJ.x.y", owner | QFileDevice::ReadGroup | QFileDevice::ReadOther, "", true, "mode 644"},
    };
    for (const auto& c : cases) {
        // A new folder for every row, removed at the end of the round, so the row without a file
        // cannot find one from another row.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(SignalKTokenFileName);
        if (c.content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
            file.close();
            // Set after writing and closing, because a file of mode 400 could no longer be opened
            // for writing by an ordinary user.
            ASSERT_TRUE(file.setPermissions(c.permissions));
        }
        const TSignalKToken t = ReadSignalKToken(folder.path());
        EXPECT_EQ(t.Token, QLatin1String(c.token)) << c.legend;
        EXPECT_EQ(!t.Error.isEmpty(), c.refused) << c.legend;
        if (c.refused) {
            // The message has to name the file and the command that puts it right, since the user
            // must mend the permissions by hand.
            EXPECT_TRUE(t.Error.contains(path)) << t.Error.toStdString();
            EXPECT_TRUE(t.Error.contains(QStringLiteral("chmod 600"))) << t.Error.toStdString();
            // The secret itself is never in a message.
            EXPECT_FALSE(t.Error.contains(QStringLiteral("eyJ"))) << t.Error.toStdString();
        }
    }
}

} // namespace
