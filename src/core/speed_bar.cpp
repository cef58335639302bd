#include "core/speed_bar.h"

#include "basis/demo_basis.h"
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
    c.SetPenWidth(1);
    c.SetPenColor(colour);
    c.SetBrushColor(colour);
    c.SetBrushStyle(TBrushStyle::bsSolid);
}

} // namespace

void DrawSpeedBar(TCanvas& c, const SpeedBarValue& b)
{
    DrawSpeedScale(c, b);
    DrawSpeedMarks(c, b);
}

void DrawSpeedScale(TCanvas& c, const SpeedBarValue& b)
{
    const int V = b.VSize, H = b.HSize, Ht = b.WindowHeight;
    const int T = 11 * V;
    const int Lbar = Ht - 16 * V;
    Solid(c, b.Top);
    c.Rectangle(0, Ht - Lbar, b.Width, Ht);
    DrawDecimalText(c, 3 * H, Ht - Lbar - T - 2 * V, RealToText(1, b.TopSpeed), b.Top, H, V);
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
}
