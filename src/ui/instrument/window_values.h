// The window's instrument fields as the core's values: its geometry fields as a
// layout and its nine colours (and nine custom colours) as a colour set.
#pragma once

#include "core/layout.h"
#include "core/schemes.h"

class TForm1;
struct FrameValue;

InstrumentLayout LayoutOf(const TForm1& form);
void SetLayout(TForm1& form, const InstrumentLayout& layout);

InstrumentColours ColoursOf(const TForm1& form);
InstrumentColours CustomColoursOf(const TForm1& form);
void SetColours(TForm1& form, const InstrumentColours& colours);

// The top of the speed scale a frame is drawn with: the limit of the chosen item of
// RGTopSpeedLimit, or the top in use when no item is chosen.
int ChosenTopSpeed(const TForm1& form);

// The frame of the window's state, without its five texts (speed, course, position
// lines, time), which DrawInstrument is given.
FrameValue WindowFrame(const TForm1& form);
