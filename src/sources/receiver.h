// What a port's characters become: the raw and filtered logs, the fix merged from the
// sentences taken into the filtered log, and the freshness of the data. The watchdog hears the port
// open and close, every byte, every readable sentence of any kind and every valid fix
// (a repeated line too: it is as fresh as a new one). The window shows the logs and
// the newest fix, and asks the watchdog how old the data is.
#pragma once

#include "core/baud_search.h"
#include "core/fix_watchdog.h"
#include "core/sentence_log.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class TComPort;

class TReceiver : public QObject {
    Q_OBJECT
public:
    // Reads the port whenever it tells of received characters. The clock gives the
    // program's monotonic milliseconds.
    TReceiver(TComPort& port, std::function<qint64()> clock, QObject* parent = nullptr);

    TSentenceLog& Log() { return Logs; }
    const TSentenceLog& Log() const { return Logs; }
    TFixWatchdog& Watchdog() { return Dog; }
    const TFixWatchdog& Watchdog() const { return Dog; }
    // The watchdog hears whether the port is open now, however it was opened or closed.
    void HearPortState();
    // The stale time: the watchdog's, and how long a value of the fix lasts after it
    // last came (with the watchdog off, the usual time).
    void SetStaleSeconds(int seconds);

signals:
    // What one read brought: the characters, and the fix as each sentence taken from
    // them into the filtered log left it (valid or void). The logs and the watchdog
    // have them already.
    void Received(const QString& text, const QList<TRmcFix>& taken);

private:
    void Read();

    TComPort& Port;
    std::function<qint64()> Clock;
    TSentenceLog Logs;
    TFixWatchdog Dog;
    TSentenceSpotter Spotter; // tells the watchdog of readable sentences of any kind
    bool PortOpen = false;    // as the watchdog last heard it
};
