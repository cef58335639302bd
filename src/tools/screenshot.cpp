#include "app/form1.h"

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::SaveScreenshot() {}
void TForm1::OpenDocument(const QString&) {}
void TForm1::BtnReadmeFileClick(QObject*) {}
