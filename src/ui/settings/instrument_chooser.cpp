#include "ui/settings/instrument_chooser.h"

#include "core/basis.h"
#include "core/directions.h"
#include "core/options.h"
#include "core/schemes.h"
#include "platform/error_report.h"
#include "ui/controls/radio_group.h"
#include "ui/panel/control_panel.h"
#include "ui/settings/settings_store.h"

#include <QLabel>
#include <QStringList>

namespace {

// The options of two items: the second is chosen when its choice is stored.
const struct {
    TRadioGroup* PanelControls::*group;
    bool Options::*second;
} TwoWayChoices[] = {
    {&PanelControls::RGNorthIndicator, &Options::NorthNeedle},
    {&PanelControls::RGCompassUp, &Options::CourseUp},
    {&PanelControls::RGDirections, &Options::LocalDirections},
};

// The language's name of a speed unit (an index of the unit table).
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

} // namespace

InstrumentChooser::InstrumentChooser(ControlPanel& panel, SettingsStore& settings, ErrorReport& report, QObject* parent)
    : QObject(parent), Panel(panel), Settings(settings)
{
    // Each handler runs inside the error guard.
    const auto guarded = [this, &report](void (InstrumentChooser::*handler)()) {
        return [this, &report, handler] { report.RunGuarded([&] { (this->*handler)(); }); };
    };
    const PanelControls& c = Panel.Controls();
    const std::pair<TRadioGroup*, void (InstrumentChooser::*)()> groups[] = {
        {c.RGColors, &InstrumentChooser::ColorsClicked},         {c.RGCompassUp, &InstrumentChooser::CompassUpClicked},
        {c.RGNorthIndicator, &InstrumentChooser::NorthIndicatorClicked},
        {c.RGDirections, &InstrumentChooser::DirectionsClicked}, {c.RGSpeedUnit, &InstrumentChooser::SpeedUnitClicked},
        {c.RGTopSpeedLimit, &InstrumentChooser::TopSpeedClicked},
    };
    for (const auto& [group, handler] : groups) connect(group, &TRadioGroup::Clicked, this, guarded(handler));
}

void InstrumentChooser::Load(const Options& o)
{
    const PanelControls& c = Panel.Controls();
    // The loudspeaker unless the bell is asked for.
    Chosen.BellIcon = o.BellIcon ? QStringLiteral("$") : QStringLiteral("#");
    // The group limits the index: above 10 gives 10, a negative one selects none.
    c.RGColors->SetItemIndex(0);
    c.RGColors->SetItemIndex(o.ColorIndex);
    for (const auto& two : TwoWayChoices) {
        (c.*two.group)->SetItemIndex(0);
        if (o.*two.second) (c.*two.group)->SetItemIndex(1);
    }
    // Set up whatever the choice: English names too are shown in their label.
    SetDirectionNames();
    LoadSpeedUnit(o);
    LoadSpeedScale(o);
    const auto& custom = o.CustomColours; // in the order of the keys of the custom colours
    Chosen.CustomColours = {custom[0], custom[1], custom[2], custom[3], custom[4], custom[5], custom[6], custom[7], custom[8]};
}

void InstrumentChooser::LoadSpeedUnit(const Options& o)
{
    // An unknown unit keeps knots under the plain text "KNOTS".
    Chosen.SpeedUnit = QStringLiteral("KNOTS");
    Chosen.SpeedUnitFactor = 1.0;
    TRadioGroup* units = Panel.Controls().RGSpeedUnit;
    units->SetItem(0, Panel.Texts()[PanelText::Knots]);
    units->SetItemIndex(0);
    if (o.SpeedUnit == NoSpeedUnit) return;
    Chosen.SpeedUnit = SpeedUnitText(Panel.Texts(), o.SpeedUnit);
    Chosen.SpeedUnitFactor = SpeedUnits[static_cast<size_t>(o.SpeedUnit)].Factor;
    units->SetItemIndex(o.SpeedUnit);
}

// The limits count in the unit in force; the scale follows the selected item.
void InstrumentChooser::LoadSpeedScale(const Options& o)
{
    TRadioGroup* scale = Panel.Controls().RGTopSpeedLimit;
    Chosen.TopSpeeds = o.SpeedLimits;
    for (int k = 0; k < 3; ++k)
        scale->SetItem(k, IntToText(o.SpeedLimits[static_cast<size_t>(k)]) + QLatin1Char(' ') + Chosen.SpeedUnit);
    scale->SetItemIndex(0);
    Chosen.TopSpeed = o.TopSpeedLimit();
    scale->SetItemIndex(o.TopSpeedItem);
}

void InstrumentChooser::SetDirectionNames()
{
    const int item = Panel.Controls().RGDirections->ItemIndex();
    if (item == 0) {
        Chosen.Directions = EnglishDirectionNames();
    } else if (item == 1) {
        const QString key = QStringLiteral("DIRECTIONSLOCAL");
        const QString value = CleanLocalDirections(
            IniReadString(Settings.File(), QStringLiteral("INSTRUMENT"), key, DefaultLocalDirections()));
        Settings.Store([&](const QString& file) { IniWriteString(file, QStringLiteral("INSTRUMENT"), key, value); });
        Chosen.LocalDanish = IsDanishDirections(value);
        Chosen.Directions = LocalDirectionNames(value);
    }
    QStringList names(Chosen.Directions.begin(), Chosen.Directions.end());
    Panel.Controls().LbLocal->setText(names.join(QLatin1Char(',')));
}

void InstrumentChooser::ApplyColorScheme()
{
    const int index = Panel.Controls().RGColors->ItemIndex();
    // No item chosen: the colours stay, and the index is stored all the same.
    if (const auto colours = SchemeColours(index, Chosen.CustomColours)) Chosen.Colours = *colours;
    Settings.Store([index](const QString& file) { WriteColorIndex(file, index); });
}

void InstrumentChooser::RandomizeColors(RandomSource& random) { Chosen.Colours = RandomColours(random); }

void InstrumentChooser::ColorsClicked()
{
    // The scheme itself is applied when the instrument is next entered.
    const int index = Panel.Controls().RGColors->ItemIndex();
    Settings.Store([index](const QString& file) { WriteColorIndex(file, index); });
}

void InstrumentChooser::CompassUpClicked()
{
    const bool courseUp = Panel.Controls().RGCompassUp->ItemIndex() == 1;
    Settings.Store([courseUp](const QString& file) { WriteTwoWay(file, CompassUpOption, courseUp); });
}

void InstrumentChooser::NorthIndicatorClicked()
{
    const bool needle = Panel.Controls().RGNorthIndicator->ItemIndex() == 1;
    Settings.Store([needle](const QString& file) { WriteTwoWay(file, NorthIndicatorOption, needle); });
}

void InstrumentChooser::DirectionsClicked()
{
    // The local names store their own key first.
    SetDirectionNames();
    const bool local = Panel.Controls().RGDirections->ItemIndex() == 1;
    Settings.Store([local](const QString& file) { WriteTwoWay(file, DirectionsOption, local); });
}

void InstrumentChooser::SpeedUnitClicked()
{
    const int unit = SpeedUnitOfItem(Panel.Controls().RGSpeedUnit->ItemIndex());
    Chosen.SpeedUnit = SpeedUnitText(Panel.Texts(), unit);
    Chosen.SpeedUnitFactor = SpeedUnits[static_cast<size_t>(unit)].Factor;
    // The limits keep their numbers; they now count in the new unit.
    for (int k = 0; k < 3; ++k)
        Panel.Controls().RGTopSpeedLimit->SetItem(k, IntToText(Chosen.TopSpeeds[static_cast<size_t>(k)]) + QLatin1Char(' ') + Chosen.SpeedUnit);
    Settings.Store([unit](const QString& file) { WriteSpeedUnit(file, unit); });
}

void InstrumentChooser::TopSpeedClicked()
{
    emit ScaleChosen();
    const int i = Panel.Controls().RGTopSpeedLimit->ItemIndex();
    if (i < 0 || i > 2) return; // nothing selected: no limit to store
    Chosen.TopSpeed = Chosen.TopSpeeds[static_cast<size_t>(i)];
    const int top = Chosen.TopSpeed;
    Settings.Store([top](const QString& file) { WriteTopSpeedLimit(file, top); });
}
