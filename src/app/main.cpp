// Program entry: the application titled "Kurslyn", the main window, the message loop.
#include "ui/window/form1.h"
#include "app/startup.h"
#include "platform/error_report.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    StartupOptions options;
    if (const int rc = ParseCommandLine(argc, argv, options); rc >= 0) return rc;

    KeepMemoryLean();
    QApplication app(argc, argv);
    NameApplication();
    // Made before the window, so that errors raised while the window is made are shown.
    ErrorReport errors;
    TForm1 form(SettleFilePlaces(AppFolder()), errors);
    MarkFirstPaintWhenAsked(form);
    form.show();
    ApplyStartupOptions(form, errors, options);
    return app.exec();
}
