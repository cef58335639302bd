#include "core/nmea.h"

#include "basis/demo_basis.h"

#include <QList>

QByteArray NmeaChecksum(QByteArrayView body)
{
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

QByteArray NmeaSentence(QByteArrayView body)
{
    return '$' + body.toByteArray() + '*' + NmeaChecksum(body) + "\r\n";
}

namespace {

const QString SentenceStart = QStringLiteral("$GPRMC");

// Where the sentence that the checksum behind the line's first "*" covers begins:
// the last "$" before that "*" ("$" opens every sentence and occurs nowhere inside
// one). -1 when exactly two characters do not follow the "*", when that sentence is
// not "$GPRMC", or when the checksum does not match (hex digits in either case).
qsizetype VerifiedSentenceStart(QStringView line)
{
    const qsizetype star = line.indexOf(QLatin1Char('*'));
    if (star < 0 || line.size() - 1 - star != 2) return -1;
    const qsizetype dollar = line.lastIndexOf(QLatin1Char('$'), star);
    if (dollar < 0 || !line.sliced(dollar).startsWith(SentenceStart)) return -1;
    const QByteArray body = line.sliced(dollar + 1, star - dollar - 1).toLatin1();
    return line.sliced(star + 1).toString().toUpper() == QLatin1String(NmeaChecksum(body)) ? dollar : -1;
}

// The fields of a sentence, counted from 1 as an NMEA field list counts them, blanks
// at both ends removed. As the helper unit's split leaves it, the place just behind
// the last field holds one blank, so a missing mode field reads " ".
class Fields {
public:
    explicit Fields(QStringView sentence) : Parts(sentence.split(QLatin1Char(','))) {}
    QString operator[](int number) const
    {
        if (number > Parts.size()) return number == Parts.size() + 1 ? QStringLiteral(" ") : QString();
        QString t = Parts[number - 1].toString();
        TrimSpaces(t);
        return t;
    }
    QString OrZero(int number) const
    {
        const QString t = (*this)[number];
        return t.isEmpty() ? QStringLiteral("0") : t;
    }

private:
    QList<QStringView> Parts;
};

// The 8-bit checksum lets some damaged lines through; a speed or course that no
// vessel shows marks such a line. The speed bound is in knots, as received.
constexpr double HighestPlausibleKnots = 1000.0;
constexpr double FullCircleDegrees = 360.0;

bool NumberWithin(const QString& text, double low, double high)
{
    if (!IsRealText(text)) return false;
    const double v = TextToReal(text);
    return v >= low && v <= high;
}

} // namespace

// $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07
//  1      2     3 4        5 6         7 8     9     10     11    12 13
//  1  "$GPRMC"                       8  speed over ground, knots
//  2  time of the fix, UTC (unused)  9  course over ground, degrees true
//  3  status: A valid, V void        10 date ddmmyy (unused)
//  4  latitude ddmm.mmmm             11 magnetic variation (unused)
//  5  N or S                         12 its direction, E or W (unused)
//  6  longitude dddmm.mmmm           13 mode indicator (NMEA 2.3 on), "*" and checksum
//  7  E or W
std::optional<TRmcFix> DecodeRmc(QStringView line)
{
    const qsizetype start = VerifiedSentenceStart(line);
    if (start < 0) return std::nullopt;
    const Fields field(line.sliced(start));
    TRmcFix fix{field[3], field[4], field[5], field[6], field[7], field.OrZero(8), field.OrZero(9), field[13]};
    if (!NumberWithin(fix.Speed, 0.0, HighestPlausibleKnots) || !NumberWithin(fix.Course, 0.0, FullCircleDegrees))
        return std::nullopt;
    return fix;
}
