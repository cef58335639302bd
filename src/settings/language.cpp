#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::LoadLanguage() {}
bool TForm1::FileContainsLine(const QString&, const QString&) { return false; }
