// Tests of the serial path: a window whose port has the slave of a pseudo-terminal
// open, and NMEA bytes written into the master and waited for until read.
#pragma once

#include "core/nmea.h"
#include "support/gps_receiver.h"
#include "support/test_support.h"

#include <QByteArray>

// "$" + body + "*" + the two hex digits of the checksum (upper case) + CR LF.
inline QByteArray Nmea(const QByteArray& body) { return NmeaSentence(body); }

class GpsFeedTest : public FormTest {
protected:
    // The window (FormCreate), speed in knots, and the port opened on the pseudo-terminal.
    void SetUp() override;
    // Opens the window's port on the pseudo-terminal's slave.
    void OpenPort();
    // Writes the bytes into the master and lets events run until the port has read
    // them all; fails the test when that does not happen within seconds.
    void Send(const QByteArray& bytes);
    // Sends each piece as a read of its own.
    void SendInPieces(const QByteArray& bytes, const QList<int>& sizes);
    // The window's port is the slave's only user.
    GpsReceiver Pty{PseudoTerminal::CloseSlave};
};
