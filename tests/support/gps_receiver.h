// A simulated receiver for the tests and benchmarks of the serial path: a
// pseudo-terminal whose slave the window's port opens by its path, with helpers that
// write into the master and let events run until the window has read what was sent.
// No test framework in it, so the benchmarks use it too.
#pragma once

#include "platform/pseudo_terminal.h"

#include <QByteArray>
#include <QList>

class ErrorReport;
class TForm1;

class GpsReceiver : public PseudoTerminal {
public:
    // Kept open (the default), the slave lets the terminal live on while the port
    // closes and reopens; closed, the window's port is the slave's only user.
    explicit GpsReceiver(SlaveSide slave = KeepSlaveOpen) : PseudoTerminal(slave) {}

    bool Ok() const { return IsOpen(); }
    // Opens the window's port on the slave at 4800 baud; false (with the shown
    // errors, shown by the report) when it stays closed.
    bool Attach(TForm1& form, ErrorReport& errors);
    // Writes the bytes and lets events run until the port has read them all; false
    // when they cannot be written or are not read within seconds.
    bool Send(TForm1& form, const QByteArray& bytes);
    // Sends each piece as a read of its own (the sizes repeat; none: all at once).
    bool SendInPieces(TForm1& form, const QByteArray& bytes, const QList<int>& sizes);
    // Writes one sentence (CR LF added) and lets events run until the window has
    // accepted it as the last line of its filtered log; false after a few seconds.
    bool Deliver(TForm1& form, const QByteArray& sentence);
};

// A $GPRMC sentence with a correct checksum; serial makes the time field (and so the
// whole line) differ from the sentences before it.
QByteArray RmcSentence(int serial, const char* status, const QByteArray& speedKnots, const QByteArray& course,
                       const QByteArray& latitude = "5525.00000,N", const QByteArray& longitude = "01040.00000,E");
