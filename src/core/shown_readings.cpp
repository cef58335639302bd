/*
 * Folds a read's fixes into one readout and a running maximum, both replaced together or not at
 * all; Clear drops these two but leaves status and time standing.
 */
#include "core/shown_readings.h"

bool ShownReadings::Take(const QList<TRmcFix>& taken, double speedFactor)
{
    if (taken.isEmpty()) return false;
    LastStatus = taken.last().Status; // a void fix changes nothing else
    const std::optional<TNewestFix> newest = NewestFix(taken, speedFactor, Highest);
    if (!newest) return false;
    Highest = newest->Maximum;
    Newest = newest->Shown;
    return true;
}

void ShownReadings::ShowSpeedAndCourse(double speed, int course)
{
    if (!Newest) Newest.emplace();
    Newest->Speed = speed;
    Newest->Course = course;
}

void ShownReadings::Clear()
{
    Newest.reset();
    Highest = 0.0;
}
