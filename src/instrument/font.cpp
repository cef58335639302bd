#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::GlyphMoveTo(TCanvas*, int, int, int, int, int, int) {}
void TForm1::GlyphLineTo(TCanvas*, int, int, int, int, int, int) {}
void TForm1::DrawGlyph(int, int, QChar, TColor, int, int, TCanvas*, int& Advance) { Advance = 6; }
void TForm1::DrawGlyphText(int, int, const QString&, TColor, int, int, TCanvas*) {}
void TForm1::DrawDecimalText(int, int, const QString&, TColor, int, int) {}
