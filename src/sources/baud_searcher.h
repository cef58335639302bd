// The serial port's baud rate: the chosen one, applied to the open port at once, or
// the automatic search, which sets one rate after another until whole sentences with
// matching checksums arrive. A device that ignores the rate (most USB receivers) sends
// them at the first rate tried, so it is never moved. A network source has no rate.
#pragma once

#include "core/baud_search.h"

#include <QObject>
#include <QString>

class ErrorReport;
class QTimer;
class TComPort;

class BaudSearcher : public QObject {
    Q_OBJECT
public:
    // An error raised when the search moves to the next rate is shown by the report.
    explicit BaudSearcher(TComPort& port, ErrorReport& report, QObject* parent = nullptr);

    // The chosen rate, or AutomaticBaud. A chosen rate is set on the port at once and
    // holds until the next choice, whatever the search found before.
    void Choose(int rate);
    int Choice() const { return Setting; }
    // The choice and the rate the search last found (where the next search begins), as
    // the settings keep them; the port is set when it next opens.
    void Restore(int choice, int foundRate);
    // The rate a serial port opens at: the chosen one, or the one found last.
    int OpeningRate() const { return Setting == AutomaticBaud ? FoundRate : Setting; }
    // Starts the search at the port's rate when it is chosen and a serial port is
    // open; stops it otherwise. Runs whenever the port opens.
    void Restart();
    // Received text: a whole sentence whose checksum matches ends the search.
    void Hear(const QString& received);
    // ": 4800 baud" and what the search is doing, for the status bar; empty without a rate.
    QString RateText() const;
    bool Searching() const { return Search.Searching(); }
    bool Found() const { return Search.Found(); }
    // Whether a timer waits for the time at the current rate to end (only while searching).
    bool Waiting() const;
    // How long one rate is listened to, and how long the bytes after a change decide nothing.
    void SetTimes(qint64 intervalMs, qint64 settleMs);

signals:
    // The search set the port to another rate, or ended.
    void RateChanged();
    // The search found a rate other than the one it found last (to be stored).
    void RateFound(int rate);

private:
    bool PortHasRate() const;
    void TimeUp();

    TComPort& Port;
    ErrorReport& Report;
    int Setting = DefaultBaud;
    int FoundRate = DefaultBaud;
    TBaudSearch Search;
    QTimer* Timer; // single-shot, running only while the search waits at a rate
};
