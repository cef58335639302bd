// What the window shows of the fixes, kept between reads: the newest valid fix,
// the maximum across reads, and the status of the last fix even when void.
#include "core/shown_readings.h"

#include <gtest/gtest.h>

namespace {

TRmcFix Fix(const char* status, std::optional<double> speed, std::optional<double> course = 90.0)
{
    TRmcFix f;
    f.Status = QString::fromLatin1(status);
    f.Speed = speed;
    f.Course = course;
    return f;
}

TEST(ShownReadings, ReadsKeepTheNewestValidFixTheMaximumAndTheLastStatus)
{
    ShownReadings r;
    EXPECT_FALSE(r.Take({}, 1.0)) << "a read without fixes";
    EXPECT_FALSE(r.Shown().has_value());

    ASSERT_TRUE(r.Take({Fix("A", 5.3), Fix("A", 4.0, 30.0)}, 1.0));
    EXPECT_EQ(r.Shown()->Speed, 4.0);
    EXPECT_EQ(r.Shown()->Course, 30);
    EXPECT_DOUBLE_EQ(r.Maximum(), 5.3) << "the fix before the newest counts as well";
    EXPECT_EQ(r.Status(), QStringLiteral("A"));

    // A void fix tells its status and changes nothing else.
    EXPECT_FALSE(r.Take({Fix("V", 9.9)}, 1.0));
    EXPECT_EQ(r.Status(), QStringLiteral("V"));
    EXPECT_EQ(r.Shown()->Speed, 4.0);
    EXPECT_DOUBLE_EQ(r.Maximum(), 5.3);

    // The maximum lasts across reads and counts in the unit in force.
    ASSERT_TRUE(r.Take({Fix("A", 2.0)}, 1.852));
    EXPECT_DOUBLE_EQ(*r.Shown()->Speed, 3.7);
    EXPECT_DOUBLE_EQ(r.Maximum(), 5.3);

    r.Clear();
    EXPECT_FALSE(r.Shown().has_value());
    EXPECT_DOUBLE_EQ(r.Maximum(), 0.0);
}

TEST(ShownReadings, ValuesShownInPlaceOfTheReceivedOnes)
{
    ShownReadings r;
    r.ShowSpeedAndCourse(7.5, 300);
    ASSERT_TRUE(r.Shown().has_value()) << "the first makes a fix shown";
    EXPECT_EQ(r.Shown()->Speed, 7.5);
    EXPECT_EQ(r.Shown()->Course, 300);
    EXPECT_DOUBLE_EQ(r.Maximum(), 0.0) << "until the maximum is kept";
    r.KeepMaximum();
    EXPECT_DOUBLE_EQ(r.Maximum(), 7.5);
    r.ShowSpeedAndCourse(3.0, 10);
    r.KeepMaximum();
    EXPECT_DOUBLE_EQ(r.Maximum(), 7.5);
}

} // namespace
