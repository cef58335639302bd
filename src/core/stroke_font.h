// The instrument's stroke font: every character is a fixed list of straight pen
// strokes on a small integer grid (x 0..6, y 0..10 for digits and letters), drawn
// at any size by multiplying the grid coordinates: canvas x = X + gx * HSize,
// canvas y = Y + gy * VSize.
#pragma once

#include "core/schemes.h"

#include <QChar>
#include <QString>

class TCanvas;

// Pen width per unit of HSize; also part of every character step.
constexpr long double GlyphPenFactor = 2.5L;
// Extra gap between characters, in grid units.
constexpr long double GlyphGap = 2.0L;
// The step of a 6-unit glyph: 6 + 2.5 + 2.0.
constexpr long double GlyphPitch = 10.5L;

// Canvas MoveTo and LineTo of a grid point of the glyph whose origin is (X, Y).
void GlyphMoveTo(TCanvas& canvas, int X, int Y, int gx, int gy, int HSize, int VSize);
void GlyphLineTo(TCanvas& canvas, int X, int Y, int gx, int gy, int HSize, int VSize);

// Draws one character with its grid origin at (X, Y) and returns its advance in grid
// units (6 for a character without a glyph, -1 for the separator of code 31). Leaves
// the pen at width Round(2.5 * HSize) in the colour and the brush solid.
int DrawGlyph(TCanvas& canvas, int X, int Y, QChar ch, TColor colour, int HSize, int VSize);
// Draws a text from left to right, each character Round((advance + 4.5) * HSize) after the one before.
void DrawGlyphText(TCanvas& canvas, int X, int Y, const QString& text, TColor colour, int HSize, int VSize);
// Draws a number text whose characters after the "." are smaller and lower; ends
// with the pen width at 1.
void DrawDecimalText(TCanvas& canvas, int X, int Y, const QString& text, TColor colour, int HSize, int VSize);
