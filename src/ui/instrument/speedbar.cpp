// The window's speed bar: drawn by the core from the window's state, with the top
// of the scale of the chosen item.
#include "ui/window/form1.h"
#include "ui/instrument/window_values.h"

#include "core/speed_bar.h"

void TForm1::DrawSpeedBar(double speed)
{
    const SpeedBarValue bar{speed, MaxSpeed, ChosenTopSpeed(*this), height(), Layout.SBARb, Layout.SBARhsize, Layout.SBARvsize,
                            Colours.TOP, Colours.SOG, Colours.BG};
    ::DrawSpeedBar(WindowCanvas(), bar);
}
