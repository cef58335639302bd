#include "core/stroke_font.h"

#include "core/basis.h"
#include "platform/canvas.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace {

struct Stroke {
    enum Kind : unsigned char { Move, Line, Narrow, Restore } kind;
    signed char x = 0, y = 0;
    long double factor = 1.0L; // for Narrow
};

struct Glyph {
    std::vector<Stroke> strokes;
    int advance = 6;
    bool defined = false;
};

// Strokes in the notation "Mx,y Lx,y"; "n66:" and "n50:" start a part drawn with a
// narrower pen (0.66 or 0.5 of the glyph's width), which lasts to the end of the glyph.
struct GlyphSource {
    int code;
    const char* strokes;
    int advance;
};

constexpr GlyphSource Sources[] = {
    {31, "", -1},
    {35, "M0,5 L0,3 L2,3 L5,0 L6,0 L6,10 L5,10 L2,7 L0,7 L0,5 M10,2 L11,3 L11,7 L10,8 M13,0 L15,2 L15,8 L13,10", 15},
    {36, "M5,0 L5,2 L4,2 L2,3 L1,6 L1,8 L0,9 L5,9 L5,10 L5,9 L10,9 L9,8 L9,6 L8,3 L6,2 L5,2 M3,9 L3,6 L4,3 L6,3 L7,6 L7,9", 10},
    {37, "M16,6 L20,10 L12,18 L8,14 L16,6 M12,4 L8,0 L2,6 L6,10 L12,4 M5,3 L11,9 M22,14 L26,18 L20,24 L16,20 L22,14 "
         "M17,15 L23,21 M4,15 L4,18 L5,21 L8,22 L11,22 M0,16 L0,20 L2,24 L6,26 L10,26", 26},
    {44, "M2,9 L3,9 L3,10 L2,10 L2,9 M3,10 L3,11 L2,12", 6},
    {45, "M1,5 L5,5", 6},
    {46, "M2,9 L3,9 L3,10 L2,10 L2,9", 6},
    {47, "M1,10 L5,0", 6},
    {48, "M1,0 L5,0 L6,1 L6,9 L5,10 L1,10 L0,9 L0,1 L1,0 n66: M3,5 L3,5", 6},
    {49, "M0,0 L3,0 L3,10 M0,10 L6,10", 6},
    {50, "M0,0 L5,0 L6,1 L6,4 L5,5 L1,5 L0,6 L0,10 L6,10", 6},
    {51, "M0,0 L5,0 L6,1 L6,4 L5,5 L1,5 M5,5 L6,6 L6,9 L5,10 L0,10", 6},
    {52, "M0,0 L0,5 L6,5 M6,0 L6,10", 6},
    {53, "M5,0 L0,0 L0,5 L5,5 L6,6 L6,9 L5,10 L0,10", 6},
    {54, "M5,0 L1,0 L0,1 L0,9 M1,5 L5,5 L6,6 L6,9 L5,10 L1,10 L0,9", 6},
    {55, "M0,1 L0,0 L6,0 L4,10", 6},
    {56, "M1,0 L5,0 L6,1 L6,4 L5,5 L1,5 L0,4 L0,1 L1,0 M5,5 L6,6 L6,9 L5,10 L1,10 L0,9 L0,6 L1,5", 6},
    {57, "M6,5 L1,5 L0,4 L0,1 L1,0 L5,0 L6,1 L6,9 L5,10 L1,10", 6},
    {58, "M2,2 L3,2 L3,3 L2,3 L2,2 M2,7 L3,7 L3,8 L2,8 L2,7", 6},
    {65, "M0,10 L0,1 L1,0 L5,0 L6,1 L6,10 M0,6 L6,6", 6},
    {66, "M0,0 L5,0 L6,1 L6,4 L5,5 L1,5 L5,5 L6,6 L6,9 L5,10 L0,10 L0,0", 6},
    {67, "M6,0 L2,0 L0,2 L0,8 L2,10 L6,10", 6},
    {68, "M0,0 L4,0 L6,2 L6,8 L4,10 L0,10 L0,0", 6},
    {69, "M6,0 L0,0 L0,10 L6,10 M0,5 L5,5", 6},
    {70, "M6,0 L0,0 L0,10 M0,5 L5,5", 6},
    {71, "M5,0 L1,0 L0,1 L0,9 L1,10 L6,10 L6,5 L3,5", 6},
    {72, "M0,0 L0,10 M6,0 L6,10 M0,5 L6,5", 6},
    {73, "M1,0 L5,0 M3,0 L3,10 M1,10 L5,10", 6},
    {74, "M2,0 L6,0 L6,8 L4,10 L2,10 L0,8", 6},
    {75, "M0,0 L0,10 M1,5 L6,0 M1,5 L6,10", 6},
    {76, "M0,0 L0,10 L6,10", 6},
    {77, "M0,10 L0,0 L4,7 L8,0 L8,10", 8},
    {78, "M0,10 L0,0 L6,10 L6,0", 6},
    {79, "M1,0 L5,0 L6,1 L6,9 L5,10 L1,10 L0,9 L0,1 L1,0", 6},
    {80, "M0,10 L0,0 L5,0 L6,1 L6,4 L5,5 L0,5", 6},
    {81, "M1,0 L5,0 L6,1 L6,9 L5,10 L1,10 L0,9 L0,1 L1,0 M3,7 L6,10", 6},
    {82, "M0,10 L0,0 L5,0 L6,1 L6,4 L5,5 L0,5 M4,5 L6,10", 6},
    {83, "M6,1 L5,0 L1,0 L0,1 L0,4 L1,5 L5,5 L6,6 L6,9 L5,10 L1,10 L0,9", 6},
    {84, "M0,0 L6,0 M3,0 L3,10", 6},
    {85, "M0,0 L0,9 L1,10 L5,10 L6,9 L6,0", 6},
    {86, "M0,0 L3,10 L6,0", 6},
    {87, "M0,0 L3,10 L5,2 L8,10 L10,0", 10},
    {88, "M0,0 L6,10 M0,10 L6,0", 6},
    {89, "M0,0 L3,6 L6,0 M3,6 L3,10", 6},
    {90, "M0,0 L6,0 L0,10 L6,10", 6},
    {176, "n66: M1,0 L3,0 L4,1 L4,3 L3,4 L1,4 L0,3 L0,1 L1,0", 6},
    {197, "M0,10 L0,2 L1,1 L5,1 L6,2 L6,10 M0,6 L6,6 n50: M2,-1 L2,-3 L4,-3 L4,-1 L2,-1", 6},
    {198, "M0,10 L0,1 L1,0 L5,0 L5,10 M0,5 L5,5 M5,0 L8,0 M5,5 L8,5 M5,10 L8,10", 8},
    {216, "M1,0 L4,0 L6,2 L6,9 L5,10 L2,10 L0,8 L0,1 L1,0 M6,0 L0,10", 6},
};

std::vector<Stroke> ParseStrokes(const char* text)
{
    std::vector<Stroke> out;
    bool narrow = false;
    const char* p = text;
    auto number = [&p] {
        int sign = 1;
        if (*p == '-') sign = -1, ++p;
        int v = 0;
        while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
        return sign * v;
    };
    while (*p) {
        if (*p == ' ') {
            ++p;
        } else if (*p == 'n') {
            ++p;
            const int percent = number();
            ++p; // ':'
            Stroke s{Stroke::Narrow};
            s.factor = percent == 66 ? 0.66L : 0.5L;
            out.push_back(s);
            narrow = true;
        } else {
            const Stroke::Kind kind = *p == 'M' ? Stroke::Move : Stroke::Line;
            ++p;
            Stroke s{kind};
            s.x = static_cast<signed char>(number());
            ++p; // ','
            s.y = static_cast<signed char>(number());
            out.push_back(s);
        }
    }
    if (narrow) out.push_back(Stroke{Stroke::Restore});
    return out;
}

const std::array<Glyph, 249>& GlyphTable()
{
    static const std::array<Glyph, 249> table = [] {
        std::array<Glyph, 249> t{};
        for (const GlyphSource& g : Sources) {
            t[g.code].strokes = ParseStrokes(g.strokes);
            t[g.code].advance = g.advance;
            t[g.code].defined = true;
        }
        return t;
    }();
    return table;
}

// Upper and lower case share one glyph.
int GlyphCode(QChar ch)
{
    int code = ch.unicode();
    if (code >= 'a' && code <= 'z') return code - 32;
    if (code == 229 || code == 230 || code == 248) return code - 32; // å æ ø
    return code;
}

// The strokes of a glyph on the canvas, with the pen width the canvas holds.
void StrokeGlyph(TCanvas& canvas, int code, int X, int Y, int HSize, int VSize)
{
    int normalWidth = canvas.Pen().Width;
    for (const Stroke& s : GlyphTable()[code].strokes) {
        switch (s.kind) {
        case Stroke::Move: GlyphMoveTo(canvas, X, Y, s.x, s.y, HSize, VSize); break;
        case Stroke::Line: GlyphLineTo(canvas, X, Y, s.x, s.y, HSize, VSize); break;
        case Stroke::Narrow:
            normalWidth = canvas.Pen().Width;
            canvas.Pen().Width = RoundHalfEven(normalWidth * s.factor);
            break;
        case Stroke::Restore: canvas.Pen().Width = normalWidth; break;
        }
    }
}

// Painted glyphs. A glyph of one code, size, colour and edge mode is painted the same
// wherever it stands (whole-pixel origins), so a painting canvas gets it as a picture
// drawn once with the very same strokes, kept in the canvas's picture store. A picture
// keeps only the coverage of its pixels, a byte a pixel: a glyph has one colour.
struct PictureKey {
    int code, h, v;
    TColor colour;
    bool smooth;
    TPictureKey Packed() const
    {
        return {{(std::int64_t(code) << 32) | std::uint32_t(h), (std::int64_t(v) << 32) | colour, smooth ? 1 : 0}};
    }
};

// What a picture saves is the stroking of its glyph, and per pixel kept that saving
// falls with the size: a glyph of the speed figures on a 3840-pixel screen is 750 000
// pixels and strokes in twice the time it is put on, while the letters of the
// position lines are ten thousand pixels and stroke twenty times slower. So pictures
// are kept up to 256 Ki pixels each (every glyph of a 1920-pixel screen).
constexpr qsizetype PicturePixelsEach = 256 * 1024;

// The glyph's extent on the grid at this size, widened by half the pen and a pixel.
QRect PictureBox(const Glyph& glyph, int HSize, int VSize, int penWidth)
{
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Stroke& s : glyph.strokes) {
        if (s.kind != Stroke::Move && s.kind != Stroke::Line) continue;
        minX = std::min(minX, s.x * HSize), maxX = std::max(maxX, s.x * HSize);
        minY = std::min(minY, s.y * VSize), maxY = std::max(maxY, s.y * VSize);
    }
    const int margin = penWidth / 2 + 2;
    return QRect(QPoint(minX - margin, minY - margin), QPoint(maxX + margin, maxY + margin));
}

// Paints a glyph into a picture of its own with the very same strokes.
TKeptPicture PaintPicture(const PictureKey& key, const QRect& box, int penWidth)
{
    TKeptPicture picture;
    QImage painted(box.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    picture.Offset = box.topLeft();
    TCanvas painter(&painted);
    painter.SetAntialiasing(key.smooth);
    painter.Pen().Width = penWidth;
    painter.Pen().Color = key.colour;
    StrokeGlyph(painter, key.code, -picture.Offset.x(), -picture.Offset.y(), key.h, key.v);
    painter.EndPaint();
    picture.End = painter.PenPos() + picture.Offset;
    picture.Image = painted.convertToFormat(QImage::Format_Alpha8);
    return picture;
}

// The picture in its colour, as it was painted: each pixel the colour at its coverage.
// It is made in the corner of the store's scratch image, so putting a picture on
// allocates nothing.
const QImage& Coloured(TPictureStore& store, const TKeptPicture& picture, TColor colour)
{
    const QImage& coverage = picture.Image;
    QImage& image = store.Scratch(coverage.size());
    const int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
    std::array<QRgb, 256> shade;
    for (int a = 0; a < 256; ++a) shade[size_t(a)] = qPremultiply(qRgba(r, g, b, a));
    const int width = coverage.width();
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* in = coverage.constScanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) out[x] = shade[in[x]];
    }
    return image;
}

// The picture of a glyph, painted at its first use; none when it would be too large.
const TKeptPicture* PictureOf(TPictureStore& store, const PictureKey& key, int penWidth)
{
    const TPictureKey packed = key.Packed();
    if (const TKeptPicture* kept = store.Find(packed)) return kept;
    const QRect box = PictureBox(GlyphTable()[key.code], key.h, key.v, penWidth);
    if (qsizetype(box.width()) * box.height() > PicturePixelsEach) return nullptr;
    return &store.Keep(packed, PaintPicture(key, box, penWidth));
}

} // namespace

void GlyphMoveTo(TCanvas& canvas, int X, int Y, int gx, int gy, int HSize, int VSize)
{
    canvas.MoveTo(X + gx * HSize, Y + gy * VSize);
}

void GlyphLineTo(TCanvas& canvas, int X, int Y, int gx, int gy, int HSize, int VSize)
{
    canvas.LineTo(X + gx * HSize, Y + gy * VSize);
}

int DrawGlyph(TCanvas& canvas, int X, int Y, QChar ch, TColor colour, int HSize, int VSize)
{
    const int penWidth = RoundHalfEven(GlyphPenFactor * HSize);
    canvas.Pen().Width = penWidth;
    canvas.Pen().Color = colour;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    const int code = GlyphCode(ch);
    if (code < 31 || code > 248) return 6;
    const Glyph& glyph = GlyphTable()[code];
    if (!glyph.defined) return 6;
    if (glyph.strokes.empty()) return glyph.advance;

    // A painting canvas puts the glyph on as a picture. (Hair-thin glyphs are cheap to
    // stroke, and their smoothed edges blend a shade differently through a picture:
    // they are always stroked.)
    if (canvas.PaintsOnly() && penWidth >= 4 && VSize > 0) {
        const PictureKey key{code, HSize, VSize, colour, canvas.Antialiasing()};
        TPictureStore& store = canvas.Pictures();
        if (const TKeptPicture* picture = PictureOf(store, key, penWidth)) {
            const QRect box(QPoint(X, Y) + picture->Offset, picture->Image.size());
            if (canvas.Reaches(box))
                canvas.Draw(box.x(), box.y(), Coloured(store, *picture, colour), QRect(QPoint(0, 0), box.size()));
            canvas.MoveTo(X + picture->End.x(), Y + picture->End.y());
            return glyph.advance;
        }
    }
    StrokeGlyph(canvas, code, X, Y, HSize, VSize);
    return glyph.advance;
}

void DrawGlyphText(TCanvas& canvas, int X, int Y, const QString& text, TColor colour, int HSize, int VSize)
{
    int x = X;
    for (const QChar ch : text) {
        const int advance = DrawGlyph(canvas, x, Y, ch, colour, HSize, VSize);
        x += RoundHalfEven((advance + GlyphPenFactor + GlyphGap) * HSize);
    }
}

void DrawDecimalText(TCanvas& canvas, int X, int Y, const QString& text, TColor colour, int HSize, int VSize)
{
    int pitch = RoundHalfEven(static_cast<long double>(HSize + VSize) / 2.2L * GlyphPitch);
    int x = X, y = Y, h = HSize, v = VSize;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            h = RoundHalfEven(h * 0.6L);
            v = RoundHalfEven(v * 0.6L);
            y += RoundHalfEven(v * 12 * 0.4L);
            // Decimals after the point step like ordinary characters of the reduced size.
            pitch = RoundHalfEven(GlyphPitch * h);
            continue;
        }
        DrawGlyphText(canvas, x, y, QString(c), colour, h, v);
        x += pitch;
    }
    canvas.Pen().Width = 1;
}
