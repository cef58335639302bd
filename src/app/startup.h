// The command line of the program: --help, --version and --port PATH.
#pragma once

#include <QString>

class TForm1;

struct StartupOptions {
    QString Port; // a port to add to the list and open, such as a pseudo-terminal's path
};

// Returns an exit code when the program should end at once (help, version, bad
// arguments), or -1 to go on.
int ParseCommandLine(int argc, char* argv[], StartupOptions& options);
void SeedRandomFromClock();
// The application's name and version. No display name is set: desktops would append
// it to the window's title, which already names the program.
void NameApplication();
// Opens the port given with --port as a chosen port is opened, and lists it.
void ApplyStartupOptions(TForm1& form, const StartupOptions& options);
