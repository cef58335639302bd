#include "core/frame.h"

#include "basis/demo_basis.h"
#include "core/compass.h"
#include "core/speed_bar.h"
#include "core/stroke_font.h"
#include "platform/canvas.h"

#include <QFont>

namespace {

constexpr TColor White = 0xFFFFFF, Grey = 0x808080;

// Faces that stand in for the rounded bold font where it is not installed,
// roundest first; the last is on every Debian desktop.
void RegisterRoundedFallbacks()
{
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("ARIAL Rounded MT Bold"),
                                   {QStringLiteral("Arial Rounded MT Bold"), QStringLiteral("Varela Round"),
                                    QStringLiteral("Nunito"), QStringLiteral("M PLUS Rounded 1c"),
                                    QStringLiteral("Comfortaa"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    (void)done;
}

SpeedBarValue SpeedBarOf(const FrameValue& f)
{
    return {TextToReal(f.Sog), f.MaxSpeed, f.TopSpeed, f.Height, f.Layout.SBARb, f.Layout.SBARhsize,
            f.Layout.SBARvsize, f.Colours.TOP, f.Colours.SOG};
}

CompassValue CompassOf(const FrameValue& f)
{
    const InstrumentLayout& l = f.Layout;
    return {QPoint(l.COMPx, l.COMPy), l.COMPa, l.COMPr, l.COMPpw, TextToInt(f.Cog), f.CourseUp, f.NorthNeedle,
            f.CourseArrow, f.Colours.ROSE, f.Colours.NORTH, f.Colours.COG, f.Colours.BG};
}

// The course figures, and beside them the direction name and the reciprocal course.
void DrawCourse(TCanvas& c, const FrameValue& f)
{
    const InstrumentLayout& l = f.Layout;
    const TColor colour = f.Colours.COG;
    const QString cog = WidenCourse(f.Cog);
    DrawGlyphText(c, l.COGx, l.COGy, cog, colour, l.COGhsize, l.COGvsize);
    // "---" (no speed) is no course: it has no direction and no reciprocal either.
    if (cog == QStringLiteral("---")) return;
    const QString direction = CourseToDirection(cog, f.Directions);
    if (f.DirectionsInStrokeFont)
        DrawGlyphText(c, l.DIRx, l.DIRy, direction, colour, l.DIRhsize, l.DIRvsize);
    else
        DrawRoundedText(c, l.DIRx, l.DIRy, direction, colour, l.DIRhsize, l.DIRvsize);
    DrawGlyphText(c, l.OPPx, l.OPPy, OppositeCourse(cog), colour, l.OPPhsize, l.OPPvsize);
}

// Latitude, longitude, and the third line with the bell icon (nine blanks in) and
// the time written over it from the same start; then the speed unit at the top.
void DrawPositionAndTime(TCanvas& c, const FrameValue& f)
{
    const InstrumentLayout& l = f.Layout;
    const InstrumentColours& k = f.Colours;
    DrawGlyphText(c, l.POSx, l.POSy1, f.Latitude, k.POS, l.POShsize, l.POSvsize);
    DrawGlyphText(c, l.POSx, l.POSy2, f.Longitude, k.POS, l.POShsize, l.POSvsize);
    if (f.BellIconShown)
        DrawGlyphText(c, l.POSx, l.POSy3, QStringLiteral("         ") + f.BellIcon, k.BELL, l.POShsize, l.POSvsize);
    DrawGlyphText(c, l.POSx, l.POSy3, f.Time, k.TIME, l.POShsize, l.POSvsize);
    DrawGlyphText(c, RoundHalfEven(f.Width * 0.49L), RoundHalfEven(f.Height * 0.04L), f.SpeedUnit, k.TOP, l.POShsize,
                  l.POSvsize);
}

void DrawGlyphTest(TCanvas& c, int height)
{
    DrawGlyphText(c, 30, RoundHalfEven(height * 0.6L), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0, 5, 5);
    DrawGlyphText(c, 30, RoundHalfEven(height * 0.7L), QStringLiteral("\u00C6\u00D8\u00C5-0123456789-# -$-%"), 0, 5, 5);
}

} // namespace

void DrawFrame(TCanvas& canvas, const FrameValue& frame)
{
    ClearBackground(canvas, frame.Width, frame.Height, frame.Colours.BG, frame.ScreenshotBorder);
    DrawSpeedBar(canvas, SpeedBarOf(frame));
    const SpeedFiguresGeometry sog = ShownSpeedFigures(frame);
    DrawDecimalText(canvas, sog.X, sog.Y, frame.Sog, frame.Colours.SOG, sog.HSize, sog.VSize);
    DrawCompass(canvas, CompassOf(frame));
    DrawCourse(canvas, frame);
    DrawPositionAndTime(canvas, frame);
    if (frame.GlyphTestLines) DrawGlyphTest(canvas, frame.Height);
}

void ClearBackground(TCanvas& c, int width, int height, TColor background, bool screenshotBorder)
{
    c.SetBrushStyle(TBrushStyle::bsSolid);
    c.SetBrushColor(background);
    c.SetPenWidth(0);
    c.SetPenColor(background);
    c.Rectangle(0, 0, width, height);
    if (screenshotBorder && background == White) {
        c.SetBrushStyle(TBrushStyle::bsClear);
        c.SetPenWidth(6);
        c.SetPenColor(Grey);
        c.Rectangle(0, 0, width, height);
    }
}

SpeedFiguresGeometry ShownSpeedFigures(const FrameValue& f)
{
    const int places = WholePlaces(f.Sog);
    if (places <= SpeedFigurePlaces(f.TopSpeed))
        return {f.Layout.SOGx, f.Layout.SOGy, f.Layout.SOGhsize, f.Layout.SOGvsize};
    return SpeedFiguresLayout(f.Width, f.Height, places);
}

void DrawRoundedText(TCanvas& c, int x, int y, const QString& text, TColor colour, int hsize, int vsize)
{
    RegisterRoundedFallbacks();
    const int S = RoundHalfEven((hsize + vsize) / 2.0L) * 12;
    const int xs = x - RoundHalfEven(S / 8.0L);
    const int ys = y - RoundHalfEven(S / 3.0L);
    c.SetFontName(QStringLiteral("ARIAL Rounded MT Bold"));
    c.SetFontStyle(TFontStyles{.Bold = true});
    c.SetFontSize(S);
    c.SetFontColor(colour);
    c.SetBrushStyle(TBrushStyle::bsClear);
    c.TextOut(xs, ys, text);
}
