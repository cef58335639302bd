// The instrument's colour schemes: six for daylight, four dim night schemes on
// black, and the custom colours of the settings file.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/memo.h"
#include "platform/radio_group.h"

namespace {

TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>(r & 0xFF) | (static_cast<TColor>(g & 0xFF) << 8) | (static_cast<TColor>(b & 0xFF) << 16);
}

int PercentChannel(int p)
{
    if (p > 100) p = 100;
    return RoundHalfEven(p / 100.0L * 255);
}

} // namespace

TColor TForm1::PercentRGB(int R, int G, int B) { return RGB(PercentChannel(R), PercentChannel(G), PercentChannel(B)); }
TColor TForm1::GreyTone(int p) { return PercentRGB(p, p, p); }
TColor TForm1::RedTone(int p) { return PercentRGB(p, 0, 0); }
TColor TForm1::GreenTone(int p) { return PercentRGB(0, p, 0); }
TColor TForm1::CyanTone(int p) { return PercentRGB(0, p, p); }
TColor TForm1::MagentaTone(int p) { return PercentRGB(p, 0, p); }

TColor TForm1::RandomRGB(int Lo, int Hi)
{
    const int r = RandomBetween(Lo, Hi);
    const int g = RandomBetween(Lo, Hi);
    const int b = RandomBetween(Lo, Hi);
    return RGB(r, g, b);
}

void TForm1::ApplyColorScheme()
{
    const int index = RGColors->ItemIndex();
    // The nine colours in the order BG, SOG, COG, NORTH, ROSE, POS, TOP, TIME, BELL.
    auto set = [this](TColor bg, TColor sog, TColor cog, TColor north, TColor rose, TColor pos, TColor top, TColor time,
                      TColor bell) {
        BGcol = bg, SOGcol = sog, COGcol = cog, NORTHcol = north, ROSEcol = rose;
        POScol = pos, TOPcol = top, TIMEcol = time, BELLcol = bell;
    };
    // Night schemes: one hue at five brightness steps on black.
    auto night = [&set](TColor (*tone)(int)) {
        set(RGB(0, 0, 0), tone(50), tone(50), tone(75), tone(25), tone(33), tone(20), tone(50), tone(33));
    };
    switch (index) {
    case 0:
        // The time in black, as on the other white schemes' dark tones: kept from the
        // scheme before, it could be white on white.
        set(RGB(255, 255, 255), RGB(0, 64, 128), RGB(0, 100, 50), RGB(220, 0, 0), GreyTone(25), RGB(152, 115, 0),
            GreyTone(80), RGB(0, 0, 0), RGB(144, 0, 0));
        break;
    case 1:
        set(RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(200, 0, 0), GreyTone(40), RGB(120, 120, 120),
            GreyTone(80), RGB(48, 48, 48), RGB(64, 64, 64));
        break;
    case 2:
        set(RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), GreyTone(80),
            RGB(0, 0, 0), RGB(0, 0, 0));
        break;
    case 3:
        set(RGB(0, 0, 0), RGB(255, 255, 100), RGB(100, 255, 255), RGB(255, 50, 50), GreyTone(80), RGB(152, 115, 0),
            GreyTone(25), RGB(220, 220, 220), RGB(144, 0, 0));
        break;
    case 4:
        set(RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(200, 0, 0), GreyTone(80), RGB(160, 160, 160),
            GreyTone(25), RGB(220, 220, 220), RGB(144, 0, 0));
        break;
    case 5:
        set(RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 0, 0), RGB(255, 255, 255),
            RGB(255, 255, 255), GreyTone(25), RGB(255, 255, 255), RGB(255, 255, 255));
        break;
    case 6: night(&TForm1::RedTone); break;
    case 7: night(&TForm1::GreenTone); break;
    case 8: night(&TForm1::CyanTone); break;
    case 9: night(&TForm1::MagentaTone); break;
    case 10:
        set(CustomBGcol, CustomSOGcol, CustomCOGcol, CustomNORTHcol, CustomROSEcol, CustomPOScol, CustomTOPcol,
            CustomTIMEcol, CustomBELLcol);
        break;
    default: break; // no item chosen: the colours stay
    }
    IniWriteString(SettingsFile(), QStringLiteral("INSTRUMENT"), QStringLiteral("COLORINDEX"), IntToText(index));
    MemoINI->LoadFromFile(SettingsFile());
}

void TForm1::RandomizeColors()
{
    // Sequenced one by one: the background's three draws come first.
    BGcol = RandomRGB(0, 128);
    SOGcol = RandomRGB(0, 255);
    COGcol = RandomRGB(0, 255);
    NORTHcol = RandomRGB(0, 255);
    ROSEcol = RandomRGB(0, 255);
    POScol = RandomRGB(0, 255);
    TOPcol = RandomRGB(0, 255);
    TIMEcol = RandomRGB(0, 255);
    BELLcol = RandomRGB(0, 255);
}
