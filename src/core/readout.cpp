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

TReadout ReadoutOf(const TRmcFix& fix, double speedFactor)
{
    TReadout r;
    // The unit's product in extended precision, as the program computes with reals.
    if (fix.Speed.isEmpty())
        r.Speed = NotKnownFigure;
    else
        r.Speed = RealToText(1, static_cast<double>(static_cast<long double>(TextToReal(fix.Speed)) * speedFactor));
    r.SpeedValue = TextToReal(r.Speed);
    // A course is only shown while the boat is known to move: at rest it is noise.
    const bool course = r.SpeedValue > 0 && !fix.Course.isEmpty();
    r.Course = course ? RealToText(0, TextToReal(fix.Course)) : QString(NotKnownFigure);
    r.Mode = fix.Mode;
    r.Latitude = LatitudeText(fix.Latitude, fix.NorthSouth);
    r.Longitude = LongitudeText(fix.Longitude, fix.EastWest);
    return r;
}

double KeptMaximum(double maximum, const QString& shownSpeed)
{
    if (!IsRealText(shownSpeed)) return maximum;
    const double speed = TextToReal(shownSpeed);
    return speed >= maximum ? speed : maximum;
}

QString MaxCaption(double maximum, const QString& maxWord) { return RealToText(1, maximum) + QLatin1Char(' ') + maxWord; }

TPanelCaptions PanelCaptions(const QString& speed, const QString& course, const QString& mode, double maximum,
                             const TReadoutOptions& options)
{
    return {speed + QLatin1Char(' ') + options.SpeedUnit, course + DegreeSign, mode, MaxCaption(maximum, options.MaxWord)};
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
