/*
 * Carries each read of the port through the logs, the watchdog and the sentence spotter, and then
 * tells listeners, who so find all of them up to date.
 */
#include "sources/receiver.h"

#include "sources/comport.h"

#include <algorithm>

TReceiver::TReceiver(TComPort& port, std::function<qint64()> clock, QObject* parent)
    : QObject(parent), Port(port), Clock(std::move(clock))
{
    // The member is passed on, as the parameter has been moved from.
    Logs.SetClock(Clock);
    connect(&Port, &TComPort::Received, this, &TReceiver::Read);
}

void TReceiver::SetStaleSeconds(int seconds)
{
    Dog.SetThreshold(seconds);
    Logs.SetValueLifetime(qint64(seconds) * 1000);
}

void TReceiver::HearPortState()
{
    // Repeated calls change nothing: only a real opening or closing reaches the watchdog.
    if (Port.Active() == PortOpen) return;
    PortOpen = Port.Active();
    if (PortOpen)
        Dog.PortOpened(Clock());
    else
        Dog.PortClosed(Clock());
}

void TReceiver::Read()
{
    const QString received = Port.ReadAnsiString();
    const QList<TRmcFix> taken = Logs.Feed(received);
    // The port is open: the watchdog hears that before its bytes.
    HearPortState();
    const qint64 now = Clock();
    if (!received.isEmpty()) Dog.BytesArrived(now);
    if (Spotter.Feed(received.toLatin1())) Dog.SentenceRead(now);
    // One valid fix in the batch is enough; void ones do not count.
    const bool validFix = std::any_of(taken.begin(), taken.end(), [](const TRmcFix& fix) { return fix.Valid(); });
    if (validFix || Logs.ValidRepeatHeard()) Dog.FixTaken(now);
    emit Received(received, taken);
}
