#include "core/layout.h"

#include "core/basis.h"
#include "core/stroke_font.h"

#include <QString>

namespace {

// Pixels per design unit, taken from the window width alone (hf, vf and their mean are
// kept as 64-bit reals), and a quarter of the height by which the window exceeds 16:9.
struct LayoutScale {
    long double H, V, Avg;
    int Off;
};

LayoutScale ScaleFor(int W, int H)
{
    const double hf = W / 1368.0L;
    const double vf = (W * 0.5625L) / 770;
    const double avg = (static_cast<long double>(hf) + vf) / 2;
    const int off = (H - RoundHalfEven(W * 0.5625L)) / 4; // truncates toward zero
    return {hf, vf, avg, off};
}

// The speed bar's width, which is also the left margin.
int BarWidth(const LayoutScale& s)
{
    return RoundHalfEven(100 * s.H);
}

// The course figures with the direction name and the reciprocal course beside them.
void PlaceCourse(InstrumentLayout& l, const LayoutScale& s, long double small)
{
    l.COGx = RoundHalfEven(840 * s.H);
    l.COGy = RoundHalfEven(590 * s.V) + s.Off;
    l.COGhsize = RoundHalfEven(12 * s.H);
    l.COGvsize = RoundHalfEven(14 * s.V);
    l.DIRx = RoundHalfEven(3.1L * GlyphPitch * l.COGhsize) + l.COGx;
    l.DIRy = RoundHalfEven(0.98L * l.COGy) + s.Off;
    l.DIRhsize = RoundHalfEven(small * s.H);
    l.DIRvsize = RoundHalfEven(small * s.V);
    l.OPPx = l.DIRx;
    l.OPPy = 20 * l.DIRhsize + l.DIRy + s.Off;
    l.OPPhsize = RoundHalfEven(small * s.H);
    l.OPPvsize = RoundHalfEven(small * s.V);
}

// The compass, 282 design units from the right edge, and the three position rows.
void PlaceCompassAndPosition(InstrumentLayout& l, const LayoutScale& s, long double small)
{
    l.COMPx = RoundHalfEven((1368 - 282) * s.H);
    l.COMPy = RoundHalfEven(282 * s.V) + s.Off;
    l.COMPa = RoundHalfEven(230 * s.Avg);
    l.COMPr = RoundHalfEven(220 * s.Avg);
    l.COMPpw = RoundHalfEven(5 * s.Avg);
    l.POShsize = RoundHalfEven(small * s.H);
    l.POSvsize = RoundHalfEven(small * s.V);
    l.POSx = RoundHalfEven(0.8L * l.SBARb) + l.LeftMargin;
    l.POSy1 = l.COGy - 14 * l.POSvsize + s.Off;
    l.POSy2 = l.POSy1 + 18 * l.POSvsize;
    l.POSy3 = l.POSy2 + 21 * l.POSvsize;
}

} // namespace

InstrumentLayout ComputeInstrumentLayout(int width, int height, int topSpeed, double smallCharSize)
{
    const LayoutScale s = ScaleFor(width, height);
    const long double small = smallCharSize;
    InstrumentLayout l;
    l.SBARb = BarWidth(s);
    l.SBARhsize = RoundHalfEven((small + 1) * s.H);
    l.SBARvsize = RoundHalfEven((small + 1) * s.V);
    l.LeftMargin = BarWidth(s);
    const SpeedFiguresGeometry sog = SpeedFiguresLayout(width, height, SpeedFigurePlaces(topSpeed));
    l.SOGx = sog.X, l.SOGy = sog.Y, l.SOGhsize = sog.HSize, l.SOGvsize = sog.VSize;
    PlaceCourse(l, s, small);
    PlaceCompassAndPosition(l, s, small);
    return l;
}

int SpeedFigurePlaces(int topSpeed)
{
    return topSpeed <= 10 ? 1 : 2;
}

int WholePlaces(const QString& speedText)
{
    const qsizetype point = speedText.indexOf(QLatin1Char('.'));
    return static_cast<int>(point < 0 ? speedText.size() : point);
}

SpeedFiguresGeometry SpeedFiguresLayout(int width, int height, int wholePlaces)
{
    const LayoutScale s = ScaleFor(width, height);
    const int bar = BarWidth(s), margin = BarWidth(s);
    if (wholePlaces <= 1)
        return {RoundHalfEven(1.33L * bar) + margin, margin + s.Off, RoundHalfEven(29 * s.H), RoundHalfEven(33 * s.V)};
    // 0.8 for two places exactly as written (doubling and halving are exact); more
    // places shrink so that together they are as wide as two.
    const long double shrink = 0.8L * 2 / wholePlaces;
    return {RoundHalfEven(1.1L * bar) + margin, RoundHalfEven(1.4L * margin) + s.Off, RoundHalfEven(29 * s.H * shrink),
            RoundHalfEven(33 * s.V * shrink)};
}
