#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::ComPortRxChar(QObject*) {}
void TForm1::BtnResetMaxSpeedClick(QObject*) {}
