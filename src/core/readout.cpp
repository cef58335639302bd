#include "core/readout.h"

#include "core/basis.h"
#include "core/directions.h"

namespace {

const QChar DegreeSign(0x00B0);
// The stroke font draws character 31 as a narrow gap, so the hemisphere letter
// stands close to the number.
const QChar HemisphereGap(31);

// The degree sign goes after the given number of characters (at the end of a shorter text).
QString WithDegreeSign(QString t, qsizetype after)
{
    t.insert(qMin(after, t.size()), DegreeSign);
    return t;
}

} // namespace

QString LatitudeText(const QString& latitude, const QString& northSouth)
{
    return WithDegreeSign(latitude, 2) + HemisphereGap + northSouth;
}

QString LongitudeText(const QString& longitude, const QString& eastWest)
{
    QString t = longitude;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const qsizetype whole = point < 0 ? t.size() : point;
    if (whole == 5 && !t.startsWith(QLatin1Char('0'))) {
        t = WithDegreeSign(t, 3);
    } else {
        if (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
        t = WithDegreeSign(t, 2);
    }
    return t + HemisphereGap + eastWest;
}

double ShownTenth(double speed) { return TextToReal(RealToText(1, speed)); }

QString SpeedText(std::optional<double> speed) { return speed ? RealToText(1, *speed) : QString(NotKnownFigure); }

QString CourseText(std::optional<int> course) { return course ? IntToText(*course) : QString(NotKnownFigure); }

TReadout ReadoutOf(const TRmcFix& fix, double speedFactor)
{
    TReadout r;
    // The unit's product in extended precision, as the program computes with reals.
    if (fix.Speed) r.Speed = ShownTenth(static_cast<double>(static_cast<long double>(*fix.Speed) * speedFactor));
    // A course is only shown while the boat is known to move: at rest it is noise.
    // Whole degrees round as the figures do, so 359.6 is 360.
    if (r.Speed.value_or(0.0) > 0 && fix.Course) r.Course = TextToInt(RealToText(0, *fix.Course));
    if (fix.Heading) r.Heading = TextToInt(RealToText(0, *fix.Heading));
    r.Mode = fix.Mode;
    r.Latitude = LatitudeText(fix.Latitude, fix.NorthSouth);
    r.Longitude = LongitudeText(fix.Longitude, fix.EastWest);
    return r;
}

double KeptMaximum(double maximum, std::optional<double> shownSpeed)
{
    if (!shownSpeed) return maximum;
    return *shownSpeed >= maximum ? *shownSpeed : maximum;
}

QString MaxCaption(double maximum, const QString& maxWord) { return RealToText(1, maximum) + QLatin1Char(' ') + maxWord; }

TPanelCaptions PanelCaptions(const TReadout& shown, double maximum, const TReadoutOptions& options)
{
    QString course = CourseText(shown.Course) + DegreeSign;
    if (shown.Heading) course += QStringLiteral("  HDG ") + IntToText(*shown.Heading) + DegreeSign;
    return {SpeedText(shown.Speed) + QLatin1Char(' ') + options.SpeedUnit, course, shown.Mode,
            MaxCaption(maximum, options.MaxWord)};
}

std::optional<TNewestFix> NewestFix(const QList<TRmcFix>& taken, double speedFactor, double maximum)
{
    std::optional<TNewestFix> newest;
    for (const TRmcFix& fix : taken) {
        if (!fix.Valid()) continue;
        if (newest) maximum = KeptMaximum(maximum, newest->Shown.Speed);
        newest = TNewestFix{ReadoutOf(fix, speedFactor), maximum};
    }
    return newest;
}
