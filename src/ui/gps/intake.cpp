// Sentence intake: the received characters go to the raw log; each acceptable
// RMC line that a read completes is taken once into the filtered log, every
// valid fix counts for the maximum speed, and the newest becomes the shown speed,
// course and position, on the panel or on the instrument.
#include "ui/window/form1.h"
#include "sources/baud_searcher.h"

#include "ui/bell/bell_player.h"

#include "core/basis.h"
#include "core/readout.h"
#include "sources/comport.h"
#include "sources/receiver.h"
#include "ui/controls/memo.h"
#include "ui/instrument/stale_display.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>


static_assert(TSentenceLog::LineLimit == LogLineLimit, "the progress bar reaches the logs' bound");

namespace {

TReadoutOptions ReadoutOptions(const TForm1& f) { return {f.SpeedUnitFactorReal, f.SpeedUnitStr, f.Texts[PanelText::Max]}; }

// The first sentence since a port was chosen offers the instrument and the 0-360 test.
void OfferInstrument(TForm1& f)
{
    if (!f.Controls().BtnFullScreen->isEnabled()) f.Panel().OfferInstrument(true);
}

// The logs' widgets follow, with the counts and the progress bar.
void ShowLogs(TForm1& f)
{
    f.Controls().Memo1->LogChanged();
    f.Controls().Memo2->LogChanged();
    f.ShowLogCounts();
}

void ShowOnPanel(TForm1& f)
{
    if (f.Controls().CBRandom->isChecked()) {
        RandomSource& random = f.Random();
        const int whole = random.Between(0, 9);
        const int tenths = random.Between(0, 9);
        f.Shown->Speed = ShownTenth(whole + tenths / 10.0);
        f.Shown->Course = random.Between(0, 360);
    }
    f.MaxSpeed = KeptMaximum(f.MaxSpeed, f.Shown->Speed);
    const TPanelCaptions captions = PanelCaptions(*f.Shown, f.MaxSpeed, ReadoutOptions(f));
    f.Panel().ShowReadings(captions);
}

// Random values on the instrument reach to 90 % of the top of the speed scale.
void RandomInstrumentValues(TForm1& f)
{
    const int highest = RoundHalfEven(static_cast<long double>(f.TopSpeedLimit) * 0.9L);
    RandomSource& random = f.Random();
    const int whole = random.Between(0, highest);
    const int tenths = random.Between(0, 9);
    f.Shown->Speed = ShownTenth(whole + tenths / 10.0);
    f.Shown->Course = random.Between(0, 360);
}

// The fixed picture of the documentation's screenshots.
void DemoValues(TForm1& f)
{
    f.Shown->Speed = 4.2;
    f.Shown->Course = 240;
    f.MaxSpeed = 5.8;
    f.Shown->Latitude = LatitudeText(QStringLiteral("5525.00000"), QStringLiteral("N"));
    f.Shown->Longitude = LongitudeText(QStringLiteral("01040.00000"), QStringLiteral("E"));
    f.TimeStr = QStringLiteral("16:35:00");
}

// One whole frame, also when nothing changed: the clock on the instrument and the
// ship's bell advance only through these frames.
void ShowOnInstrument(TForm1& f)
{
    f.TimeStr = f.Stale().TimeOfDay().toString(QStringLiteral("HH:mm:ss"));
    if (f.Controls().CBRandom->isChecked()) {
        RandomInstrumentValues(f);
        if (ScreenshotMode) DemoValues(f);
    }
    f.MaxSpeed = KeptMaximum(f.MaxSpeed, f.Shown->Speed);
    if (RandomColorMode) f.RandomizeColors();
    f.DrawInstrument(f.Shown, f.TimeStr);
    f.Bell().TimeShown(f.TimeStr);
    if (ScreenshotMode) f.SaveScreenshot();
}

// Every valid fix of the read counts for the maximum; the newest is shown, with one
// frame on the instrument however many arrived together.
void ShowNewestFix(TForm1& f, const QList<TRmcFix>& taken)
{
    const std::optional<TNewestFix> newest = NewestFix(taken, f.SpeedUnitFactorReal, f.MaxSpeed);
    if (!newest) return;
    f.MaxSpeed = newest->Maximum;
    f.Shown = newest->Shown;
    if (f.InstrumentScreen)
        ShowOnInstrument(f);
    else
        ShowOnPanel(f);
}

} // namespace

void TForm1::ComPortRxChar(const QString& received, const QList<TRmcFix>& taken)
{
    ShowLogs(*this);
    if (!taken.isEmpty()) {
        OfferInstrument(*this);
        STATUSstr = taken.last().Status; // a void fix changes nothing else
    }
    // The freshness first: a valid fix ends the stale state before its frame is drawn.
    OldData->ShowFreshness();
    ShowNewestFix(*this, taken);
    Baud->Hear(received);
}

void TForm1::ShowLogCounts()
{
    Panel().ShowLogCounts(Controls().Memo1->LineCount(), Controls().Memo2->LineCount(), Texts);
}

void TForm1::BtnResetMaxSpeedClick()
{
    MaxSpeed = 0.0;
    Panel().ShowMaximum(MaxCaption(0.0, Texts[PanelText::Max]));
}
