// The speed bar along the left edge: the scale field up to the top speed, the
// top-speed and maximum labels, the maximum band and the bar of the current speed.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/canvas.h"
#include "platform/radio_group.h"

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

} // namespace

void TForm1::DrawSpeedBar(double speed)
{
    const int k = RGTopSpeedLimit->ItemIndex();
    if (k >= 0 && k < static_cast<int>(TopSpeedLimitSetting.size())) TopSpeedLimit = TopSpeedLimitSetting[k];

    TCanvas& c = WindowCanvas();
    const int V = SBARvsize, H = SBARhsize, Ht = height();
    const int T = 11 * V;
    const int Lbar = Ht - 16 * V;
    const int hSOG = BarHeight(Lbar, speed, TopSpeedLimit);
    const int hMax = BarHeight(Lbar, MaxSpeed, TopSpeedLimit);

    auto solid = [&c](TColor colour) {
        c.SetPenWidth(1);
        c.SetPenColor(colour);
        c.SetBrushColor(colour);
        c.SetBrushStyle(TBrushStyle::bsSolid);
    };
    solid(TOPcol);
    c.Rectangle(0, Ht - Lbar, SBARb, Ht);
    DrawDecimalText(3 * H, Ht - Lbar - T - 2 * V, RealToText(1, TopSpeedLimit), TOPcol, H, V);
    DrawDecimalText(3 * H, Ht - hMax - T - 2 * V, RealToText(1, MaxSpeed), SOGcol, H, V);
    solid(SOGcol);
    c.Rectangle(0, Ht - hMax, SBARb, Ht - hMax + 2 * V);
    solid(SOGcol);
    c.Rectangle(0, Ht - hSOG, SBARb, Ht);
}
