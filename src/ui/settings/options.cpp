// The option controls on the right of the control panel. Each handler stores the
// new choice under its key in section INSTRUMENT at once and shows the file again.
// A failing write is told (StoreSetting): the choice is in force for this run, the
// file keeps its old value and the view is not reloaded.
#include "ui/window/form1.h"
#include "ui/settings/settings_store.h"

#include "core/basis.h"
#include "core/options.h"
#include "ui/controls/radio_group.h"

QString SpeedUnitText(const PanelTexts& texts, int unit)
{
    switch (SpeedUnits[static_cast<size_t>(unit)].Name) {
    case SpeedUnitName::Kmh:
        return texts[PanelText::Kmh];
    case SpeedUnitName::Mph:
        return texts[PanelText::Mph];
    case SpeedUnitName::Knots:
        break;
    }
    return texts[PanelText::Knots];
}

void TForm1::RGColorsClick()
{
    // The scheme itself is applied when the instrument is next entered.
    Settings->Store([this](const QString& file) { WriteColorIndex(file, Controls().RGColors->ItemIndex()); });
}

void TForm1::RGCompassUpClick()
{
    Settings->Store([this](const QString& file) { WriteTwoWay(file, CompassUpOption, Controls().RGCompassUp->ItemIndex() == 1); });
}

void TForm1::RGNorthIndicatorClick()
{
    Settings->Store([this](const QString& file) { WriteTwoWay(file, NorthIndicatorOption, Controls().RGNorthIndicator->ItemIndex() == 1); });
}

void TForm1::RGDirectionsClick()
{
    // The local names store their own key first.
    SetDirectionNames();
    Settings->Store([this](const QString& file) { WriteTwoWay(file, DirectionsOption, Controls().RGDirections->ItemIndex() == 1); });
}

void TForm1::RGSpeedUnitClick()
{
    const int unit = SpeedUnitOfItem(Controls().RGSpeedUnit->ItemIndex());
    Chosen.SpeedUnit = SpeedUnitText(Panel().Texts(), unit);
    Chosen.SpeedUnitFactor = SpeedUnits[static_cast<size_t>(unit)].Factor;
    // The limits keep their numbers; they now count in the new unit.
    for (int k = 0; k < 3; ++k)
        Controls().RGTopSpeedLimit->SetItem(k, IntToText(Chosen.TopSpeeds[static_cast<size_t>(k)]) + QLatin1Char(' ') + Chosen.SpeedUnit);
    Settings->Store([unit](const QString& file) { WriteSpeedUnit(file, unit); });
}

void TForm1::RGTopSpeedLimitClick()
{
    Values.SetMaximum(0.0);
    const int i = Controls().RGTopSpeedLimit->ItemIndex();
    if (i < 0 || i > 2) return; // nothing selected: no limit to store
    Chosen.TopSpeed = Chosen.TopSpeeds[static_cast<size_t>(i)];
    Settings->Store([this](const QString& file) { WriteTopSpeedLimit(file, Chosen.TopSpeed); });
}
