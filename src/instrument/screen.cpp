#include "app/form1.h"

#include <QStatusBar>

// Filled in with its subsystem; until then each operation does the least it can.

void TForm1::EnterInstrumentScreen() {}

void TForm1::LeaveInstrumentScreen()
{
    ScreenshotSaved = false;
    StatusBar1->show();
    setGeometry(FLeft, FTop, FWidth, FHeight);
    InstrumentScreen = false;
    Panel1->show();
    ShowTaskbar();
}

void TForm1::ComputeLayout() {}
void TForm1::ClearInstrument() {}
void TForm1::HideTaskbar() {}
void TForm1::ShowTaskbar() {}
void TForm1::BtnFullScreenClick(QObject*) {}
void TForm1::FormKeyUp(QObject*, int, Qt::KeyboardModifiers) {}
