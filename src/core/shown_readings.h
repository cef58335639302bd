// What the window shows of the received fixes: the newest valid fix as shown (none
// before the first), the highest speed shown since the last reset, the status of the
// last fix, valid or void, and the time of day on the instrument.
#pragma once

#include "core/nmea.h"
#include "core/readout.h"

#include <QList>
#include <QString>

#include <optional>

class ShownReadings {
public:
    const std::optional<TReadout>& Shown() const { return Newest; }
    double Maximum() const { return Highest; }
    const QString& Status() const { return LastStatus; }
    const QString& Time() const { return TimeText; }

    // A read's fixes: the last one's status is kept, valid or void; every valid fix
    // counts for the maximum and the newest is shown. False when none was valid.
    bool Take(const QList<TRmcFix>& taken, double speedFactor);
    // Speed and course shown in place of the received ones (random and test values);
    // the first of them also makes a fix shown.
    void ShowSpeedAndCourse(double speed, int course);
    // The whole readout shown (the fixed picture of the documentation's screenshots).
    void Show(const TReadout& readout) { Newest = readout; }
    // The maximum follows the speed as shown.
    void KeepMaximum() { Highest = KeptMaximum(Highest, Newest ? Newest->Speed : std::nullopt); }
    void SetMaximum(double speed) { Highest = speed; }
    void SetTime(const QString& time) { TimeText = time; }
    // Nothing shown and the maximum at 0, as before the first fix.
    void Clear();

private:
    std::optional<TReadout> Newest;
    double Highest = 0.0;
    QString LastStatus;
    QString TimeText;
};
