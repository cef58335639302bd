#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::BellStrikesAt(const QString&, int& count) { count = -1; }
void TForm1::CheckShipBell(const QString&) {}
void TForm1::PlayBell(int, int) {}
void TForm1::BtnSoundTestClick(QObject*) {}
void TForm1::CBSkibsUrAktivtClick(QObject*) {}
