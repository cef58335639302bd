#include "core/frame.h"

#include "core/basis.h"
#include "core/compass.h"
#include "core/readout.h"
#include "core/speed_bar.h"
#include "core/stroke_font.h"
#include "platform/canvas.h"

#include <QFont>

#include <algorithm>
#include <cmath>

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
    return {f.Sog.value_or(0.0), f.MaxSpeed, f.TopSpeed, f.Height, f.Layout.SBARb, f.Layout.SBARhsize,
            f.Layout.SBARvsize, f.Colours.TOP, f.Colours.SOG, f.Colours.BG};
}

CompassValue CompassOf(const FrameValue& f)
{
    const InstrumentLayout& l = f.Layout;
    // While stale there is no current course to point to.
    const bool fresh = f.StaleMark.isEmpty();
    return {QPoint(l.COMPx, l.COMPy), l.COMPa, l.COMPr, l.COMPpw, f.Cog.value_or(0), f.CourseUp, f.NorthNeedle,
            f.Cog && fresh, f.Colours.ROSE, f.Colours.NORTH, f.Colours.COG, f.Colours.BG,
            fresh ? f.Heading : std::nullopt};
}

// The course figures, and beside them the direction name and the reciprocal course.
void DrawCourse(TCanvas& c, const FrameValue& f)
{
    const InstrumentLayout& l = f.Layout;
    const TColor colour = f.Colours.COG;
    // No course (at rest, or none received): "---", and no direction or reciprocal.
    const QString cog = WidenCourse(CourseText(f.Cog));
    DrawGlyphText(c, l.COGx, l.COGy, cog, colour, l.COGhsize, l.COGvsize);
    if (!f.Cog) return;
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

// The frame as drawn while the data is stale: the received values in dimmed tones
// and no unit, whose place the mark takes (the compass leaves the arrow out).
FrameValue AsStale(const FrameValue& f)
{
    FrameValue stale = f;
    InstrumentColours& k = stale.Colours;
    k.SOG = DimmedTone(k.SOG, k.BG), k.COG = DimmedTone(k.COG, k.BG), k.POS = DimmedTone(k.POS, k.BG);
    stale.SpeedUnit.clear();
    return stale;
}

// The box a stroke-font text drawn at (0, 0) covers, pen included; the figures'
// font where asked.
QRect StrokeTextBox(const QString& text, int hsize, int vsize, bool figures)
{
    TRecordingCanvas measure;
    if (figures)
        DrawDecimalText(measure, 0, 0, text, 0, hsize, vsize);
    else
        DrawGlyphText(measure, 0, 0, text, 0, hsize, vsize);
    QRect box(0, 0, 1, 1);
    for (const TCanvasOp& op : measure.Ops)
        for (const QPoint& p : op.Points) {
            const int r = op.PenWidth / 2 + 1; // smoothed edges reach a pixel further
            box |= QRect(p.x() - r, p.y() - r, 2 * r + 1, 2 * r + 1);
        }
    return box;
}

// Width in pixels of a stroke-font text, the pen's half included (not the smoothed edge).
int StrokeTextWidth(const QString& text, int hsize, int vsize)
{
    return qMax(0, StrokeTextBox(text, hsize, vsize, false).right() - 1);
}

// The mark in the scheme's north colour: a warning tone every scheme has, and in the
// night schemes no brighter than the north arrow already is.
void DrawStaleMark(TCanvas& c, const FrameValue& f)
{
    const MarkGeometry m = StaleMarkGeometry(f);
    DrawGlyphText(c, m.X, m.Y, f.StaleMark, f.Colours.NORTH, m.HSize, m.VSize);
}

// Words in lines of at most `width` characters; a longer word stands alone.
QStringList Wrapped(const QString& text, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) lines << line, line.clear();
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// A band across the middle in the background colour with a frame in the north colour,
// and the message in the stroke font in that colour: no bright box over a night scheme.
void DrawMessage(TCanvas& c, const FrameValue& f)
{
    const int h = qMax(1, f.Layout.POShsize * 2 / 3), v = qMax(1, f.Layout.POSvsize * 2 / 3);
    const int margin = qMax(8, f.Width / 40), pitch = RoundHalfEven(10.5L * h);
    const QStringList lines = Wrapped(f.Message, qMax(8, (f.Width - 4 * margin) / qMax(1, pitch)));
    const int lineHeight = 15 * v;
    const int top = f.Height / 2 - lines.size() * lineHeight / 2 - margin;
    c.Brush().Style = TBrushStyle::bsSolid;
    c.Brush().Color = f.Colours.BG;
    c.Pen().Color = f.Colours.NORTH;
    c.Pen().Width = qMax(2, h);
    c.Rectangle(margin, top, f.Width - margin, top + lines.size() * lineHeight + 2 * margin);
    for (int i = 0; i < lines.size(); ++i)
        DrawGlyphText(c, 2 * margin, top + margin + i * lineHeight + 2 * v, lines[i], f.Colours.NORTH, h, v);
}

void DrawGlyphTest(TCanvas& c, int height)
{
    DrawGlyphText(c, 30, RoundHalfEven(height * 0.6L), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 0, 5, 5);
    DrawGlyphText(c, 30, RoundHalfEven(height * 0.7L), QStringLiteral("\u00C6\u00D8\u00C5-0123456789-# -$-%"), 0, 5, 5);
}

} // namespace

void DrawFrame(TCanvas& canvas, const FrameValue& value)
{
    const FrameValue& frame = ShownFrame(value);
    for (const FramePart part : FrameParts) DrawFramePart(canvas, frame, part);
}

QImage FrameImage(const FrameValue& frame, bool smooth, TPictureStore* pictures)
{
    QImage image(frame.Width, frame.Height, QImage::Format_RGB32);
    TCanvas canvas(&image, pictures);
    canvas.SetAntialiasing(smooth);
    DrawFrame(canvas, frame);
    canvas.EndPaint();
    return image;
}

FrameValue ShownFrame(const FrameValue& value) { return value.StaleMark.isEmpty() ? value : AsStale(value); }

void DrawFramePart(TCanvas& canvas, const FrameValue& frame, FramePart part)
{
    switch (part) {
    case FramePart::Background:
        ClearBackground(canvas, frame.Width, frame.Height, frame.Colours.BG, frame.ScreenshotBorder);
        break;
    case FramePart::SpeedScale: DrawSpeedScale(canvas, SpeedBarOf(frame)); break;
    case FramePart::SpeedMarks: DrawSpeedMarks(canvas, SpeedBarOf(frame)); break;
    case FramePart::SpeedFigures: {
        const SpeedFiguresGeometry sog = ShownSpeedFigures(frame);
        DrawDecimalText(canvas, sog.X, sog.Y, SpeedFiguresText(frame), frame.Colours.SOG, sog.HSize, sog.VSize);
        break;
    }
    case FramePart::Rose: DrawRose(canvas, CompassOf(frame)); break;
    case FramePart::CompassCentre: DrawCompassCentre(canvas, CompassOf(frame)); break;
    case FramePart::Course: DrawCourse(canvas, frame); break;
    case FramePart::PositionAndTime: DrawPositionAndTime(canvas, frame); break;
    case FramePart::Note:
        if (!frame.Note.isEmpty()) {
            const NoteGeometry n = NoteLineGeometry(frame);
            const TColor colour = frame.NoteWarns ? frame.Colours.NORTH : frame.Colours.POS;
            DrawGlyphText(canvas, n.X, n.Y, frame.Note, colour, n.HSize, n.VSize);
        }
        break;
    case FramePart::StaleMark:
        if (!frame.StaleMark.isEmpty()) DrawStaleMark(canvas, frame);
        break;
    case FramePart::GlyphTest:
        if (frame.GlyphTestLines) DrawGlyphTest(canvas, frame.Height);
        break;
    case FramePart::Message:
        if (!frame.Message.isEmpty()) DrawMessage(canvas, frame);
        break;
    }
}

TColor DimmedTone(TColor colour, TColor background)
{
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int a = int((colour >> shift) & 0xFF), b = int((background >> shift) & 0xFF);
        out |= TColor((a + b) / 2) << shift;
    }
    return out;
}

MarkGeometry StaleMarkGeometry(const FrameValue& f)
{
    const InstrumentLayout& l = f.Layout;
    const SpeedFiguresGeometry sog = ShownSpeedFigures(f);
    MarkGeometry m{sog.X, RoundHalfEven(f.Height * 0.04L), qMax(1, l.POShsize), qMax(1, l.POSvsize)};
    const int right = l.COMPx - l.COMPr - l.COMPpw * 4;
    const int bottom = sog.Y - RoundHalfEven(1.25L * sog.HSize); // the speed figures' pen reaches up to here
    // The letters and their pen end above the speed figures and left of the compass.
    while (m.HSize > 1 && (m.Y + 10 * m.VSize + RoundHalfEven(1.25L * m.HSize) >= bottom ||
                           m.X + StrokeTextWidth(f.StaleMark, m.HSize, m.VSize) > right)) {
        m.HSize -= 1;
        m.VSize = qMax(1, RoundHalfEven(static_cast<long double>(m.HSize) * l.POSvsize / qMax(1, l.POShsize)));
    }
    return m;
}

namespace {
NoteGeometry MeasuredNoteLine(const FrameValue& f)
{
    const InstrumentLayout& l = f.Layout;
    const int latitudeTop = l.POSy1 + StrokeTextBox(QStringLiteral("0"), l.POShsize, l.POSvsize, false).top();
    // The figures of one place and of two reach lowest; more places are drawn smaller.
    int figuresBottom = 0;
    for (const char* text : {"8.8", "88.8"}) {
        const SpeedFiguresGeometry g = SpeedFiguresLayout(f.Width, f.Height, WholePlaces(QLatin1String(text)));
        figuresBottom = qMax(figuresBottom, g.Y + StrokeTextBox(QLatin1String(text), g.HSize, g.VSize, true).bottom());
    }
    // How far left the compass's rim reaches at a row: all of its radius down to its
    // centre's row, less below it.
    const auto rimLeft = [&l](int row) {
        const double r = l.COMPa + l.COMPpw, dy = std::max(0, row - l.COMPy);
        return l.COMPx - (dy >= r ? 0.0 : std::sqrt(r * r - dy * dy)) - 2 * l.COMPpw;
    };
    const QString longest(NoteLength, QLatin1Char('0'));
    NoteGeometry n{l.POSx, 0, qMax(1, RoundHalfEven(0.7L * l.POShsize)), 1};
    for (;; --n.HSize) {
        n.VSize = qMax(1, RoundHalfEven(static_cast<long double>(n.HSize) * l.POSvsize / qMax(1, l.POShsize)));
        const QRect box = StrokeTextBox(longest, n.HSize, n.VSize, false);
        const int gap = qMax(2, 2 * n.VSize);
        n.Y = latitudeTop - gap - box.bottom();
        if (n.HSize == 1 || (n.Y + box.top() > figuresBottom + gap && n.X + box.right() < rimLeft(n.Y + box.top())))
            return n;
    }
}
} // namespace

// Measured once for each window size and layout: the size depends on nothing else, and
// measuring strokes thirty glyphs.
NoteGeometry NoteLineGeometry(const FrameValue& f)
{
    struct Measured {
        InstrumentLayout Layout;
        int Width = -1, Height = -1;
        NoteGeometry Note;
    };
    thread_local Measured last;
    if (last.Width != f.Width || last.Height != f.Height || !(last.Layout == f.Layout))
        last = {f.Layout, f.Width, f.Height, MeasuredNoteLine(f)};
    return last.Note;
}

void ClearBackground(TCanvas& c, int width, int height, TColor background, bool screenshotBorder)
{
    c.Brush().Style = TBrushStyle::bsSolid;
    c.Brush().Color = background;
    c.Pen().Width = 0;
    c.Pen().Color = background;
    c.Rectangle(0, 0, width, height);
    if (screenshotBorder && background == White) {
        c.Brush().Style = TBrushStyle::bsClear;
        c.Pen().Width = 6;
        c.Pen().Color = Grey;
        c.Rectangle(0, 0, width, height);
    }
}

QString SpeedFiguresText(const FrameValue& f) { return f.NoFixYet ? QString() : SpeedText(f.Sog); }

SpeedFiguresGeometry ShownSpeedFigures(const FrameValue& f)
{
    // "---" stands in three places, as a speed of three whole places would.
    const int places = WholePlaces(SpeedFiguresText(f));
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
    c.Font().Name = QStringLiteral("ARIAL Rounded MT Bold");
    c.Font().Style = TFontStyles{.Bold = true};
    c.Font().Size = S;
    c.Font().Color = colour;
    c.Brush().Style = TBrushStyle::bsClear;
    c.TextOut(xs, ys, text);
}
