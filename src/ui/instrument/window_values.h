// The window's state as the values the core draws from.
#pragma once

#include "core/layout.h"
#include "core/schemes.h"

class TForm1;
struct FrameValue;

// The top of the speed scale a frame is drawn with: the limit of the chosen item of
// RGTopSpeedLimit, or the top in use when no item is chosen.
int ChosenTopSpeed(const TForm1& form);

// The frame of the window's state, without the speed, course, position and time,
// which DrawInstrument is given.
FrameValue WindowFrame(const TForm1& form);
