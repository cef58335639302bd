// The speed bar: scale field, top-speed and maximum labels, maximum band and bar.
#include "support/instrument_support.h"
#include "support/test_support.h"

#include "core/frame.h"
#include "core/speed_bar.h"
#include "core/stroke_font.h"
#include "ui/controls/radio_group.h"
#include "ui/instrument/window_values.h"

namespace {

// Three different colours, so that a single pixel tells the scale, the bar and the bare background
// apart.
constexpr TColor Top = 0x404040, Sog = 0x00A0FF, Background = 0x000000;

class SpeedBarTest : public FormTest {
protected:
    void SetUp() override
    {
        MakeForm();
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeeds = {8, 16, 32}; });
        // Item 1 of the tops 8, 16 and 32 makes 16 the top of the scale unless a test picks
        // another item.
        Form->Controls().RGTopSpeedLimit->SetItemIndex(1);
    }
    // The operations of one decimal text drawn alone.
    std::vector<TCanvasOp> Text(int x, int y, const QString& text, TColor colour)
    {
        // The size 7 x 7 must be the one Value passes to the bar, or the label operations could
        // not match.
        TRecordingCanvas rec;
        DrawDecimalText(rec, x, y, text, colour, 7, 7);
        return rec.Ops;
    }
    static TCanvasOp Rect(int x1, int y1, int x2, int y2, TColor colour)
    {
        TCanvasOp op;
        op.Kind = TCanvasOpKind::Rectangle;
        op.Points = {{x1, y1}, {x2, y2}};
        op.PenWidth = 1;
        op.PenColor = colour;
        op.BrushColor = colour;
        op.BrushStyle = TBrushStyle::bsSolid;
        return op;
    }
    // The bar of the window's chosen top of the scale.
    SpeedBarValue Value(double speed, double max) const
    {
        // The top is read from the form at every call, so a newly chosen item counts for the next
        // bar. Height 1080, width 140 and size 7 x 7 are the figures the layout gives for a 1920 x
        // 1080 window.
        return {speed, max, ChosenTopSpeed(*Form), 1080, 140, 7, 7, Top, Sog, Background};
    }
    std::vector<TCanvasOp> Bar(double speed, double max)
    {
        TRecordingCanvas rec;
        DrawSpeedBar(rec, Value(speed, max));
        return rec.Ops;
    }
};

TEST_F(SpeedBarTest, WorkedExample)
{
    // Height 1080, top 16, speed 8, maximum 12: Lbar 968, T 77, hMax 726.
    std::vector<TCanvasOp> expected{Rect(0, 112, 140, 1080, Top)};
    // The order is part of the check: scale field, top label, maximum label, band, bar. The
    // maximum label stands at 354 - 77 - 14 = 263, above its band.
    for (const auto& part : {Text(21, 21, QStringLiteral("16.0"), Top), Text(21, 263, QStringLiteral("12.0"), Sog)})
        expected.insert(expected.end(), part.begin(), part.end());
    // The band starts at 1080 - 726 = 354, where 726 is 968 x 12 / 16, and is 14 high. The bar
    // starts at 1080 - 968 x 8 / 16 = 596.
    expected.push_back(Rect(0, 354, 140, 368, Sog));
    expected.push_back(Rect(0, 596, 140, 1080, Sog));
    EXPECT_TRUE(SameOps(Bar(8, 12), expected));
    EXPECT_EQ(Form->Chooser().Choices().TopSpeed, 16);
}

TEST_F(SpeedBarTest, HeightsFollowTheSpeedAgainstTheChosenTop)
{
    // The last row also fixes the rounding: -3 / 16 of 968 is -181.5 and must give 182 below the
    // edge, where cutting off the fraction would give 181.
    const struct { int item; double speed, max; int top, barTop, bandTop; } cases[] = {
        {1, 0, 0, 16, 1080, 1080},     // no bar, the band just below the bottom edge
        {1, 8, 8, 16, 596, 596},       // half the scale: Round(968 / 2)
        {0, 8, 0, 8, 112, 1080},       // the top speed reaches the top of the scale field
        {2, 1, 0, 32, 1050, 1080},     // Round(968 / 32) = Round(30.25)
        {1, 40, 12, 16, 1080 - 2420, 354}, // not clamped: far above the window
        {1, -3, 0, 16, 1080 + 182, 1080},  // a negative speed lies below the bottom edge
    };
    for (const auto& c : cases) {
        Form->Controls().RGTopSpeedLimit->SetItemIndex(c.item);
        const auto rects = OpsOf(Bar(c.speed, c.max), TCanvasOpKind::Rectangle);
        // The rectangles come as field, band, bar. The count is asserted first because the lines
        // below index into them.
        ASSERT_EQ(rects.size(), 3u);
        EXPECT_EQ(Form->Chooser().Choices().TopSpeed, c.top);
        EXPECT_EQ(rects[2].Points, (std::vector<QPoint>{{0, c.barTop}, {140, 1080}})) << c.speed;
        EXPECT_EQ(rects[1].Points, (std::vector<QPoint>{{0, c.bandTop}, {140, c.bandTop + 14}})) << c.max;
    }
}

TEST_F(SpeedBarTest, MaximumLabelOfZeroStandsAboveTheBottomEdge)
{
    const auto ops = Bar(0, 0);
    const auto label = Text(21, 1080 - 77 - 14, QStringLiteral("0.0"), Sog);
    const auto top = Text(21, 21, QStringLiteral("16.0"), Top);
    // Guards the slice below, which skips the field's rectangle and the top label. Strictly more
    // operations are needed, since the band and the bar follow the maximum label.
    ASSERT_GT(ops.size(), 1 + top.size() + label.size());
    EXPECT_TRUE(SameOps(std::vector<TCanvasOp>(ops.begin() + 1 + top.size(), ops.begin() + 1 + top.size() + label.size()), label));
}

TEST_F(SpeedBarTest, ScaleWithoutATopDrawsNoBar)
{
    // Settings not read: a top of 0 must not divide by zero.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeeds = {0, 0, 0}; });
    // Dividing these by a top of zero would give not-a-number and both infinities. Each must leave
    // the bar's upper edge on the bottom edge, at 1080.
    for (double speed : {0.0, 5.0, -5.0}) {
        const auto rects = OpsOf(Bar(speed, speed), TCanvasOpKind::Rectangle);
        ASSERT_EQ(rects.size(), 3u);
        EXPECT_EQ(rects[2].Points[0], QPoint(0, 1080)) << speed;
    }
    // No item chosen keeps the top in use.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.TopSpeeds = {8, 16, 32};
        chosen.TopSpeed = 32;
    });
    Form->Controls().RGTopSpeedLimit->SetItemIndex(-1);
    // The result is dropped on purpose. Building the bar asks for the chosen top with no item
    // selected, and that must leave the 32 in place.
    Bar(16, 0);
    EXPECT_EQ(Form->Chooser().Choices().TopSpeed, 32);
    // Enormous values stay drawable.
    Form->Controls().RGTopSpeedLimit->SetItemIndex(0);
    // Scaled to the top of 8, these are far beyond the range of int, where a plain conversion is
    // undefined in C++. Just the number of rectangles is checked, not where they lie.
    for (double speed : {1e300, -1e300}) EXPECT_EQ(OpsOf(Bar(speed, speed), TCanvasOpKind::Rectangle).size(), 3u);
}

TEST_F(SpeedBarTest, PaintedBarEndsAtItsHeight)
{
    QImage img(1920, 1080, QImage::Format_RGB32);
    TCanvas canvas(&img);
    // A new QImage holds uninitialised pixels and the bar covers just the left 140 columns, so the
    // checks beside and above it need this fill.
    ClearBackground(canvas, img.width(), img.height(), Background, false);
    DrawSpeedBar(canvas, Value(8, 12));
    // Painting is ended before the pixels are read, so that the image holds the finished drawing.
    canvas.EndPaint();
    const QColor sog = ToQColor(Sog), top = ToQColor(Top), bg = ToQColor(Background);
    // Right and lower edges are exclusive: column 139 is the last of the bar and 140 is
    // background, and the band from 354 to 368 ends with row 367.
    const struct { int x, y; QColor colour; const char* what; } pixels[] = {
        {70, 1079, sog, "bar at the bottom"}, {70, 596, sog, "first row of the bar"}, {70, 595, top, "scale above the bar"},
        {139, 700, sog, "right edge of the bar"}, {140, 700, bg, "right of the bar"},
        {70, 112, top, "first row of the scale"}, {70, 111, bg, "above the scale"},
        {70, 354, sog, "maximum band"}, {70, 367, sog, "last row of the band"}, {70, 368, top, "below the band"},
        {70, 353, top, "above the band"},
    };
    for (const auto& p : pixels) EXPECT_EQ(img.pixelColor(p.x, p.y), p.colour) << p.what;
}

} // namespace
