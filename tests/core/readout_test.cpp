// The readout of a fix: the texts and numbers shown for the fields received.
#include "core/readout.h"

#include "core/basis.h"

#include <gtest/gtest.h>

namespace {

const QChar Deg(0x00B0);
// A control character, not a blank, stands between the minutes and the hemisphere letter. An
// expected text typed with a space would not match.
const QChar Gap(31);

// One name for an absent value that fits both the optional double and the optional int columns.
constexpr std::nullopt_t None = std::nullopt;

// A valid fix with the given speed in knots and course. The position and mode texts stay empty,
// and an absent field stays distinct from a received 0.
TRmcFix Fix(std::optional<double> speed, std::optional<double> course)
{
    TRmcFix f;
    f.Status = QStringLiteral("A");
    f.Speed = speed;
    f.Course = course;
    return f;
}

TEST(Readout, SpeedAndCourseInTheChosenUnit)
{
    // The speed is multiplied by the factor and rounded to a tenth first, and the course is shown
    // only if that result is above 0.0. So 0.04 knots hides the course in knots, but in km/h 0.04
    // * 1.852 = 0.074 shows as 0.1 and the course appears.
    const struct {
        const char* legend;
        std::optional<double> speed;
        std::optional<double> course;
        double factor;
        const char* shownSpeed;
        const char* shownCourse;
    } cases[] = {
        {"below 0.05 knots shows 0.0 and no course", 0.04, 123.0, 1.0, "0.0", "---"},
        {"the same speed in km/h reaches 0.1", 0.04, 123.0, 1.852, "0.1", "123"},
        {"0.05 rounds up", 0.05, 123.0, 1.0, "0.1", "123"},
        {"a course of 359.7 is 360", 5.0, 359.7, 1.0, "5.0", "360"},
        {"239.5 rounds up", 5.0, 239.5, 1.0, "5.0", "240"},
        {"238.5 rounds up as well", 5.0, 238.5, 1.0, "5.0", "239"},
        {"course 0 while moving", 5.0, 0, 1.0, "5.0", "0"},
        {"standing still", 0, 0, 1.0, "0.0", "---"},
        {"mph", 10.0, 7.2, 1.151, "11.5", "7"},
        {"600 knots in km/h", 600, 10.0, 1.852, "1111.2", "10"},
        {"1000 knots", 1000, 10.0, 1.0, "1000.0", "10"},
        {"no course field while moving: no course, not 0", 5.0, None, 1.0, "5.0", "---"},
        {"no speed field: no speed and no course, not 0.0", None, 123.0, 1.0, "---", "---"},
        {"neither field", None, None, 1.852, "---", "---"},
    };
    for (const auto& c : cases) {
        const TReadout r = ReadoutOf(Fix(c.speed, c.course), c.factor);
        const QString shownSpeed = QLatin1String(c.shownSpeed), shownCourse = QLatin1String(c.shownCourse);
        EXPECT_EQ(SpeedText(r.Speed), shownSpeed) << c.legend;
        EXPECT_EQ(CourseText(r.Course), shownCourse) << c.legend;
        // The numbers are those of the texts shown, and unknown where "---" stands.
        EXPECT_EQ(r.Speed.has_value(), IsRealText(shownSpeed)) << c.legend;
        // The readout holds the rounded number, not the raw product: 10 knots in mph give 11.51
        // but are held as 11.5. For an unknown speed both sides must be 0, so TextToReal has to
        // give 0 for "---".
        EXPECT_DOUBLE_EQ(r.Speed.value_or(0), TextToReal(shownSpeed)) << c.legend;
        EXPECT_EQ(r.Course, IsIntText(shownCourse) ? std::optional<int>(TextToInt(shownCourse)) : std::nullopt) << c.legend;
    }
}

TEST(Readout, SpeedAndCourseTexts)
{
    // Halves round up, as held: 0.25 is exact, 9.95 is held as a little less.
    const struct {
        // The 0.25 row tells rounding halves up from rounding them to even, which would print 0.2.
        std::optional<double> speed;
        const char* text;
    } speeds[] = {{None, "---"}, {0.0, "0.0"}, {0.04, "0.0"}, {0.05, "0.1"}, {0.25, "0.3"},
                  {9.96, "10.0"}, {9.95, "9.9"}, {4.2, "4.2"}, {1111.2, "1111.2"}};
    for (const auto& c : speeds) EXPECT_EQ(SpeedText(c.speed), QLatin1String(c.text)) << c.text;
    const struct {
        std::optional<int> course;
        const char* text;
    } courses[] = {{None, "---"}, {0, "0"}, {5, "5"}, {240, "240"}, {360, "360"}};
    // The course is printed as it is, without folding 360 to 0 or padding 5 with zeros.
    for (const auto& c : courses) EXPECT_EQ(CourseText(c.course), QLatin1String(c.text)) << c.text;
    // A speed rounded to the tenth shown reads back as the same text.
    for (double v : {0.04, 0.05, 0.25, 2.35, 9.95, 11.51, 1111.24})
        EXPECT_EQ(SpeedText(ShownTenth(v)), SpeedText(v)) << v;
    // The rounding works on the number itself, so what is kept or compared later agrees with the
    // text shown.
    EXPECT_EQ(ShownTenth(0.04), 0.0);
    EXPECT_EQ(ShownTenth(9.96), 10.0);
}

TEST(Readout, PositionWithDegreeSignAndHemisphereGap)
{
    // Degrees are the digits before the two whole digits of the minutes. A longitude loses one
    // leading zero, 01040 becoming 10 and 40 and 00512 becoming 05 and 12, but 12345 keeps all
    // three degree digits. A latitude keeps its zeros. Short or empty fields still get the degree
    // sign and the gap.
    const struct {
        const char* lat;
        const char* ns;
        const char* lon;
        const char* ew;
        QString latitude;
        QString longitude;
    } cases[] = {
        {"5525.00000", "N", "01040.00000", "E", QStringLiteral("55") + Deg + "25.00000" + Gap + "N",
         QStringLiteral("10") + Deg + "40.00000" + Gap + "E"},
        {"3352.1234", "S", "12345.678", "W", QStringLiteral("33") + Deg + "52.1234" + Gap + "S",
         QStringLiteral("123") + Deg + "45.678" + Gap + "W"},
        {"0001.5", "N", "00512.345", "E", QStringLiteral("00") + Deg + "01.5" + Gap + "N",
         QStringLiteral("05") + Deg + "12.345" + Gap + "E"},
        {"4", "N", "01131.000", "E", QStringLiteral("4") + Deg + Gap + "N", QStringLiteral("11") + Deg + "31.000" + Gap + "E"},
        {"", "", "", "", QString(Deg) + Gap, QString(Deg) + Gap},
    };
    for (const auto& c : cases) {
        TRmcFix f = Fix(1.0, 1.0);
        f.Latitude = QLatin1String(c.lat);
        f.NorthSouth = QLatin1String(c.ns);
        f.Longitude = QLatin1String(c.lon);
        f.EastWest = QLatin1String(c.ew);
        const TReadout r = ReadoutOf(f, 1.0);
        EXPECT_EQ(r.Latitude, c.latitude) << c.lat;
        EXPECT_EQ(r.Longitude, c.longitude) << c.lon;
    }
}

TEST(Readout, ModeAndChecksumAsReceived)
{
    // The mode field passes through with its checksum attached, and a lone blank is not trimmed
    // away.
    TRmcFix f = Fix(1.0, 1.0);
    f.Mode = QStringLiteral("A*6A");
    EXPECT_EQ(ReadoutOf(f, 1.0).Mode, QStringLiteral("A*6A"));
    f.Mode = QStringLiteral(" ");
    EXPECT_EQ(ReadoutOf(f, 1.0).Mode, QStringLiteral(" "));
}

TEST(Readout, MaximumFollowsTheShownSpeed)
{
    // The steps form one sequence, each starting from the maximum the one before left, so their
    // order matters. Neither a lower speed, nor 0.0, nor an unknown speed pulls the maximum down.
    const struct {
        std::optional<double> shown;
        double maximum;
    } steps[] = {{3.0, 3.0}, {6.0, 6.0}, {4.0, 6.0}, {6.0, 6.0}, {0.0, 6.0}, {None, 6.0}};
    double maximum = 0.0;
    for (const auto& s : steps) {
        maximum = KeptMaximum(maximum, s.shown);
        EXPECT_DOUBLE_EQ(maximum, s.maximum) << SpeedText(s.shown).toStdString();
    }
}

TEST(Readout, PanelCaptions)
{
    // The speeds handed to PanelCaptions are already in the chosen unit: despite the factor 1.852,
    // 4.2 stays 4.2 in the caption. The maximum is rounded only for the text, 5.25 to 5.3.
    const TReadoutOptions options{1.852, QStringLiteral("Kmh"), QStringLiteral("max")};
    const TPanelCaptions c = PanelCaptions(TReadout{4.2, 240, QStringLiteral("A*6A"), {}, {}}, 5.25, options);
    EXPECT_EQ(c.Speed, QStringLiteral("4.2 Kmh"));
    EXPECT_EQ(c.Course, QStringLiteral("240") + Deg);
    EXPECT_EQ(c.Mode, QStringLiteral("A*6A"));
    EXPECT_EQ(c.Maximum, QStringLiteral("5.3 max"));
    EXPECT_EQ(PanelCaptions(TReadout{0.0, None, {}, {}, {}}, 0.0, options).Course, QStringLiteral("---") + Deg);
    EXPECT_EQ(PanelCaptions(TReadout{}, 0.0, options).Speed, QStringLiteral("--- Kmh"));
    EXPECT_EQ(MaxCaption(0.0, QStringLiteral("maks")), QStringLiteral("0.0 maks"));
    // A heading stands behind the course, also when the course is not known.
    EXPECT_EQ(PanelCaptions(TReadout{4.2, 240, {}, {}, {}, 7}, 0.0, options).Course,
              QStringLiteral("240") + Deg + QStringLiteral("  HDG 7") + Deg);
    // The heading does not depend on the course, so it stays while the course is dashes at 0.0.
    EXPECT_EQ(PanelCaptions(TReadout{0.0, None, {}, {}, {}, 359}, 0.0, options).Course,
              QStringLiteral("---") + Deg + QStringLiteral("  HDG 359") + Deg);
}

TEST(Readout, HeadingInWholeDegreesAsTheCourse)
{
    // Speed 0.0 and no course: the case where a course would be hidden, so each heading below must
    // come through without help from movement. 359.6 rounds to 360, not to 0.
    TRmcFix fix{QStringLiteral("A"), {}, {}, {}, {}, 0.0, std::nullopt, QStringLiteral("A")};
    const struct { double heading; int shown; } cases[] = {{0.0, 0}, {101.4, 101}, {359.6, 360}, {12.5, 13}, {12.49, 12}};
    for (const auto& c : cases) {
        fix.Heading = c.heading;
        EXPECT_EQ(ReadoutOf(fix, 1.0).Heading, c.shown) << c.heading;
    }
    fix.Heading.reset();
    EXPECT_FALSE(ReadoutOf(fix, 1.0).Heading) << "no heading heard";
    fix.Heading = 90.0;
    EXPECT_EQ(ReadoutOf(fix, 1.0).Heading, 90) << "at rest the heading stays: the bow still points";
}

// Of one read's fixes the newest valid one is shown; every valid one before it counts
// for the maximum, voids do not, and a read without a valid fix shows nothing.
TEST(Readout, TheNewestValidFixOfAReadIsShown)
{
    // Takes the fix by value, so the change touches only the copy; the comma expression sets the
    // status and then returns that copy.
    const auto voided = [](TRmcFix f) { return f.Status = QStringLiteral("V"), f; };
    const struct {
        const char* legend;
        // Oldest first, so the search for the fix to show runs from the end.
        QList<TRmcFix> taken;
        double maximumBefore;
        const char* shown; // nullptr: nothing shown
        // The shown fix is left out of this maximum, because it is counted when it is shown. With
        // 3.0, 9.0 and 5.0 after a maximum of 4.0, only 3.0 and 9.0 count and give 9.0; a single
        // 9.0 leaves 4.0.
        double maximum;
    } cases[] = {
        {"nothing taken", {}, 4.0, nullptr, 4.0},
        {"only a void fix", {voided(Fix(12.0, 10))}, 4.0, nullptr, 4.0},
        {"one fix: counted where it is shown", {Fix(9.0, 10)}, 4.0, "9.0", 4.0},
        {"the ones before count", {Fix(3.0, 10), Fix(9.0, 10), Fix(5.0, 10)}, 4.0, "5.0", 9.0},
        {"a void one does not", {Fix(3.0, 10), voided(Fix(12.0, 10)), Fix(5.0, 10)}, 4.0, "5.0", 4.0},
        {"the newest valid one, behind a void", {Fix(6.0, 10), voided(Fix(12.0, 10))}, 4.0, "6.0", 4.0},
        {"a speed not known does not count", {Fix(None, 10), Fix(2.0, 10)}, 4.0, "2.0", 4.0},
    };
    for (const auto& c : cases) {
        const std::optional<TNewestFix> newest = NewestFix(c.taken, 1.0, c.maximumBefore);
        // An ASSERT, since the lines below read through newest and must not run if it is
        // unexpectedly empty.
        ASSERT_EQ(newest.has_value(), c.shown != nullptr) << c.legend;
        if (!newest) continue;
        EXPECT_EQ(SpeedText(newest->Shown.Speed), QLatin1String(c.shown)) << c.legend;
        EXPECT_DOUBLE_EQ(newest->Maximum, c.maximum) << c.legend;
    }
}

} // namespace
