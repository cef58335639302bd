// Direction names and the rules on a course text, without a window.
#include "core/directions.h"

#include <gtest/gtest.h>

namespace {

TEST(Directions, SectorsNameAndReciprocal)
{
    const struct { const char* cog; const char* name; const char* opposite; } cases[] = {
        {"0", "N", "180"},   {"22", "N", "202"},   {"23", "NE", "203"}, {"67", "NE", "247"},  {"68", "E", "248"},
        {"337", "NW", "157"}, {"338", "N", "158"}, {"360", "N", "180"}, {"361", "", "181"},   {"-1", "", "179"},
        {"---", "N", "180"}, {"  5", "N", "185"},  {"400", "", "220"},  {"-5", "", "175"},    {"180", "S", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CourseToDirection(QString::fromLatin1(c.cog), EnglishDirectionNames()), QString::fromLatin1(c.name)) << c.cog;
        EXPECT_EQ(OppositeCourse(QString::fromLatin1(c.cog)), QString::fromLatin1(c.opposite)) << c.cog;
    }
    // Every whole degree from 0 to 360 lies in one sector; 45 each, 46 for north.
    int counts[8] = {};
    for (int c = 0; c <= 360; ++c) ++counts[DirectionSector(c)];
    EXPECT_EQ(counts[0], 46);
    for (int s = 1; s < 8; ++s) EXPECT_EQ(counts[s], 45) << s;
}

TEST(Directions, CourseFiguresStandInThreePlaces)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"5", "  5"}, {"45", " 45"}, {"180", "180"}, {"---", "---"}, {"", ""}, {"1234", "1234"}, {"-5", " -5"}};
    for (const auto& c : cases) EXPECT_EQ(WidenCourse(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Directions, LocalNamesOfTheSettingsValue)
{
    const QString O = QStringLiteral("\u00D8");
    const QString danish = CleanLocalDirections(QStringLiteral("  N, N#216 ,#216,S#216,S,SV,V,NV "));
    EXPECT_EQ(danish, DefaultLocalDirections());
    EXPECT_TRUE(IsDanishDirections(danish));
    EXPECT_EQ(LocalDirectionNames(danish), (DirectionNames{"N", "N" + O, O, "S" + O, "S", "SV", "V", "NV"}));
    EXPECT_FALSE(IsDanishDirections(QStringLiteral("N,NO,O,SO,S,SV,V,NV")));
    // Fewer than eight names leave the rest empty.
    EXPECT_EQ(LocalDirectionNames(QStringLiteral("A,B")), (DirectionNames{"A", "B", "", "", "", "", "", ""}));
    const struct { const char* in; QString out; } codes[] = {
        {"N#216", "N" + O}, {"#65#66", "AB"}, {"#2167", O + "7"}, {"#x", "x"}, {"N#", "N"}, {"##65", "A"}};
    for (const auto& c : codes) EXPECT_EQ(DecodeCharCodes(QString::fromLatin1(c.in)), c.out) << c.in;
}

} // namespace
