#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::BtnTest360Click(QObject*) {}
void TForm1::RunCompassTest() {}
