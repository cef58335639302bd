#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::RGColorsClick(QObject*) {}
void TForm1::RGCompassUpClick(QObject*) {}
void TForm1::RGNorthIndicatorClick(QObject*) {}
void TForm1::RGDirectionsClick(QObject*) {}
void TForm1::RGSpeedUnitClick(QObject*) {}
void TForm1::RGTopSpeedLimitClick(QObject*) {}
