// One instrument frame drawn from any values: speed and course (read from texts;
// none before the first fix when the speed text is empty, "---" for one that is no
// number), position and time as the intake passes them, and the speed unit and direction names as the language
// and settings files give them, in every colour scheme, orientation and window
// size. A frame always fills the window's image, whatever the texts hold.
//
// Input: two bytes of choices, then the texts separated by line feeds (a text never
// holds one: the intake splits lines there), read as UTF-8:
//   speed \n course \n latitude \n longitude \n time \n unit \n names (8, comma-separated)
//   byte 0  bits 0-3 colour scheme (modulo 11), bit 4 needle, bit 5 course up,
//           bits 6-7 names: English, local Danish, local in the system font, from the text
//   byte 1  bit 0 bell on, bit 1 bell icon, bits 2-3 window size, bits 4-5 top of the scale
#include "fuzz_support.h"
#include "ui/instrument/instrument_view.h"
#include "ui/settings/instrument_chooser.h"

#include "core/basis.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>

#include <algorithm>

namespace {

const QSize WindowSizes[] = {{320, 240}, {240, 320}, {40, 30}, {1, 1}};

void ChooseLook(TForm1& w, std::uint8_t looks)
{
    w.Controls().RGColors->SetItemIndex((looks & 15) % 11);
    w.Chooser().ApplyColorScheme();
    w.Controls().RGNorthIndicator->SetItemIndex((looks >> 4) & 1);
    w.Controls().RGCompassUp->SetItemIndex((looks >> 5) & 1);
}

// The names as the settings leave them; the group's handler sets them up first.
void ChooseNames(TForm1& w, int kind, const QString& names)
{
    w.Controls().RGDirections->SetItemIndex(kind == 0 ? 0 : 1);
    InstrumentChoices chosen = w.Chooser().Choices();
    chosen.LocalDanish = kind == 1;
    if (kind == 3) {
        const QStringList given = names.split(QLatin1Char(','));
        for (int i = 0; i < 8; ++i) chosen.Directions[static_cast<std::size_t>(i)] = i < given.size() ? given[i] : QString();
    }
    w.Chooser().Choose(chosen);
}

void ChooseWindow(TForm1& w, std::uint8_t choices)
{
    w.Controls().CBSkibsUrAktivt->setChecked(choices & 1);
    InstrumentChoices chosen = w.Chooser().Choices();
    chosen.BellIcon = (choices & 2) ? QStringLiteral("$") : QStringLiteral("#");
    chosen.TopSpeeds = {8, 16, 32};
    chosen.TopSpeed = chosen.TopSpeeds[static_cast<std::size_t>(((choices >> 4) & 3) % 3)];
    w.Chooser().Choose(chosen);
    const QSize size = WindowSizes[(choices >> 2) & 3];
    if (w.size() != size) w.resize(size);
    w.Instrument().LayOut(w.Chooser().Choices().TopSpeed);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzing();
    FuzzWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    TForm1& w = FuzzWindow();
    const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
    QStringList texts = all.split(QLatin1Char('\n'));
    while (texts.size() < 7) texts << QString();

    ChooseLook(w, data[0]);
    ChooseNames(w, data[0] >> 6, texts[6]);
    ChooseWindow(w, data[1]);
    InstrumentChoices chosen = w.Chooser().Choices();
    chosen.SpeedUnit = texts[5];
    w.Chooser().Choose(chosen);
    w.Readings().SetMaximum(std::max(0.0, TextToReal(texts[0])));

    std::optional<TReadout> shown;
    if (!texts[0].isEmpty()) {
        shown.emplace();
        if (IsRealText(texts[0])) shown->Speed = TextToReal(texts[0]);
        if (IsIntText(texts[1])) shown->Course = TextToInt(texts[1]);
        shown->Latitude = texts[2], shown->Longitude = texts[3];
    }
    DrawInstrument(w, shown, texts[4]);
    Require(w.Instrument().Image().size() == w.size(), QStringLiteral("the frame does not fill the window"));
    RunPendingEvents();
    return 0;
}
