/*
 * Turns the radio group's item index into a top speed, falling back to the top in use when no item
 * matches.
 */
#include "ui/instrument/window_values.h"

#include "ui/window/form1.h"
#include "ui/settings/instrument_chooser.h"
#include "ui/controls/radio_group.h"

int ChosenTopSpeed(const TForm1& form)
{
    const int k = form.Controls().RGTopSpeedLimit->ItemIndex();
    const InstrumentChoices& chosen = form.Chooser().Choices();
    if (k >= 0 && k < static_cast<int>(chosen.TopSpeeds.size())) return chosen.TopSpeeds[static_cast<size_t>(k)];
    return chosen.TopSpeed;
}
