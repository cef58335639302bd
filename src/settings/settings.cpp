#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::LoadSettings() {}
void TForm1::FindPortIndex(const QString&, int& position) const { position = -1; }
TColor TForm1::ReadCustomColor(const QString&, const QString&) { return 0; }
