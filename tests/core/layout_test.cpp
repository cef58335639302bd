// The instrument layout computed from a screen size and a top speed, without a window.
#include "core/layout.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

namespace {

// 1920 x 1080 with a top of 10: the layout every other screen is checked against.
constexpr InstrumentLayout FullHd{
    .SBARb = 140, .SBARhsize = 7, .SBARvsize = 7, .LeftMargin = 140,
    .SOGx = 326, .SOGy = 140, .SOGhsize = 41, .SOGvsize = 46,
    .COGx = 1179, .COGy = 828, .COGhsize = 17, .COGvsize = 20,
    .DIRx = 1732, .DIRy = 811, .DIRhsize = 6, .DIRvsize = 6,
    .OPPx = 1732, .OPPy = 931, .OPPhsize = 6, .OPPvsize = 6,
    .COMPx = 1524, .COMPy = 396, .COMPa = 323, .COMPr = 309, .COMPpw = 7,
    .POSx = 252, .POSy1 = 744, .POSy2 = 852, .POSy3 = 978, .POShsize = 6, .POSvsize = 6};

// The design screen reproduces the design values.
constexpr InstrumentLayout Design{
    .SBARb = 100, .SBARhsize = 5, .SBARvsize = 5, .LeftMargin = 100,
    .SOGx = 233, .SOGy = 100, .SOGhsize = 29, .SOGvsize = 33,
    .COGx = 840, .COGy = 590, .COGhsize = 12, .COGvsize = 14,
    .DIRx = 1231, .DIRy = 578, .DIRhsize = 4, .DIRvsize = 4,
    .OPPx = 1231, .OPPy = 658, .OPPhsize = 4, .OPPvsize = 4,
    .COMPx = 1086, .COMPy = 282, .COMPa = 230, .COMPr = 220, .COMPpw = 5,
    .POSx = 180, .POSy1 = 534, .POSy2 = 606, .POSy3 = 690, .POShsize = 4, .POSvsize = 4};

// The layout comes in by value, so the change works on a copy: FullHd stays as it is, and a row
// states only what differs from it.
InstrumentLayout With(InstrumentLayout l, auto change)
{
    // The callable must take its argument by reference, as the lambdas below do; one taking a copy
    // would leave l unchanged.
    change(l);
    return l;
}

TEST(InstrumentLayout, ScreensAndTops)
{
    // Whole layouts are compared, so a field that moves without being named in its row fails too.
    const struct { const char* legend; int width, height, top; InstrumentLayout expected; } cases[] = {
        {"full HD, one place", 1920, 1080, 10, FullHd},
        {"a top above 10 moves and shrinks the speed figures alone", 1920, 1080, 20,
         With(FullHd, [](InstrumentLayout& l) { l.SOGx = 294, l.SOGy = 196, l.SOGhsize = 33, l.SOGvsize = 37; })},
        {"16:10 moves the rows down by a quarter of the extra 120", 1920, 1200, 10,
         With(FullHd, [](InstrumentLayout& l) {
             // At 16:9 a width of 1920 has a height of 1080, so 1200 leaves 120 and a quarter is
             // 30. SOGy, COGy and COMPy take one quarter (140 + 30 = 170), DIRy two (811 + 60 =
             // 871), OPPy three (931 + 90 = 1021).
             l.SOGy = 170, l.COGy = 858, l.DIRy = 871, l.OPPy = 1021, l.COMPy = 426;
             // The POSy rows take two quarters each, as in 744 + 60 = 804.
             l.POSy1 = 804, l.POSy2 = 912, l.POSy3 = 1038;
         })},
        {"the design screen", 1368, 770, 10, Design},
    };
    for (const auto& c : cases) EXPECT_EQ(ComputeInstrumentLayout(c.width, c.height, c.top), c.expected) << c.legend;

    // Wider than 16:9: the rows move up.
    const InstrumentLayout wide = ComputeInstrumentLayout(2560, 1080, 10);
    // A 16:9 screen 2560 wide would be 1440 high, so the excess is -360 and a quarter is -90: SOGy
    // is 187 - 90 = 97.
    EXPECT_EQ(QPoint(wide.SOGx, wide.SOGy), QPoint(436, 97));
    EXPECT_EQ(wide.COGy, 1013);
    EXPECT_EQ(QPoint(wide.COMPx, wide.COMPy), QPoint(2032, 437));
}

TEST(InstrumentLayout, ExcessHeightIsCutTowardZeroInQuarters)
{
    // The excess counts from 768 here. 765 and 771 lie 3 away, and 3 / 4 is cut to 0 on both
    // sides; rounding down would give -1 for 765.
    const InstrumentLayout base = ComputeInstrumentLayout(1366, 768, 10);
    EXPECT_EQ(ComputeInstrumentLayout(1366, 765, 10), base);
    EXPECT_EQ(ComputeInstrumentLayout(1366, 771, 10), base);
    const InstrumentLayout more = ComputeInstrumentLayout(1366, 772, 10);
    EXPECT_EQ(more.SOGy, base.SOGy + 1);
    EXPECT_EQ(more.COMPy, base.COMPy + 1);
    // The quarter is cut first and then doubled. Halving the excess directly would already move
    // this row by 1 at 771.
    EXPECT_EQ(more.POSy1, base.POSy1 + 2);
    EXPECT_EQ(ComputeInstrumentLayout(1366, 764, 10).SOGy, base.SOGy - 1);
}

TEST(InstrumentLayout, TheSmallTextsFollowTheSmallCharSize)
{
    // On the design screen nothing is scaled, so 6.0 arrives as 6 where Design has 4.
    const InstrumentLayout larger = ComputeInstrumentLayout(1368, 770, 10, 6.0);
    EXPECT_EQ(larger.DIRhsize, 6);
    EXPECT_EQ(larger.POSvsize, 6);
    // SBARhsize grows with the argument as well, from 5 in Design to 7.
    EXPECT_EQ(larger.SBARhsize, 7);
}

// Three places keep the width of two: 3 * 22 = 2 * 33 = 66, and the height shrinks by the same two
// thirds, from 37 to 25.
TEST(SpeedFigures, PlacesAndTheirLayout)
{
    EXPECT_EQ(SpeedFigurePlaces(10), 1);
    EXPECT_EQ(SpeedFigurePlaces(11), 2);
    // The characters before the point are counted, a minus sign included, because it takes up a
    // place too: "-5.0" gives 2. Without a point the whole text counts.
    const struct { const char* text; int places; } texts[] = {{"4.2", 1}, {"11.1", 2}, {"111.1", 3}, {"-5.0", 2},
                                                              {"12", 2},  {"", 0},     {".5", 0}};
    for (const auto& t : texts) EXPECT_EQ(WholePlaces(QString::fromLatin1(t.text)), t.places) << t.text;
    // Three places at the origin of two, shrunk so that the three are as wide as two.
    EXPECT_EQ(SpeedFiguresLayout(1920, 1080, 3), (SpeedFiguresGeometry{294, 196, 22, 25}));
    // Zero places, which WholePlaces gives for an empty text, are laid out as one.
    EXPECT_EQ(SpeedFiguresLayout(1920, 1080, 0), SpeedFiguresLayout(1920, 1080, 1));
}

} // namespace
