// The speed bar along the left edge: the scale field up to the top speed, the
// top-speed and maximum labels, the maximum band and the bar of the current speed.
// Speed 0 lies on the bottom edge, the top speed 16 label units below the top edge.
// A speed or maximum over the top runs on through the label area; the top label is
// then drawn again over them, so it stays readable and shows the scale exceeded.
#pragma once

#include "core/schemes.h"

class TCanvas;

struct SpeedBarValue {
    double Speed = 0, MaxSpeed = 0;
    int TopSpeed = 0;      // the top of the scale; 0 (none read) draws no bar
    int WindowHeight = 0;
    int Width = 0;         // of the bar, from the left edge
    int HSize = 0, VSize = 0; // stroke-font sizes of the labels, VSize also the spacing unit
    TColor Top = 0, Sog = 0;
    TColor Background = 0; // round the top label where the bar or the maximum mark rises over it
};

void DrawSpeedBar(TCanvas& canvas, const SpeedBarValue& bar);
// Its two halves in their order: the scale field with the top-speed label, which
// depend on the scale alone, then the maximum's label and band and the speed bar.
void DrawSpeedScale(TCanvas& canvas, const SpeedBarValue& bar);
void DrawSpeedMarks(TCanvas& canvas, const SpeedBarValue& bar);
