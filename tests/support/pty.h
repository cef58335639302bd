// A pseudo-terminal for tests of the serial path: the program's port opens the
// slave by its path, the test writes what a receiver would send into the master.
#pragma once

#include <QByteArray>
#include <QString>

class PseudoTerminal {
public:
    enum SlaveSide { CloseSlave, KeepSlaveOpen };
    // Opens master and slave in raw mode. By default the slave side is closed again
    // at once, so the program's port is its only user; kept open, the terminal stays
    // alive while the port closes and reopens. Check IsOpen().
    explicit PseudoTerminal(SlaveSide slave = CloseSlave);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsOpen() const { return Master >= 0; }
    QString SlavePath() const { return Slave; }
    int MasterFd() const { return Master; }

    // Writes all bytes into the master; false when they cannot be written within
    // the given time (nobody reads and the buffer is full) or the master is closed.
    bool Write(const QByteArray& bytes, int timeoutMs = 5000);
    // Closes the master, as a receiver pulled out of its socket: the slave's user
    // gets read errors.
    void CloseMaster();

private:
    int Master = -1;
    int SlaveKept = -1;
    QString Slave;
};
