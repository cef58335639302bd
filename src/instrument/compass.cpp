#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

QPoint TForm1::RotatePoint(QPoint point, double) { return point; }
void TForm1::RotatedMoveTo(int, int, int, int, double) {}
void TForm1::RotatedLineTo(int, int, int, int, double) {}
void TForm1::DrawCompass(int, int, int, int, int, int) {}
void TForm1::DrawCourseArrow(int, int, int, int, int) {}
