#include "core/speed_bar.h"

#include "core/basis.h"
#include "core/stroke_font.h"
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Height of a bar for speed / top over the scale length. A top of 0 (no scale read)
// gives no bar; far-off values stay within a range the drawing can take.
int BarHeight(int scaleLength, double speed, int top)
{
    if (top == 0) return 0;
    const long double h = scaleLength * (static_cast<long double>(speed) / top);
    if (std::isnan(h)) return 0;
    return RoundHalfEven(std::clamp(h, -1.0e6L, 1.0e6L));
}

void Solid(TCanvas& c, TColor colour)
{
    c.Pen().Width = 1;
    c.Pen().Color = colour;
    c.Brush().Color = colour;
    c.Brush().Style = TBrushStyle::bsSolid;
}

// The top-speed label, moved by (dx, dy).
void DrawTopLabel(TCanvas& c, const SpeedBarValue& b, TColor colour, int dx, int dy)
{
    const int V = b.VSize, H = b.HSize;
    const int T = 11 * V;
    const int Lbar = b.WindowHeight - 16 * V;
    DrawDecimalText(c, 3 * H + dx, b.WindowHeight - Lbar - T - 2 * V + dy, RealToText(1, b.TopSpeed), colour, H, V);
}

// The label in its own colour on a rim of the background, which parts it from the
// bar and the maximum mark beneath whatever their colours.
void DrawTopLabelOver(TCanvas& c, const SpeedBarValue& b)
{
    const int d = qMax(1, b.HSize);
    for (const int dx : {-d, 0, d})
        for (const int dy : {-d, 0, d})
            if (dx != 0 || dy != 0) DrawTopLabel(c, b, b.Background, dx, dy);
    DrawTopLabel(c, b, b.Top, 0, 0);
}

} // namespace

void DrawSpeedBar(TCanvas& c, const SpeedBarValue& b)
{
    DrawSpeedScale(c, b);
    DrawSpeedMarks(c, b);
}

void DrawSpeedScale(TCanvas& c, const SpeedBarValue& b)
{
    const int Ht = b.WindowHeight;
    const int Lbar = Ht - 16 * b.VSize;
    Solid(c, b.Top);
    c.Rectangle(0, Ht - Lbar, b.Width, Ht);
    DrawTopLabel(c, b, b.Top, 0, 0);
}

void DrawSpeedMarks(TCanvas& c, const SpeedBarValue& b)
{
    const int V = b.VSize, H = b.HSize, Ht = b.WindowHeight;
    const int T = 11 * V;
    const int Lbar = Ht - 16 * V;
    const int hSOG = BarHeight(Lbar, b.Speed, b.TopSpeed);
    const int hMax = BarHeight(Lbar, b.MaxSpeed, b.TopSpeed);
    DrawDecimalText(c, 3 * H, Ht - hMax - T - 2 * V, RealToText(1, b.MaxSpeed), b.Sog, H, V);
    Solid(c, b.Sog);
    c.Rectangle(0, Ht - hMax, b.Width, Ht - hMax + 2 * V);
    Solid(c, b.Sog);
    c.Rectangle(0, Ht - hSOG, b.Width, Ht);
    if (hSOG > Lbar || hMax > Lbar) DrawTopLabelOver(c, b);
}
