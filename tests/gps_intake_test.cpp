// The intake of received sentences, end to end: bytes written into a
// pseudo-terminal, read by the window's port, logged, accepted and shown.
#include "support/gps_feed.h"
#include "support/instrument_support.h"

#include "core/frame.h"
#include "ui/instrument/window_values.h"
#include "sources/comport.h"
#include "ui/controls/memo.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include <algorithm>

namespace {

// The degree sign as one Latin-1 character. The caption tests append it to the expected number, so
// the case tables hold plain digits such as "240".
const QChar Deg(0x00B0);
// Stands between the minutes and the hemisphere letter in the position texts, as in 55, degree
// sign, 25.0000, Gap, N. It is not a space, so an expected text written with a blank would fail.
const QChar Gap(31);

// Builds an RMC sentence whose position and date are fixed, so a test varies just the fields it is
// about. Sentences meant to be taken separately need different text, for which the tests mostly
// use the time: a sentence repeated directly after itself is taken once.
QByteArray Rmc(const QByteArray& time, const QByteArray& status, const QByteArray& speed, const QByteArray& course,
               const QByteArray& mode = "A")
{
    // The fields are pasted in unchecked, so empty text, "nan" or "1e308" reach the intake under a
    // matching checksum. With "4.23" and "239.5" the body reads
    // GPRMC,120000,A,5525.0000,N,01040.0000,E,4.23,239.5,151226,,,A.
    QByteArray body = "GPRMC," + time + "," + status + ",5525.0000,N,01040.0000,E," + speed + "," + course + ",151226,,," + mode;
    return Nmea(body);
}

// Gives the form in which a sentence is expected in the logs: without its CR LF, and with one
// character for one byte.
QString Line(const QByteArray& sentence) { return QString::fromLatin1(sentence.trimmed()); }

using IntakeTest = GpsFeedTest;

// The first three pieces must leave the filtered log empty and the instrument button off. The last
// piece then has to bring the log line, the captions, the buttons and the counters together.
TEST_F(IntakeTest, SentenceSplitOverSeveralReadsIsTakenWhenComplete)
{
    const QByteArray s = Rmc("120000", "A", "4.23", "239.5");
    Send(s.left(10));
    Send(s.mid(10, 30));
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    EXPECT_FALSE(Form->Controls().BtnFullScreen->isEnabled());
    Send(s.mid(40, s.size() - 40 - 4)); // up to the "*" and one digit
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    // These four bytes are the two checksum digits and the CR LF, so the sentence cannot be
    // checked before they arrive.
    Send(s.right(4));
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Memo2->Line(0), Line(s));
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 1);
    // One decimal is shown, so 4.23 becomes 4.2. The course below is rounded to a whole degree,
    // 239.5 to 240.
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("4.2 Knots"));
    EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("240") + Deg);
    // The checksum covers the text between the "$" and the "*", both left out. That is why the
    // slice starts at 1 and is one shorter than the position of the star.
    EXPECT_EQ(Form->Controls().Label3->text(), QStringLiteral("A*") + QString::fromLatin1(NmeaChecksum(s.mid(1, s.indexOf('*') - 1))));
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("4.2 max"));
    EXPECT_TRUE(Form->Controls().BtnFullScreen->isEnabled());
    EXPECT_TRUE(Form->Controls().BtnTest360->isEnabled());
    EXPECT_FALSE(Form->Controls().GPSImg->isHidden());
    EXPECT_EQ(Form->Controls().Memo1Lb->text(), QStringLiteral("1 lines:"));
    EXPECT_EQ(Form->Controls().Memo2Lb->text(), QStringLiteral("1 filtered lines:"));
    EXPECT_EQ(Form->Controls().PBar1->value(), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// The slower sentence comes last on purpose. The speed caption must follow it to 3.0, while the
// maximum keeps the 5.0 of the first, which shows that the first was evaluated and not just
// logged.
TEST_F(IntakeTest, OfTwoSentencesInOneReadBothAreTakenAndTheLaterIsShown)
{
    const QByteArray first = Rmc("120000", "A", "5.0", "10.0");
    const QByteArray second = Rmc("120001", "A", "3.0", "20.0");
    Send(first + second);
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Memo2->Line(0), Line(first));
    EXPECT_EQ(Form->Controls().Memo2->Line(1), Line(second));
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("3.0 Knots"));
    EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("20") + Deg);
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("5.0 max"));
}

TEST_F(IntakeTest, RepeatedSentenceIsTakenOnce)
{
    const QByteArray s = Rmc("120000", "A", "3.0", "10.0");
    Send(s);
    // The maximum is raised behind the label's back. Taking 3.0 again would leave 7.0 standing and
    // rewrite the label to "7.0 max", so an unchanged "3.0 max" proves that the repeat was not
    // evaluated.
    Form->Readings().SetMaximum(7.0); // a second take would show it in Label11
    Send(s);
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("3.0 max"));
}

// Text in front of "$GPRMC" on the same line: noise, or a cut-off sentence whose
// line break was lost. The line is logged whole; the fields count from the "$".
class TextInFrontTest : public GpsFeedTest, public ::testing::WithParamInterface<const char*> {};

// The expected speed, course, latitude and status sit in different fields, so a shift by even one
// separator would show in at least one of them.
TEST_P(TextInFrontTest, IsKeptWithTheLineAndShiftsNoField)
{
    const QByteArray s = GetParam() + Rmc("120000", "A", "6.5", "90.0");
    Send(s);
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Memo2->Line(0), Line(s));
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("6.5 Knots"));
    EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("90") + Deg);
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("6.5 max"));
    EXPECT_EQ(Form->Readings().Shown().value().Latitude, QStringLiteral("55") + Deg + "25.0000" + Gap + "N");
    EXPECT_EQ(Form->Readings().Status(), QStringLiteral("A"));
}

// The last case needs the later of two "$GPRMC". Counted from the first one, field 7 would be
// 5525.0000 instead of the speed 6.5. In the second case a count from the start of the line would
// find an "A" in the status field by chance.
INSTANTIATE_TEST_SUITE_P(Lines, TextInFrontTest,
                         ::testing::Values("noise #1 ",                   // no separator in it
                                           "P,Q,A,R,S",                   // the fields of a cut-off line
                                           "$GPGGA,115959,5525.0,N,0",    // another sentence, cut off
                                           "$GPRMC,115959,A,5525.0000,N") // an earlier fix, cut off
);

// The blanks stand in front of the "$" and behind the checksum digits. The sentence must still be
// accepted, and its log entry must equal the bare sentence.
TEST_F(IntakeTest, BlanksAroundTheLineAreRemoved)
{
    const QByteArray s = Rmc("120000", "A", "6.5", "90.0");
    Send("   " + s.trimmed() + "  \r\n");
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Memo2->Line(0), Line(s));
}

// Lines that must stay in the raw log only.
struct Rejected {
    // Also becomes the test's name, with characters other than letters and digits turned into
    // underscores, so two cases must still differ after that.
    const char* what;
    QByteArray line;
};

class RejectedLineTest : public GpsFeedTest, public ::testing::WithParamInterface<Rejected> {};

// A good sentence with 2.0 knots and 45 degrees goes first. The rejected lines carry other values,
// mostly 9.0 and 180.0, so taking one by mistake would change the captions as well as the filtered
// log.
TEST_P(RejectedLineTest, StaysInTheRawLogOnly)
{
    const QByteArray good = Rmc("115959", "A", "2.0", "45.0");
    Send(good);
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 1);
    Send(GetParam().line);
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Memo1->Line(1), QString::fromLatin1(GetParam().line.trimmed()));
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Memo2->Line(0), Line(good));
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("2.0 Knots"));
    EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("45") + Deg);
}

// Replaces whatever follows the star, line break included, and adds a new CR LF. The sentence must
// contain a star: without one, nothing of it would be kept but the new checksum text.
QByteArray WithChecksumText(const QByteArray& sentence, const QByteArray& checksum)
{
    return sentence.left(sentence.indexOf('*') + 1) + checksum + "\r\n";
}

// ValidSum below is cut out of this constant. Constants in one source file are initialised in the
// order they are written, so this one has to stay first.
const QByteArray Valid = Rmc("120000", "A", "9.0", "180.0");
const QByteArray ValidSum = Valid.mid(Valid.indexOf('*') + 1, 2);

QByteArray WrongSum()
{
    // Flipping the lowest bit gives a sum that is certainly different but still two well-formed
    // digits, for example 3F becomes 3E. The padding matters for small sums: 0B becomes A, and
    // without the leading zero the line would test the length of the checksum instead of its
    // value.
    QByteArray wrong = QByteArray::number(ValidSum.toInt(nullptr, 16) ^ 0x01, 16).toUpper().rightJustified(2, '0');
    return WithChecksumText(Valid, wrong);
}

QByteArray Damaged()
{
    // One character changed on the line: 9.0 knots became 8.0, the checksum stayed.
    QByteArray d = Valid;
    // The commas tie the replacement to a whole field. The characters 9 and 8 differ in one bit,
    // so the true sum of the changed line differs from the one it still carries.
    d.replace(",9.0,", ",8.0,");
    return d;
}

// The unknown talker and the longer address go through Nmea and carry matching checksums, so the
// address alone must lead to their rejection. In the star case the "$GPRMC" part follows an
// earlier star and has no checksum of its own.
INSTANTIATE_TEST_SUITE_P(
    Lines, RejectedLineTest,
    ::testing::Values(Rejected{"checksum of one character", WithChecksumText(Valid, ValidSum.left(1))},
                      Rejected{"checksum of three characters", WithChecksumText(Valid, ValidSum + "0")},
                      Rejected{"wrong checksum", WrongSum()},
                      Rejected{"damaged byte", Damaged()},
                      Rejected{"checksum not hex", WithChecksumText(Valid, "G0")},
                      Rejected{"unknown talker", Nmea("XXRMC,120000,A,5525.0000,N,01040.0000,E,9.0,180.0,151226,,,A")},
                      Rejected{"longer address", Nmea("GPRMCX,120000,A,5525.0000,N,01040.0000,E,9.0,180.0,151226,,,A")},
                      Rejected{"$GPRMC behind the star", "$GPGGA,1*00$GPRMC,120000,A,,,,,9.0,180.0\r\n"},
                      Rejected{"no star", "$GPRMC,120000,A,5525.0000,N,01040.0000,E,9.0,180.0,151226,,,A\r\n"}),
    [](const ::testing::TestParamInfo<Rejected>& info) {
        // Test names may hold letters, digits and underscores, so "$GPRMC behind the star" becomes
        // "_GPRMC_behind_the_star". The cast keeps isalnum defined for characters with a negative
        // value.
        std::string n;
        for (const char* c = info.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

// Receivers of other satellite systems, a plotter passing its fix on, and NMEA 4.1
// with the navigational status behind the mode: each fix reaches the panel, and
// the checksum label shows the mode with the sentence's checksum.
TEST_F(IntakeTest, FixesOfEveryTalkerAndNmeaVersionAreShown)
{
    // The second sentence ends before the mode field, so a lone blank is expected. The last two
    // have a further field behind the mode: a D must be shown for "D,S", not the S that ends the
    // sentence.
    const struct {
        QByteArray body;
        const char* speed;
        const char* mode; // "*" is followed by the sentence's checksum
    } cases[] = {
        {"GNRMC,120000,A,5525.0000,N,01040.0000,E,5.0,90.0,151226,,,A", "5.0 Knots", "A*"},
        {"INRMC,120001,A,5525.0000,N,01040.0000,E,5.2,77.3,160906,15.8,W", "5.2 Knots", " "},
        {"GARMC,120002,A,5525.0000,N,01040.0000,E,6.1,91.0,151226,,,D,S", "6.1 Knots", "D*"},
        {"GPRMC,120003,A,5525.0000,N,01040.0000,E,6.3,92.0,151226,,,A,V", "6.3 Knots", "A*"},
    };
    for (const auto& c : cases) {
        const QByteArray s = Nmea(c.body);
        Send(s);
        // The newest log line is compared after each sentence, which ties a failure to its talker.
        // The count after the loop makes sure that nothing else was logged.
        EXPECT_EQ(Form->Controls().Memo2->Line(Form->Controls().Memo2->LineCount() - 1), Line(s)) << c.body.constData();
        EXPECT_EQ(Form->Controls().Label1->text(), QLatin1String(c.speed)) << c.body.constData();
        QString mode = QLatin1String(c.mode);
        // The checksum is added only for entries that end in a star. The blank mode stands alone,
        // without a checksum.
        if (mode.endsWith(QLatin1Char('*'))) mode += QString::fromLatin1(NmeaChecksum(c.body));
        EXPECT_EQ(Form->Controls().Label3->text(), mode) << c.body.constData();
    }
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 4);
}

TEST_F(IntakeTest, ChecksumDigitsAreReadInEitherCase)
{
    // Counts the sentences whose checksum contains a letter. If it stayed at 0, upper and lower
    // case would be the same text and the loop would prove nothing.
    int withLetters = 0;
    // Only the last digit of the speed changes. As the checksum is an exclusive or of the
    // characters, the ten sentences get ten different sums.
    for (int tenth = 0; tenth < 10; ++tenth) {
        const QByteArray speed = "1." + QByteArray::number(tenth);
        const QByteArray s = Rmc("120000", "A", speed, "10.0");
        const QByteArray digits = s.mid(s.indexOf('*') + 1, 2);
        if (digits != digits.toLower()) ++withLetters;
        const QByteArray lower = WithChecksumText(s, digits.toLower());
        Send(lower);
        EXPECT_EQ(Form->Controls().Label1->text(), QString::fromLatin1(speed) + QStringLiteral(" Knots")) << lower.constData();
    }
    EXPECT_GT(withLetters, 0);
}

TEST_F(IntakeTest, VoidFixIsLoggedAndChangesNothingElse)
{
    Send(Rmc("120000", "A", "3.0", "10.0"));
    // The earlier sentence had already enabled the buttons and shown the picture. Undoing that by
    // hand lets the test see that a void sentence brings them back by itself.
    Form->Controls().BtnFullScreen->setEnabled(false);
    Form->Controls().BtnTest360->setEnabled(false);
    Form->Controls().GPSImg->hide();
    // Both values differ from the ones shown, and 8.0 is above the maximum of 3.0, so using either
    // would show in a caption.
    const QByteArray v = Rmc("120001", "V", "8.0", "200.0", "N");
    Send(v);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Memo2->Line(1), Line(v));
    // The status is taken over from the void sentence, although the speed, course and maximum
    // checked below stay those of the last valid one.
    EXPECT_EQ(Form->Readings().Status(), QStringLiteral("V"));
    EXPECT_TRUE(Form->Controls().BtnFullScreen->isEnabled());
    EXPECT_TRUE(Form->Controls().BtnTest360->isEnabled());
    EXPECT_FALSE(Form->Controls().GPSImg->isHidden());
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("3.0 Knots"));
    EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("10") + Deg);
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("3.0 max"));
    EXPECT_EQ(ShownSpeed(*Form), QStringLiteral("3.0"));
}

struct SpeedCase {
    const char* speed;
    const char* course;
    // Multiplies the received knots to give the shown unit, for example 1.852 for km/h.
    double factor;
    const char* unit;
    const char* label1;
    // Without the degree sign, which the test appends, also behind "---".
    const char* label2;
};

class SpeedCourseTest : public GpsFeedTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedCourseTest, ShownInTheChosenUnit)
{
    const SpeedCase& c = GetParam();
    // The unit is chosen before the sentence is sent, so its captions are made with the new factor
    // from the start.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.SpeedUnitFactor = c.factor;
        chosen.SpeedUnit = QString::fromLatin1(c.unit);
    });
    Send(Rmc("120000", "A", c.speed, c.course));
    EXPECT_EQ(Form->Controls().Label1->text(), QString::fromLatin1(c.label1));
    EXPECT_EQ(Form->Controls().Label2->text(), QString::fromLatin1(c.label2) + Deg);
    // The whole caption fits its label.
    for (const QLabel* l : {Form->Controls().Label1, Form->Controls().Label2, Form->Controls().Label11})
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
}

// The course is withheld when the speed as shown is 0.0. At 0.04 knots it is "---", but in km/h
// the same speed is 0.074, shown as 0.1, and the course 123 appears. Halves round up: 238.5 gives
// 239 and 239.5 gives 240, which rounding to the even number would not do for the first.
INSTANTIATE_TEST_SUITE_P(
    Fields, SpeedCourseTest,
    ::testing::Values(SpeedCase{"", "", 1.0, "Knots", "--- Knots", "---"},
                      SpeedCase{"", "123.0", 1.0, "Knots", "--- Knots", "---"},
                      SpeedCase{"0.3", "", 1.0, "Knots", "0.3 Knots", "---"},
                      SpeedCase{"0.04", "123.0", 1.0, "Knots", "0.0 Knots", "---"},
                      SpeedCase{"0.04", "123.0", 1.852, "Kmh", "0.1 Kmh", "123"},
                      SpeedCase{"0.05", "123.0", 1.0, "Knots", "0.1 Knots", "123"},
                      SpeedCase{"5.0", "359.7", 1.0, "Knots", "5.0 Knots", "360"},
                      SpeedCase{"5.0", "239.5", 1.0, "Knots", "5.0 Knots", "240"},
                      SpeedCase{"5.0", "238.5", 1.0, "Knots", "5.0 Knots", "239"},
                      SpeedCase{"5.0", "", 1.0, "Knots", "5.0 Knots", "---"},
                      SpeedCase{"10.0", "7.2", 1.151, "Mph", "11.5 Mph", "7"}));

// A checksum-valid sentence may still be damaged (the 8-bit sum lets some errors
// through): a speed that is not a number from 0 to 1000 knots, or a course
// outside 0 to 360, makes it a line for the raw log only.
struct BoundsCase {
    const char* speed;
    const char* course;
    // Changes the caption but not the limit, which is tested on the knots as received.
    double factor;
    const char* label1; // with the unit; nullptr: not taken
    const char* label2;
};

class BoundsTest : public GpsFeedTest, public ::testing::WithParamInterface<BoundsCase> {};

// The sentence of 2.0 knots gives the panel known values. A rejected line must leave them and the
// maximum untouched and still appear in the raw log; an accepted one must replace them.
TEST_P(BoundsTest, OnlyPlausibleFixesAreTaken)
{
    const BoundsCase& c = GetParam();
    Send(Rmc("115959", "A", "2.0", "45.0"));
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.SpeedUnitFactor = c.factor; });
    // The unit's name is changed just for the converted case. The others keep "Knots", on which
    // the expected texts of the rejected cases rely.
    if (c.factor != 1.0) ChangeChoices(*Form, [](InstrumentChoices& chosen) { chosen.SpeedUnit = QStringLiteral("Kmh"); });
    const QByteArray s = Rmc("120000", "A", c.speed, c.course);
    Send(s);
    ASSERT_EQ(Form->Controls().Memo1->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Memo1->Line(1), Line(s));
    // A null caption marks a case that must be rejected. The accepted checks below would read
    // c.label2, which is null as well, so the branch has to return.
    if (!c.label1) {
        EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
        EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("2.0 Knots"));
        EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("45") + Deg);
        EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("2.0 max"));
        EXPECT_EQ(ShownSpeed(*Form), QStringLiteral("2.0"));
        return;
    }
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Memo2->Line(1), Line(s));
    EXPECT_EQ(Form->Controls().Label1->text(), QString::fromLatin1(c.label1));
    EXPECT_EQ(Form->Controls().Label2->text(), QString::fromLatin1(c.label2) + Deg);
}

// Both upper limits are included: 1000 knots and 360 degrees are taken, 1000.1 and 360.5 are not.
// Empty fields are not errors, so those sentences are taken and show "---". The speed 0 is taken
// too, but hides its course.
INSTANTIATE_TEST_SUITE_P(
    Fields, BoundsTest,
    ::testing::Values(BoundsCase{"1e308", "10.0", 1.0, nullptr, nullptr},  // would print 309 digits
                      BoundsCase{"-5", "10.0", 1.0, nullptr, nullptr},
                      BoundsCase{"-0.1", "10.0", 1.0, nullptr, nullptr},
                      BoundsCase{"1000.1", "10.0", 1.0, nullptr, nullptr},
                      BoundsCase{"nan", "10.0", 1.0, nullptr, nullptr},
                      BoundsCase{"inf", "10.0", 1.0, nullptr, nullptr},
                      BoundsCase{"1e999", "10.0", 1.0, nullptr, nullptr}, // beyond a 64-bit float
                      BoundsCase{"abc", "10.0", 1.0, nullptr, nullptr},
                      BoundsCase{"0", "10.0", 1.0, "0.0 Knots", "---"},
                      BoundsCase{"1000", "10.0", 1.0, "1000.0 Knots", "10"},
                      BoundsCase{"", "10.0", 1.0, "--- Knots", "---"}, // not given: taken, and not known
                      // The bound is in knots, before the unit: 600 knots are 1111.2 km/h.
                      BoundsCase{"600", "10.0", 1.852, "1111.2 Kmh", "10"},
                      BoundsCase{"5.0", "9999", 1.0, nullptr, nullptr},
                      BoundsCase{"5.0", "-720", 1.0, nullptr, nullptr},
                      BoundsCase{"5.0", "360.5", 1.0, nullptr, nullptr},
                      BoundsCase{"5.0", "x", 1.0, nullptr, nullptr},
                      BoundsCase{"5.0", "0", 1.0, "5.0 Knots", "0"},
                      BoundsCase{"5.0", "360", 1.0, "5.0 Knots", "360"},
                      BoundsCase{"5.0", "", 1.0, "5.0 Knots", "---"}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) {
        // The index at the end keeps names apart when different fields turn into the same
        // underscores.
        std::string n = std::string("speed_") + info.param.speed + "_course_" + info.param.course;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n + "_" + std::to_string(info.index);
    });

// Several sentences completed by one read (a fast receiver, a busy machine, a
// burst at start): each acceptable one is logged and counts for the maximum; the
// newest valid fix is shown.
const QByteArray Slow = Rmc("120000", "A", "3.0", "10.0");
// Holds the highest speed but is sent before a slower sentence in several bursts, so the maximum
// of 5.3 shows whether the sentences that are not displayed were counted.
const QByteArray Peak = Rmc("120001", "A", "5.3", "20.0");
const QByteArray Fast = Rmc("120002", "A", "5.0", "30.0");
// Carries neither speed nor course. After it the captions must still show the valid sentence
// before it, although this one is logged.
const QByteArray Void = Rmc("120003", "V", "", "", "N");
// Its checksum is right, so it is the speed out of range that must keep it out of the filtered
// log.
const QByteArray Corrupt = Rmc("120004", "A", "1e308", "40.0");

struct BurstCase {
    const char* what;
    // One entry is one call of Send. Joining sentences into one entry makes a burst, and splitting
    // one over two entries tests what is carried over between them.
    QList<QByteArray> reads;
    // The complete filtered log in order, so a missing, repeated or misplaced line fails the
    // comparison.
    QList<QByteArray> filtered;
    const char* label1;
    const char* label2;
    const char* label11;
};

class BurstTest : public GpsFeedTest, public ::testing::WithParamInterface<BurstCase> {};

// The captions are looked at after the last read. They prove which sentence won, while the maximum
// proves that the others were evaluated too.
TEST_P(BurstTest, EveryFixCountsAndTheNewestIsShown)
{
    const BurstCase& c = GetParam();
    for (const QByteArray& read : c.reads) Send(read);
    QStringList filtered;
    for (const QByteArray& s : c.filtered) filtered << Line(s);
    EXPECT_EQ(Form->Controls().Memo2->Lines(), filtered);
    EXPECT_EQ(Form->Controls().Label1->text(), QString::fromLatin1(c.label1));
    EXPECT_EQ(Form->Controls().Label2->text(), QString::fromLatin1(c.label2) + Deg);
    EXPECT_EQ(Form->Controls().Label11->text(), QString::fromLatin1(c.label11));
}

// In the last case Peak is complete up to its checksum, and its line break arrives with Slow. Peak
// must be logged once, neither lost for want of a line break nor taken again when it comes. In the
// case before, the cut after 30 bytes falls inside the sentence.
INSTANTIATE_TEST_SUITE_P(
    Reads, BurstTest,
    ::testing::Values(
        BurstCase{"peak in the middle", {Slow + Peak + Fast}, {Slow, Peak, Fast}, "5.0 Knots", "30", "5.3 max"},
        BurstCase{"repeated line taken once", {Slow + Slow + Peak}, {Slow, Peak}, "5.3 Knots", "20", "5.3 max"},
        BurstCase{"void fix last", {Peak + Void}, {Peak, Void}, "5.3 Knots", "20", "5.3 max"},
        BurstCase{"damaged fix last", {Slow + Peak + Corrupt}, {Slow, Peak}, "5.3 Knots", "20", "5.3 max"},
        BurstCase{"completing an earlier read", {Peak.left(30), Peak.mid(30) + Slow}, {Peak, Slow}, "3.0 Knots", "10", "5.3 max"},
        BurstCase{"line break after the taken checksum", {Peak.chopped(2), "\r\n" + Slow}, {Peak, Slow}, "3.0 Knots", "10", "5.3 max"}),
    [](const ::testing::TestParamInfo<BurstCase>& info) {
        std::string n;
        for (const char* c = info.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

// The raw log still holds Peak and Slow when Fast arrives. Reading it again from the top would
// bring them back into the filtered log and raise the maximum to 5.3.
TEST_F(IntakeTest, LinesOfEarlierReadsAreNotTakenAgain)
{
    Send(Peak);
    Send(Slow);
    // Makes a line without speed the newest in the raw log, so the next read does not follow
    // directly on a sentence that was taken.
    Send(Nmea("GPGSA,A,3,01,02,03,,,,,,,,,,1.0,1.0,1.0"));
    // Clearing the filtered log and the maximum removes the results of the earlier sentences, so
    // whatever appears afterwards comes from the last Send.
    Form->Controls().Memo2->Clear();
    Form->Controls().BtnResetMaxSpeed->click();
    Send(Fast);
    EXPECT_EQ(Form->Controls().Memo2->Lines(), QStringList{Line(Fast)});
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("5.0 max"));
}

// Evaluating and drawing are separate here: three sentences are logged and the maximum reaches the
// 5.3 of the middle one, yet the window is painted once, with the last values.
TEST_F(IntakeTest, OnTheInstrumentABurstDrawsOneFrameOfTheNewestFix)
{
    Form->Instrument().SetShowing(true);
    TRecordingCanvas& canvas = RecordOn(*Form);
    Send(Slow + Peak + Fast);
    Form->Instrument().SetShowing(false);
    int frames = 0; // each frame begins by filling the whole window
    // A frame is recognised by a rectangle from the origin to the window's full width and height.
    // Other rectangles have different corners and are not counted.
    for (const TCanvasOp& op : OpsOf(canvas.Ops, TCanvasOpKind::Rectangle))
        if (op.Points == std::vector<QPoint>{QPoint(0, 0), QPoint(Form->width(), Form->height())}) ++frames;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 3);
    EXPECT_DOUBLE_EQ(Form->Readings().Maximum(), 5.3);
    EXPECT_EQ(ShownSpeed(*Form), QStringLiteral("5.0"));
    EXPECT_EQ(ShownCourse(*Form), QStringLiteral("30"));
}

// A receiver without RMC, with a gyro on the same line: speed and course from VTG,
// position from GGA, heading from HDT, on the panel and on the rose.
TEST_F(IntakeTest, AReceiverWithoutRmcAndAGyroShowTheirFix)
{
    const QByteArray vtg = Nmea("GPVTG,92.0,T,,M,5.3,N,9.8,K,A");
    const QByteArray gga = Nmea("GPGGA,120002,5526.000,N,01041.000,E,1,08,1.0,0.0,M,,M,,");
    const QByteArray hdt = Nmea("HEHDT,101.4,T");
    // The three sentences are sent together, and the panel has to combine them: none of them holds
    // speed, position and heading at once.
    Send(hdt + vtg + gga);
    EXPECT_EQ(Form->Controls().Memo2->Lines(), (QStringList{Line(hdt), Line(vtg), Line(gga)}));
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("5.3 Knots"));
    // The heading 101.4 is rounded like the course and follows it in the same label.
    EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("92") + Deg + QStringLiteral("  HDG 101") + Deg);
    // The mode and checksum are those of the VTG sentence, although GGA arrived after it. The last
    // two characters of the trimmed sentence are its checksum digits.
    EXPECT_EQ(Form->Controls().Label3->text(), QStringLiteral("A*") + QString::fromLatin1(vtg.trimmed().right(2)));
    EXPECT_EQ(Form->Readings().Shown().value().Latitude, QStringLiteral("55") + Deg + "26.000" + Gap + "N");
    EXPECT_TRUE(Form->Controls().BtnFullScreen->isEnabled());

    Form->Instrument().SetShowing(true);
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.Colours.COG = 0x030303; // a course colour no other part uses
    });
    TRecordingCanvas& canvas = RecordOn(*Form);
    // This read has no heading of its own, so the pointer expected below comes from the HDT
    // sentence received earlier.
    Send(vtg);
    Form->Instrument().SetShowing(false);
    std::vector<TBrushStyle> marks;
    // The marks are found by their pen colour. The heading pointer is hollow, so a search by brush
    // colour would not be a sure way to find it.
    for (const TCanvasOp& op : OpsOf(canvas.Ops, TCanvasOpKind::Polygon))
        if (op.PenColor == 0x030303) marks.push_back(op.BrushStyle);
    EXPECT_EQ(marks, (std::vector<TBrushStyle>{TBrushStyle::bsClear, TBrushStyle::bsSolid}))
        << "the hollow heading pointer, then the solid course arrow";
}

TEST_F(IntakeTest, OnTheInstrumentACourseNotReceivedHasNoArrow)
{
    Form->Instrument().SetShowing(true);
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.Colours.COG = 0x030303; // a course colour no other part uses
    });
    TRecordingCanvas& canvas = RecordOn(*Form);
    // The course arrows of the frames drawn since the last look: polygons in the course colour.
    const auto arrows = [&] {
        // The arrow is recognised by its fill colour, which is read from the current choices and
        // was made unique above.
        const auto n = std::count_if(canvas.Ops.begin(), canvas.Ops.end(), [&](const TCanvasOp& op) {
            return op.Kind == TCanvasOpKind::Polygon && op.BrushColor == Form->Chooser().Choices().Colours.COG;
        });
        // Emptying the record makes the next call count just what is drawn after this one. Without
        // it the last check would still find the arrow of the 30 degree course.
        canvas.Ops.clear();
        return n;
    };
    // No sentence has been received yet, so this draws the instrument without a reading and gives
    // the lambda a frame to look at.
    DrawInstrument(*Form, Form->Readings().Shown(), QStringLiteral("12:00:00"));
    EXPECT_EQ(arrows(), 0) << "before any course";
    Send(Rmc("120000", "A", "5.0", "30.0"));
    EXPECT_EQ(arrows(), 1);
    // The speed 0.3 is high enough for a course to be shown, so the missing arrow is due to the
    // empty field and not to standing still.
    Send(Rmc("120001", "A", "0.3", "")); // at anchor
    Form->Instrument().SetShowing(false);
    EXPECT_EQ(ShownCourse(*Form), QStringLiteral("---"));
    EXPECT_EQ(arrows(), 0);
}

// An empty speed field is not a speed of zero: the caption changes to "---", and the maximum stays
// at 5.0.
TEST_F(IntakeTest, ASpeedNotReceivedLeavesTheMaximum)
{
    Send(Rmc("120000", "A", "5.0", "30.0"));
    Send(Rmc("120001", "A", "", ""));
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("--- Knots"));
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("5.0 max"));
}

// The sentence ends with two empty fields and has no mode behind them. The mode must become one
// blank, and the label must then leave out the star and the checksum.
TEST_F(IntakeTest, SentenceWithoutModeFieldShowsABlankMode)
{
    const QByteArray s = Nmea("GPRMC,120000,A,5525.0000,N,01040.0000,E,5.0,90.0,151226,,");
    Send(s);
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Readings().Shown().value().Mode, QStringLiteral(" "));
    EXPECT_EQ(Form->Controls().Label3->text(), QStringLiteral(" "));
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("5.0 Knots"));
}

struct PositionCase {
    const char* lat;
    const char* ns;
    const char* lon;
    const char* ew;
    // The whole text with degree sign, Gap and hemisphere letter; the same holds for the
    // longitude.
    QString latitude;
    QString longitude;
};

class PositionTest : public GpsFeedTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, DegreeSignAndHemisphere)
{
    const PositionCase& c = GetParam();
    // The first literal is wrapped in a QByteArray because C++ cannot add two character pointers;
    // from there on each plus joins text.
    Send(Nmea(QByteArray("GPRMC,120000,A,") + c.lat + "," + c.ns + "," + c.lon + "," + c.ew + ",1.0,1.0,151226,,,A"));
    EXPECT_EQ(Form->Readings().Shown().value().Latitude, c.latitude);
    EXPECT_EQ(Form->Readings().Shown().value().Longitude, c.longitude);
}

// The two digits before the point are minutes, the rest degrees: 5525.00000 gives 55 and 25.00000.
// A longitude has three degree digits and loses one leading zero, so 010 becomes 10 and 005
// becomes 05, while a latitude keeps 00. Decimals stay as received. A lone "4" gives degrees
// without minutes, and empty fields leave just the two signs.
INSTANTIATE_TEST_SUITE_P(
    Fields, PositionTest,
    ::testing::Values(
        PositionCase{"5525.00000", "N", "01040.00000", "E", QStringLiteral("55") + Deg + "25.00000" + Gap + "N",
                     QStringLiteral("10") + Deg + "40.00000" + Gap + "E"},
        PositionCase{"3352.1234", "S", "12345.678", "W", QStringLiteral("33") + Deg + "52.1234" + Gap + "S",
                     QStringLiteral("123") + Deg + "45.678" + Gap + "W"},
        PositionCase{"0001.5", "N", "00512.345", "E", QStringLiteral("00") + Deg + "01.5" + Gap + "N",
                     QStringLiteral("05") + Deg + "12.345" + Gap + "E"},
        PositionCase{"4", "N", "01131.000", "E", QStringLiteral("4") + Deg + Gap + "N",
                     QStringLiteral("11") + Deg + "31.000" + Gap + "E"},
        PositionCase{"", "", "", "", QString(Deg) + Gap, QString(Deg) + Gap}));

TEST_F(IntakeTest, MaximumFollowsTheShownSpeedAndIsReset)
{
    struct Step {
        const char* speed;
        const char* maximum;
    };
    // The steps go up, down, back to the same value and to zero. 5.96 is shown as 6.0, and the
    // later 6.0 must not change anything.
    const Step steps[] = {{"3.04", "3.0 max"}, {"5.96", "6.0 max"}, {"4.0", "6.0 max"}, {"6.0", "6.0 max"}, {"0.0", "6.0 max"}};
    int t = 0;
    for (const Step& s : steps) {
        // The growing time makes the sentences differ even where other fields agree.
        Send(Rmc(QByteArray::number(120000 + t++), "A", s.speed, "10.0"));
        EXPECT_EQ(Form->Controls().Label11->text(), QString::fromLatin1(s.maximum)) << s.speed;
    }
    // The stored maximum is the rounded speed, 6.0 and not the 5.96 received, so it agrees with
    // the caption.
    EXPECT_DOUBLE_EQ(Form->Readings().Maximum(), 6.0);
    Form->Controls().BtnResetMaxSpeed->click();
    EXPECT_EQ(Form->Readings().Maximum(), 0.0);
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("0.0 max"));
    Send(Rmc("130000", "A", "1.5", "10.0"));
    EXPECT_EQ(Form->Controls().Label11->text(), QStringLiteral("1.5 max"));
}

TEST_F(IntakeTest, RandomValuesStayInTheirRanges)
{
    Form->Controls().CBRandom->setChecked(true);
    // One digit before the point and one behind it, so the panel's random speeds lie between 0.0
    // and 9.9.
    const QRegularExpression speed(QStringLiteral("^[0-9]\\.[0-9]$"));
    for (int i = 0; i < 40; ++i) {
        // The sentence itself has speed 0.0 and no course. A course that reads as a number must
        // therefore come from the random values.
        Send(Rmc(QByteArray::number(120000 + i), "A", "0.0", ""));
        ASSERT_TRUE(speed.match(ShownSpeed(*Form)).hasMatch()) << ShownSpeed(*Form).toStdString();
        bool ok = false;
        const int course = ShownCourse(*Form).toInt(&ok);
        ASSERT_TRUE(ok) << ShownCourse(*Form).toStdString();
        EXPECT_GE(course, 0);
        EXPECT_LE(course, 360);
        EXPECT_EQ(Form->Controls().Label1->text(), ShownSpeed(*Form) + QStringLiteral(" Knots"));
        EXPECT_EQ(Form->Controls().Label2->text(), ShownCourse(*Form) + Deg);
        // The maximum also follows the random speeds. It can be higher than the present one, as
        // earlier rounds count too.
        EXPECT_GE(Form->Readings().Maximum(), ShownSpeed(*Form).toDouble());
    }
}

TEST_F(IntakeTest, RandomValuesOnTheInstrumentStayBelowTheTopSpeed)
{
    // The speed bar takes the top from the chosen scale: all three scales end at 20.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.TopSpeeds = {20, 20, 20};
        chosen.TopSpeed = 20; // random speeds up to 18.9
    });
    Form->Controls().CBRandom->setChecked(true);
    Form->Instrument().SetShowing(true);
    const QRegularExpression speed(QStringLiteral("^[0-9]+\\.[0-9]$"));
    double highest = 0;
    // The counter is added to the time 120000, so the sixty rounds use the seconds 00 to 59. More
    // rounds would produce times that do not exist.
    for (int i = 0; i < 60; ++i) {
        // The real speed of 30.0 is above the limit of 18.9 checked below, so it would be noticed
        // if it were shown in place of a random one.
        Send(Rmc(QByteArray::number(120000 + i), "A", "30.0", "90.0"));
        ASSERT_TRUE(speed.match(ShownSpeed(*Form)).hasMatch()) << ShownSpeed(*Form).toStdString();
        const double v = ShownSpeed(*Form).toDouble();
        EXPECT_LE(v, 18.9);
        highest = qMax(highest, v);
        const int course = ShownCourse(*Form).toInt();
        EXPECT_GE(course, 0);
        EXPECT_LE(course, 360);
    }
    Form->Instrument().SetShowing(false);
    EXPECT_DOUBLE_EQ(Form->Readings().Maximum(), highest);
    // Needs at least one of the sixty speeds to be above 9.9, the highest the panel's pattern
    // allows. Otherwise the test could not tell the two ranges apart.
    EXPECT_GT(highest, 9.9) << "speeds above the panel's range are drawn too";
}

// While the instrument is showing, a sentence updates the readings and the log but not the panel's
// labels. They still hold 3.0 and 10 after the instrument has been left.
TEST_F(IntakeTest, InstrumentModeLeavesThePanelLabelsAlone)
{
    Send(Rmc("120000", "A", "3.0", "10.0"));
    Form->Instrument().SetShowing(true);
    Send(Rmc("120001", "A", "7.5", "300.0"));
    Form->Instrument().SetShowing(false);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("3.0 Knots"));
    EXPECT_EQ(Form->Controls().Label2->text(), QStringLiteral("10") + Deg);
    EXPECT_EQ(ShownSpeed(*Form), QStringLiteral("7.5"));
    EXPECT_EQ(ShownCourse(*Form), QStringLiteral("300"));
    EXPECT_DOUBLE_EQ(Form->Readings().Maximum(), 7.5);
    // The test cannot know the clock's value, so it checks the form: hours 00 to 23, minutes and
    // seconds 00 to 59.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")).match(Form->Readings().Time()).hasMatch())
        << Form->Readings().Time().toStdString();
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 2);
}

TEST_F(IntakeTest, BytesAreOneCharacterEach)
{
    // The bytes B0 and FF are not valid UTF-8 here, so decoding the input as UTF-8 would not yield
    // these characters. The length 8 counts the four plain and escaped bytes up to 01, the two
    // letters and the CR LF by number, whatever the bytes are.
    QByteArray bytes("ab\xB0\xFF\x01z\r\n", 8);
    Send(bytes);
    ASSERT_EQ(Form->Controls().Memo1->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Memo1->Line(0), QString(QStringLiteral("ab") + QChar(0xB0) + QChar(0xFF) + QChar(1) + QStringLiteral("z")));
}

TEST_F(IntakeTest, BothLogsAreClearedAt512Lines)
{
    QByteArray other;
    for (int i = 0; i < 100; ++i) other += Nmea("GPGSA,A,3,01,02,03,,,,,,,,,,1.0,1.0,1.0");
    const QByteArray rmc = Rmc("120000", "A", "3.0", "10.0");
    Send(rmc);
    // Together with the first sentence and the ten short ones below this makes 1 + 5 * 100 + 10 =
    // 511 lines, one below the limit.
    for (int i = 0; i < 5; ++i) Send(other);
    Send(Nmea("GPGSV,1").repeated(10));
    ASSERT_EQ(Form->Controls().Memo1->LineCount(), 511);
    EXPECT_EQ(Form->Controls().PBar1->value(), 511);
    EXPECT_EQ(Form->Controls().Memo1Lb->text(), QStringLiteral("511 lines:"));
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    // The 512th line, split: its first half makes the line count 512.
    const QByteArray last = Rmc("120005", "A", "4.0", "20.0");
    Send(last.left(20));
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 0);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    EXPECT_EQ(Form->Controls().PBar1->value(), 0);
    EXPECT_EQ(Form->Controls().Memo1Lb->text(), QStringLiteral("0 lines:"));
    EXPECT_EQ(Form->Controls().Memo2Lb->text(), QStringLiteral("0 filtered lines:"));
    // Clearing the logs does not touch the readings: the caption still shows the sentence taken at
    // the start.
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("3.0 Knots"));
    // The rest of the cut sentence is not a sentence; the next one is taken.
    Send(last.mid(20));
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    // This is the same text as the very first sentence. It is taken again here, so having been
    // taken once does not shut a sentence out for good.
    Send(rmc);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("3.0 Knots"));
}

TEST_F(IntakeTest, RawLogWithoutLineBreaksIsBoundedInCharacters)
{
    Send(Rmc("120000", "A", "3.0", "10.0"));
    // The first sentence already takes up part of the limit. Its length is read from the log and
    // subtracted below, so the noise fills exactly what is left.
    const int first = Form->Controls().Memo1->TextLength();
    // Binary noise without CR or LF, in reads of 4 KiB.
    QByteArray noise(4096, '\0');
    // The values run from 0x20 to 0x79, which leaves out CR and LF. The whole noise therefore
    // forms one growing line, and the limit on the number of lines cannot step in.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char(0x20 + (i * 7) % 90);
    const int fill = 64 * 1024 - first;
    for (int sent = 0; sent < fill;) {
        // The last read is shortened to the remainder, so the log ends at exactly 64 * 1024 =
        // 65536 characters and does not pass the limit early.
        const int n = qMin<int>(noise.size(), fill - sent);
        Send(noise.left(n));
        sent += n;
    }
    EXPECT_EQ(Form->Controls().Memo1->TextLength(), 64 * 1024);
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    // Exactly 65536 characters are still allowed; this one more empties both logs.
    Send("x");
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 0);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    EXPECT_EQ(Form->Controls().PBar1->value(), 0);
    // A receiver that recovers is heard again.
    Send("\r\n" + Rmc("120010", "A", "4.5", "10.0"));
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("4.5 Knots"));
}

// Closing the master end stands for a receiver that is unplugged. The port must become inactive
// and report it, while the log and the last speed remain for the user.
TEST_F(IntakeTest, PortIsClosedOnceWhenTheReceiverGoesAway)
{
    Send(Rmc("120000", "A", "3.0", "10.0"));
    Pty.CloseMaster();
    ProcessEvents(300);
    EXPECT_FALSE(Form->Ports().Port().Active());
    // Asserted rather than expected, because the next lines read the first message and need it to
    // exist.
    ASSERT_EQ(Errors.Messages.size(), 1) << Errors.Messages.join('\n').toStdString();
    EXPECT_TRUE(Errors.Messages[0].contains(Pty.SlavePath())) << Errors.Messages[0].toStdString();
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("closed"))) << Errors.Messages[0].toStdString();
    EXPECT_TRUE(StatusBarOf(*Form)->currentMessage().contains(QStringLiteral("closed"))) << StatusBarOf(*Form)->currentMessage().toStdString();
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]) << "the port waits for its device; the button ends the wait";
    // Nothing more happens while the port is closed; the logs are kept.
    ProcessEvents(200);
    // The count is checked again after a further wait, so a message repeated while the port stays
    // closed would be found.
    EXPECT_EQ(Errors.Messages.size(), 1);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("3.0 Knots"));
}

} // namespace
