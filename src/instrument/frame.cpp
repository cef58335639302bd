#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::DrawInstrument(const QString&, const QString&, const QString&, const QString&, const QString&) {}
QString TForm1::CourseToDirection(const QString&) const { return QString(); }
QString TForm1::OppositeCourse(const QString&) { return QString(); }
void TForm1::DrawRoundedText(int, int, const QString&, TColor, int, int) {}
