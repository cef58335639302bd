// What a fix shows: the texts and numbers of the panel's labels and of the
// instrument, from a decoded fix and the chosen display options.
#pragma once

#include "core/nmea.h"

#include <QList>
#include <QString>

#include <optional>

// The speed unit's factor from knots and its name, and the word behind the maximum.
struct TReadoutOptions {
    double SpeedFactor = 1.0;
    QString SpeedUnit;
    QString MaxWord;
};

// The speed in the chosen unit as its one decimal shows it (none when the fix has
// no speed), whole degrees of course as shown (none when the fix has no course or
// the shown speed is not above 0.0), the mode and checksum field as received, and
// the position with degree signs, and the heading in whole degrees.
struct TReadout {
    std::optional<double> Speed;
    std::optional<int> Course;
    QString Mode, Latitude, Longitude;
    std::optional<int> Heading = std::nullopt; // whole degrees true, where a heading is heard
};

TReadout ReadoutOf(const TRmcFix& fix, double speedFactor);

// ddmm.mmmm with the degree sign after the two degree digits, then the hemisphere.
QString LatitudeText(const QString& latitude, const QString& northSouth);
// dddmm.mmmm with three degree digits from 100 degrees up; below that the leading 0 goes.
QString LongitudeText(const QString& longitude, const QString& eastWest);

// A speed rounded to the tenth its text shows ("0.04" shows "0.0", "0.05" shows "0.1").
double ShownTenth(double speed);
// The speed with one decimal, and the course in whole degrees: "---" when not known.
QString SpeedText(std::optional<double> speed);
QString CourseText(std::optional<int> course);

// The maximum follows the shown (rounded) speed; an equal speed counts as well, a
// speed not known does not count.
double KeptMaximum(double maximum, std::optional<double> shownSpeed);

// What the fixes of one read show: the newest valid one, and the maximum with every
// valid fix before it counted (the newest counts where it is shown). Nothing when the
// read brought no valid fix.
struct TNewestFix {
    TReadout Shown;
    double Maximum = 0.0;
};
std::optional<TNewestFix> NewestFix(const QList<TRmcFix>& taken, double speedFactor, double maximum);

// The captions of the panel's speed, course, mode and maximum labels.
struct TPanelCaptions {
    QString Speed, Course, Mode, Maximum;
};
TPanelCaptions PanelCaptions(const TReadout& shown, double maximum, const TReadoutOptions& options);
// "0.0 max": the maximum as its label shows it.
QString MaxCaption(double maximum, const QString& maxWord);
