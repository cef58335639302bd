// A pseudo-terminal standing in for a receiver's serial port: a program's port opens
// the slave by its path, and what a receiver would send is written into the master
// (the simulated receiver, the tests and the benchmarks all use it).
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
    // With no time at all, what does not fit at once is dropped, as by a receiver.
    bool Write(const QByteArray& bytes, int timeoutMs = 5000);
    // Closes the master, as a receiver pulled out of its socket: the slave's user
    // gets read errors.
    void CloseMaster();

private:
    int Master = -1;
    int SlaveKept = -1;
    QString Slave;
};
