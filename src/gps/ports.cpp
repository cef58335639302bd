#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::BtnRefreshCOMClick(QObject*) {}
void TForm1::ComboBoxPortsChange(QObject*) {}
void TForm1::BtnStartStopClick(QObject*) {}
void TForm1::ShowPortInfo() {}
