#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::ApplyColorScheme() {}
void TForm1::RandomizeColors() {}
TColor TForm1::PercentRGB(int, int, int) { return 0; }
TColor TForm1::GreyTone(int) { return 0; }
TColor TForm1::RedTone(int) { return 0; }
TColor TForm1::GreenTone(int) { return 0; }
TColor TForm1::CyanTone(int) { return 0; }
TColor TForm1::MagentaTone(int) { return 0; }
TColor TForm1::RandomRGB(int, int) { return 0; }
