// The window's stroke-font operations: the font itself is the core's.
#include "ui/window/form1.h"

#include "core/stroke_font.h"
#include "platform/canvas.h"

void TForm1::GlyphMoveTo(TCanvas* canvas, int X, int Y, int gx, int gy, int HSize, int VSize)
{
    ::GlyphMoveTo(*canvas, X, Y, gx, gy, HSize, VSize);
}

void TForm1::GlyphLineTo(TCanvas* canvas, int X, int Y, int gx, int gy, int HSize, int VSize)
{
    ::GlyphLineTo(*canvas, X, Y, gx, gy, HSize, VSize);
}

void TForm1::DrawGlyph(int X, int Y, QChar Ch, TColor Color, int HSize, int VSize, TCanvas* canvas, int& Advance)
{
    Advance = ::DrawGlyph(*canvas, X, Y, Ch, Color, HSize, VSize);
}

void TForm1::DrawGlyphText(int X, int Y, const QString& Text, TColor Color, int HSize, int VSize, TCanvas* canvas)
{
    ::DrawGlyphText(*canvas, X, Y, Text, Color, HSize, VSize);
}

void TForm1::DrawDecimalText(int X, int Y, const QString& Text, TColor Color, int HSize, int VSize)
{
    ::DrawDecimalText(WindowCanvas(), X, Y, Text, Color, HSize, VSize);
}
