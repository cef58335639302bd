// The window's instrument choices set directly, for tests and benchmarks that draw
// with a unit, a scale or colours of their own.
#pragma once

#include "ui/window/form1.h"
#include "ui/settings/instrument_chooser.h"

#include <functional>

// The window's choices changed by one step, as the options and the settings file would set them.
void ChangeChoices(TForm1& form, const std::function<void(InstrumentChoices&)>& change);
