// The window's colour schemes: the scheme table and the tones are the core's; the
// window applies the chosen scheme and stores the choice.
#include "app/form1.h"
#include "instrument/window_values.h"

#include "basis/demo_basis.h"
#include "core/options.h"
#include "core/schemes.h"
#include "platform/memo.h"
#include "platform/radio_group.h"

TColor TForm1::PercentRGB(int R, int G, int B) { return ::PercentRGB(R, G, B); }
TColor TForm1::GreyTone(int p) { return ::GreyTone(p); }
TColor TForm1::RedTone(int p) { return ::RedTone(p); }
TColor TForm1::GreenTone(int p) { return ::GreenTone(p); }
TColor TForm1::CyanTone(int p) { return ::CyanTone(p); }
TColor TForm1::MagentaTone(int p) { return ::MagentaTone(p); }
TColor TForm1::RandomRGB(int Lo, int Hi) { return ::RandomRGB(Lo, Hi); }

void TForm1::ApplyColorScheme()
{
    const int index = RGColors->ItemIndex();
    // No item chosen: the colours stay, and the index is stored all the same.
    if (const auto colours = SchemeColours(index, CustomColoursOf(*this))) SetColours(*this, *colours);
    StoreSetting([index](const QString& file) { WriteColorIndex(file, index); });
}

void TForm1::RandomizeColors()
{
    SetColours(*this, RandomColours());
}
