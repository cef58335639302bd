// The compass: ticks, rim, north arrow or needle with its letter N, course arrow and
// hub, north-up and course-up, against the known drawing of the 1920 x 1080 screen.
#include "core/compass.h"
#include "core/directions.h"
#include "support/canvas_ops.h"

#include <cmath>
#include <map>

namespace {

constexpr TColor Rose = 0x101010, North = 0x0000C0, Course = 0x00C000, Background = 0x202020;

class CompassTest : public ::testing::Test {
protected:
    // Draws the compass of the 1920 x 1080 layout and returns what was drawn.
    // Without a course (nullopt) the compass points at 0 and has no arrow.
    static std::vector<TCanvasOp> Draw(int compassUp, int indicator, std::optional<int> course, int P = 7)
    {
        const CompassValue compass{QPoint(1524, 396), 323,  309,   P,    course.value_or(0), compassUp == 1, indicator == 1,
                                   course.has_value(), Rose, North, Course, Background};
        TRecordingCanvas rec;
        DrawCompass(rec, compass);
        return rec.Ops;
    }
    static std::vector<LineOp> LinesIn(const std::vector<TCanvasOp>& ops, TColor colour)
    {
        std::vector<LineOp> out;
        for (const LineOp& l : LinesOf(ops))
            if (l.Colour == colour) out.push_back(l);
        return out;
    }
    static const LineOp* FindLine(const std::vector<LineOp>& lines, QPoint from, QPoint to)
    {
        for (const LineOp& l : lines)
            if (l.From == from && l.To == to) return &l;
        return nullptr;
    }
};

TEST_F(CompassTest, NorthUpWithArrowAtCourse90)
{
    const auto ops = Draw(0, 0, 90);
    const auto ticks = LinesIn(ops, Rose);
    ASSERT_EQ(ticks.size(), 41u);
    std::map<int, int> widths;
    for (const LineOp& t : ticks) ++widths[t.Width];
    EXPECT_EQ(widths, (std::map<int, int>{{3, 32}, {14, 4}, {21, 5}}));

    const struct { QPoint from, to; int width; TColor colour; const char* what; } lines[] = {
        {{1524, 87}, {1524, 165}, 21, Rose, "north tick"},
        {{1742, 178}, {1715, 205}, 14, Rose, "tick 45"},
        {{1578, 92}, {1572, 122}, 3, Rose, "tick 10"},
        {{1524, 102}, {1524, 705}, 28, North, "shaft"},
        {{1370, 396}, {1678, 396}, 14, North, "cross bar"},
        {{1505, 63}, {1505, 17}, 14, North, "N, left leg"},
        {{1505, 17}, {1543, 63}, 14, North, "N, diagonal"},
        {{1543, 63}, {1543, 17}, 14, North, "N, right leg"},
    };
    const auto all = LinesOf(ops);
    for (const auto& l : lines) {
        const LineOp* found = FindLine(all, l.from, l.to);
        ASSERT_NE(found, nullptr) << l.what;
        EXPECT_EQ(found->Width, l.width) << l.what;
        EXPECT_EQ(found->Colour, l.colour) << l.what;
    }

    const auto ellipses = OpsOf(ops, TCanvasOpKind::Ellipse);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].Points, (std::vector<QPoint>{{1215, 87}, {1833, 705}})) << "rim";
    EXPECT_EQ(ellipses[0].BrushStyle, TBrushStyle::bsClear);
    EXPECT_EQ(ellipses[0].PenWidth, 7);
    EXPECT_EQ(ellipses[1].Points, (std::vector<QPoint>{{1510, 382}, {1538, 410}})) << "hub";
    EXPECT_EQ(ellipses[1].PenWidth, 0);
    EXPECT_EQ(ellipses[1].PenColor, Background);
    EXPECT_EQ(ellipses[1].BrushColor, Background);
    EXPECT_EQ(ellipses[1].BrushStyle, TBrushStyle::bsSolid);
    EXPECT_EQ(ops.back().Kind, TCanvasOpKind::Ellipse) << "the hub comes last";

    const auto polygons = OpsOf(ops, TCanvasOpKind::Polygon);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].Points, (std::vector<QPoint>{{1565, 133}, {1524, 71}, {1483, 133}})) << "head";
    EXPECT_EQ(polygons[0].BrushColor, North);
    EXPECT_EQ(polygons[0].PenWidth, 7);
    const TCanvasOp& arrow = polygons[1];
    ASSERT_EQ(arrow.Points.size(), 9u);
    EXPECT_EQ(arrow.Points[0], QPoint(1821, 396)) << "tip";
    EXPECT_EQ(arrow.Points[4], QPoint(1392, 396)) << "notch";
    EXPECT_EQ(arrow.Points[8], arrow.Points[0]);
    EXPECT_EQ(arrow.PenColor, Course);
    EXPECT_EQ(arrow.BrushColor, Course);
    EXPECT_EQ(arrow.BrushStyle, TBrushStyle::bsSolid);
}

TEST_F(CompassTest, CourseUpTurnsTheRoseAndPointsTheArrowUp)
{
    const auto ops = Draw(1, 0, 90);
    const auto ticks = LinesIn(ops, Rose);
    EXPECT_NE(FindLine(ticks, {1215, 396}, {1293, 396}), nullptr) << "north tick to the left";
    EXPECT_NE(FindLine(ticks, {1524, 87}, {1524, 165}), nullptr) << "tick 90 at the top";
    const auto polygons = OpsOf(ops, TCanvasOpKind::Polygon);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[1].Points[0], QPoint(1524, 99));
    // The letter N lies on its side left of the centre.
    const auto north = LinesIn(ops, North);
    ASSERT_GE(north.size(), 3u);
    for (auto l = north.end() - 3; l != north.end(); ++l) {
        EXPECT_LT(l->From.x(), 1524 - 300);
        EXPECT_LT(l->To.x(), 1524 - 300);
    }

    // Course 45: the intercardinal tick at the top, north 45 degrees left of it.
    const auto ops45 = Draw(1, 0, 45);
    const auto ticks45 = LinesIn(ops45, Rose);
    // The offsets are rounded before and after turning: the tick stands within a pixel of the top.
    int atTop = 0;
    for (const LineOp& t : ticks45)
        if (t.From.x() == 1524 && t.To.x() == 1524 && t.From.y() <= 88) {
            EXPECT_EQ(t.Width, 14);
            EXPECT_NEAR(t.To.y(), 396 - 270, 1);
            ++atTop;
        }
    EXPECT_EQ(atTop, 1);
    const LineOp& northTick = ticks45.front();
    EXPECT_EQ(northTick.Width, 21);
    EXPECT_NEAR(northTick.From.x() - 1524, -(309 / std::sqrt(2.0)), 1.0);
    EXPECT_NEAR(northTick.From.y() - 396, -(309 / std::sqrt(2.0)), 1.0);
}

TEST_F(CompassTest, HeadingIsAHollowPointerUnderTheCourseArrow)
{
    CompassValue compass{QPoint(1524, 396), 323, 309, 7, 90, false, false, true, Rose, North, Course, Background, 120};
    const auto polygonsOf = [&] {
        TRecordingCanvas rec;
        DrawCompassCentre(rec, compass);
        return OpsOf(rec.Ops, TCanvasOpKind::Polygon);
    };
    auto polygons = polygonsOf();
    ASSERT_EQ(polygons.size(), 2u) << "the pointer, then the arrow over it";
    const TCanvasOp& pointer = polygons[0];
    EXPECT_EQ(pointer.BrushStyle, TBrushStyle::bsClear);
    EXPECT_EQ(pointer.PenColor, Course);
    EXPECT_EQ(polygons[1].BrushStyle, TBrushStyle::bsSolid);
    // k = 309 / 27 rounds to 11: the tip 25k out at 120 degrees, clockwise from north.
    const QPoint tip = pointer.Points[0] - QPoint(1524, 396);
    EXPECT_NEAR(std::atan2(tip.x(), -tip.y()) * 180 / M_PI, 120.0, 0.5);
    EXPECT_NEAR(std::hypot(tip.x(), tip.y()), 25 * 11, 1.0);
    // Course up the rose is turned by the course: the heading stands 30 degrees right of the top.
    compass.CourseUp = true;
    polygons = polygonsOf();
    const QPoint turned = polygons[0].Points[0] - QPoint(1524, 396);
    EXPECT_NEAR(std::atan2(turned.x(), -turned.y()) * 180 / M_PI, 30.0, 0.5);
    // Without a heading the centre is as it was.
    compass.Heading.reset();
    EXPECT_EQ(polygonsOf().size(), 1u);
}

TEST_F(CompassTest, NeedleForm)
{
    const auto ops = Draw(0, 1, 90);
    EXPECT_NE(FindLine(LinesIn(ops, North), {1362, 396}, {1686, 396}), nullptr) << "cross bar, 161.5 to 162";
    const auto polygons = OpsOf(ops, TCanvasOpKind::Polygon);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].Points, (std::vector<QPoint>{{1524, 70}, {1580, 396}, {1468, 396}}));
    EXPECT_EQ(polygons[0].BrushColor, North);
    EXPECT_EQ(polygons[1].Points, (std::vector<QPoint>{{1524, 722}, {1580, 396}, {1468, 396}}));
    EXPECT_EQ(polygons[1].PenColor, North);
    EXPECT_EQ(polygons[1].BrushColor, Background);
}

TEST_F(CompassTest, Course0And360DrawTheSamePicture)
{
    for (int up : {0, 1})
        for (int indicator : {0, 1})
            EXPECT_TRUE(SameOps(Draw(up, indicator, 0), Draw(up, indicator, 360)))
                << "mode " << up << " indicator " << indicator;
}

TEST_F(CompassTest, NoCourseDrawsTheRoseForNorthWithoutTheArrow)
{
    for (int up : {0, 1}) {
        auto withArrow = Draw(up, 0, 0);
        const auto without = Draw(up, 0, std::nullopt);
        // The same drawing with the arrow polygon (the one in the course colour) taken out.
        std::erase_if(withArrow, [](const TCanvasOp& op) { return op.Kind == TCanvasOpKind::Polygon && op.PenColor == Course; });
        EXPECT_TRUE(SameOps(without, withArrow)) << "mode " << up;
        EXPECT_EQ(without.back().Kind, TCanvasOpKind::Ellipse) << "the hub is drawn";
    }
}

TEST_F(CompassTest, TickPensOfSmallBaseWidths)
{
    const struct { int P, tens, intercardinal, cardinal; } cases[] = {{1, 0, 2, 3}, {2, 1, 4, 6}, {3, 1, 6, 9}};
    for (const auto& c : cases) {
        std::map<int, int> widths;
        for (const LineOp& t : LinesIn(Draw(0, 0, 10, c.P), Rose)) ++widths[t.Width];
        EXPECT_EQ(widths, (std::map<int, int>{{c.tens, 32}, {c.intercardinal, 4}, {c.cardinal, 5}})) << "P " << c.P;
    }
}

TEST_F(CompassTest, ArrowShrinksToAPointOnATinyCompass)
{
    for (int size : {0, 5, 13}) {
        TRecordingCanvas rec;
        DrawCourseArrow(rec, QPoint(50, 60), size, 1, 123, Course);
        const auto polygons = OpsOf(rec.Ops, TCanvasOpKind::Polygon);
        ASSERT_EQ(polygons.size(), 1u);
        for (const QPoint& p : polygons[0].Points) EXPECT_EQ(p, QPoint(50, 60)) << "size " << size;
    }
    TRecordingCanvas rec;
    DrawCourseArrow(rec, QPoint(50, 60), 14, 1, 180, Course); // k = 1, pointing down
    EXPECT_EQ(OpsOf(rec.Ops, TCanvasOpKind::Polygon)[0].Points[0], QPoint(50, 87));
}

TEST_F(CompassTest, RotatePointTurnsClockwiseOnTheScreen)
{
    const struct { QPoint in; double angle; QPoint out; } cases[] = {
        {{0, -100}, 90, {100, 0}}, {{0, -100}, 180, {0, 100}}, {{0, -100}, 270, {-100, 0}},
        {{0, -100}, 360, {0, -100}}, {{0, -100}, 45, {71, -71}}, {{10, 0}, -90, {0, -10}},
        {{3, 4}, 0, {3, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(RotatePoint(c.in, c.angle), c.out) << c.angle;
}

TEST_F(CompassTest, OddCoursesDrawWithoutTrouble)
{
    for (int course : {-725, -1, 361, 100000, -2000000000, 2000000000}) {
        const auto ops = Draw(1, 1, course);
        EXPECT_EQ(LinesIn(ops, Rose).size(), 41u) << course;
    }
}

} // namespace
