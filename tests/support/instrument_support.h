// Helpers of the instrument tests: a recording canvas on the window, the recorded
// operations' filters, and a screen of a chosen size for the offscreen platform.
#pragma once

#include "ui/window/form1.h"
#include "ui/instrument/instrument_view.h"
#include "platform/canvas.h"
#include "support/canvas_ops.h"
#include "support/offscreen_screen.h"

// Puts a recording canvas on the window (it records, and paints into the instrument's image).
TRecordingCanvas& RecordOn(TForm1& form);
