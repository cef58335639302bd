// The command line of the program: --help, --version, --port PATH and --instrument,
// and the places of the program's files.
#pragma once

#include "core/file_places.h"

#include <QString>

class ErrorReport;
class QWidget;
class TForm1;

struct StartupOptions {
    QString Port; // a port to add to the list and open, such as a pseudo-terminal's path
    bool Instrument = false; // start on the instrument
};

// Returns an exit code when the program should end at once (help, version, bad
// arguments), or -1 to go on.
int ParseCommandLine(int argc, char* argv[], StartupOptions& options);
// Has the allocator give large blocks back at once (see startup.cpp).
void KeepMemoryLean();
// The application's name and version. No display name is set: desktops would append
// it to the window's title, which already names the program.
void NameApplication();
// Decides where the files of this run of the program in programFolder live (before the
// window is made, which is given them) and gives an installed program's user a settings
// file made from the shipped defaults.
FilePlaces SettleFilePlaces(const QString& programFolder);
// When KURSLYN_MARK_FIRST_PAINT is set (by the start-up benchmark), writes
// "first paint" and a line end to stdout once the window has been painted for the
// first time. Nothing is watched when it is not set.
void MarkFirstPaintWhenAsked(QWidget& window);
// Opens the port given with --port as a chosen port is opened, and lists it (it is not
// stored: the settings keep the panel's choice, and picking the listed --port entry in
// the panel stores it); then enters the instrument when --instrument asks for it. Their
// errors are shown by the report.
void ApplyStartupOptions(TForm1& form, ErrorReport& errors, const StartupOptions& options);
