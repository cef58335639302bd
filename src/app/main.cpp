// Program entry: the application titled "Kurslyn", the main window, the message loop.
#include "ui/window/form1.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    StartupOptions options;
    if (const int rc = ParseCommandLine(argc, argv, options); rc >= 0) return rc;

    KeepMemoryLean();
    QApplication app(argc, argv);
    NameApplication();
    TForm1 form(SettleFilePlaces(AppFolder()));
    MarkFirstPaintWhenAsked(form);
    form.show();
    ApplyStartupOptions(form, options);
    return app.exec();
}
