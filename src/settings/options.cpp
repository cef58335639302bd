// The option controls on the right of the control panel. Each handler stores the
// new choice under its key in section INSTRUMENT at once and shows the file again.
// A failing write ends the handler with its error: what was changed before the
// write stays in force, the file keeps its old value and the view is not reloaded.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "core/options.h"
#include "platform/memo.h"
#include "platform/radio_group.h"

namespace {

// The file is shown again after every stored choice.
void ShowStored(TMemo* view) { view->LoadFromFile(TForm1::SettingsFile()); }

} // namespace

QString TForm1::SpeedUnitText(int unit) const
{
    switch (SpeedUnits[static_cast<size_t>(unit)].Name) {
    case SpeedUnitName::Kmh:
        return LangKmhStr;
    case SpeedUnitName::Mph:
        return LangMphStr;
    case SpeedUnitName::Knots:
        break;
    }
    return LangKnotsStr;
}

void TForm1::RGColorsClick(QObject*)
{
    // The scheme itself is applied when the instrument is next entered.
    WriteColorIndex(SettingsFile(), RGColors->ItemIndex());
    ShowStored(MemoINI);
}

void TForm1::RGCompassUpClick(QObject*)
{
    WriteTwoWay(SettingsFile(), CompassUpOption, RGCompassUp->ItemIndex() == 1);
    ShowStored(MemoINI);
}

void TForm1::RGNorthIndicatorClick(QObject*)
{
    WriteTwoWay(SettingsFile(), NorthIndicatorOption, RGNorthIndicator->ItemIndex() == 1);
    ShowStored(MemoINI);
}

void TForm1::RGDirectionsClick(QObject*)
{
    // The local names store their own key first.
    SetDirectionNames();
    WriteTwoWay(SettingsFile(), DirectionsOption, RGDirections->ItemIndex() == 1);
    ShowStored(MemoINI);
}

void TForm1::RGSpeedUnitClick(QObject*)
{
    const int unit = SpeedUnitOfItem(RGSpeedUnit->ItemIndex());
    SpeedUnitStr = SpeedUnitText(unit);
    SpeedUnitFactorReal = SpeedUnits[static_cast<size_t>(unit)].Factor;
    // The limits keep their numbers; they now count in the new unit.
    for (int k = 0; k < 3; ++k)
        RGTopSpeedLimit->SetItem(k, IntToText(TopSpeedLimitSetting[static_cast<size_t>(k)]) + QLatin1Char(' ') + SpeedUnitStr);
    WriteSpeedUnit(SettingsFile(), unit);
    ShowStored(MemoINI);
}

void TForm1::RGTopSpeedLimitClick(QObject*)
{
    MaxSpeed = 0.0;
    const int i = RGTopSpeedLimit->ItemIndex();
    if (i < 0 || i > 2) return; // nothing selected: no limit to store
    TopSpeedLimit = TopSpeedLimitSetting[static_cast<size_t>(i)];
    WriteTopSpeedLimit(SettingsFile(), TopSpeedLimit);
    ShowStored(MemoINI);
}
