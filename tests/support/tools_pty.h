// A simulated receiver for the tool tests: a pseudo-terminal whose slave the program's
// port opens by name, and $GPRMC sentences written into its master.
#pragma once

#include "support/pty.h"

#include <QByteArray>
#include <QString>

class TForm1;

class ToolsReceiver {
public:
    ToolsReceiver() = default;
    ToolsReceiver(const ToolsReceiver&) = delete;
    ToolsReceiver& operator=(const ToolsReceiver&) = delete;

    bool Ok() const { return Pty.IsOpen(); }
    // The slave's path, e.g. /dev/pts/3, to give the port as its device name.
    QString SlavePath() const { return Pty.SlavePath(); }
    // Writes all bytes into the master.
    bool Write(const QByteArray& bytes);
    // Opens the window's port on the slave; false (with the shown errors) when it stays closed.
    bool Attach(TForm1& form);
    // Writes one sentence (CR LF added) and lets events run until the window has
    // accepted it as the last line of its filtered log; false after a few seconds.
    bool Deliver(TForm1& form, const QByteArray& sentence);

private:
    // The slave stays open so that the terminal lives on while the port closes and reopens.
    PseudoTerminal Pty{PseudoTerminal::KeepSlaveOpen};
};

// A $GPRMC sentence with a correct checksum; serial makes the time field (and so the
// whole line) differ from the sentences before it.
QByteArray RmcSentence(int serial, const char* status, const QByteArray& speedKnots, const QByteArray& course,
                       const QByteArray& latitude = "5525.00000,N", const QByteArray& longitude = "01040.00000,E");
