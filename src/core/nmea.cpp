#include "core/nmea.h"

#include "basis/demo_basis.h"
#include "core/tag_block.h"

#include <QList>

#include <algorithm>
#include <iterator>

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

// Whether the sentence opens with the address of an RMC sentence of a known talker
// ("$GNRMC,"): a longer address such as "$GPRMCX" names another sentence.
bool IsRmcAddress(QStringView sentence)
{
    if (sentence.size() < 7 || sentence.sliced(3, 4) != QLatin1String("RMC,")) return false;
    const QStringView talker = sentence.sliced(1, 2);
    return std::any_of(std::begin(RmcTalkers), std::end(RmcTalkers),
                       [&](const char* known) { return talker == QLatin1String(known); });
}

// The RMC sentence that the checksum behind the line's first "*" covers: it begins at
// the last "$" before that "*" ("$" opens every sentence and occurs nowhere inside
// one), and Star is where its "*" stands in it.
struct Sentence {
    QStringView Text;
    qsizetype Star = -1;
};

// Nothing when exactly two characters do not follow the "*", when the sentence is
// not an RMC sentence of a known talker, or when the checksum does not match (hex
// digits in either case).
std::optional<Sentence> VerifiedSentence(QStringView line)
{
    const qsizetype star = line.indexOf(QLatin1Char('*'));
    if (star < 0 || line.size() - 1 - star != 2) return std::nullopt;
    const qsizetype dollar = line.lastIndexOf(QLatin1Char('$'), star);
    if (dollar < 0 || !IsRmcAddress(line.sliced(dollar))) return std::nullopt;
    const QByteArray body = line.sliced(dollar + 1, star - dollar - 1).toLatin1();
    if (line.sliced(star + 1).toString().toUpper() != QLatin1String(NmeaChecksum(body))) return std::nullopt;
    return Sentence{line.sliced(dollar), star - dollar};
}

// The fields of a sentence, counted from 1 as an NMEA field list counts them, blanks
// at both ends removed. As the helper unit's split leaves it, the place just behind
// the last field holds one blank, so a missing mode field reads " ".
class Fields {
public:
    explicit Fields(QStringView sentence) : Parts(sentence.split(QLatin1Char(','))) {}
    int Count() const { return static_cast<int>(Parts.size()); }
    QString operator[](int number) const
    {
        if (number > Parts.size()) return number == Parts.size() + 1 ? QStringLiteral(" ") : QString();
        QString t = Parts[number - 1].toString();
        TrimSpaces(t);
        return t;
    }

private:
    QList<QStringView> Parts;
};

// The 8-bit checksum lets some damaged lines through; a speed or course that no
// vessel shows marks such a line. The speed bound is in knots, as received.
constexpr double HighestPlausibleKnots = 1000.0;
constexpr double FullCircleDegrees = 360.0;
constexpr int ModeField = 13;

// An empty field is a value not given, which is plausible.
bool NumberWithin(const QString& text, double low, double high)
{
    if (text.isEmpty()) return true;
    if (!IsRealText(text)) return false;
    const double v = TextToReal(text);
    return v >= low && v <= high;
}

// NMEA 2.3 ends the sentence with the mode field, so field 13 holds the mode and
// the checksum as received; NMEA 4.1 puts the navigational status between them,
// and the mode is shown with the checksum all the same.
QString ModeWithChecksum(const Fields& field, const Sentence& sentence)
{
    if (field.Count() <= ModeField) return field[ModeField];
    return field[ModeField] + QLatin1Char('*') + sentence.Text.sliced(sentence.Star + 1).toString();
}

} // namespace

// $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07
// $GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V*63
//  1      2     3 4        5 6         7 8     9     10     11    12 13 14
//  1  "$" talker "RMC": GP, GN, ...  8  speed over ground, knots
//  2  time of the fix, UTC (unused)  9  course over ground, degrees true
//  3  status: A valid, V void        10 date ddmmyy (unused)
//  4  latitude ddmm.mmmm             11 magnetic variation (unused)
//  5  N or S                         12 its direction, E or W (unused)
//  6  longitude dddmm.mmmm           13 mode indicator (NMEA 2.3 on)
//  7  E or W                         14 navigational status (NMEA 4.1 on; unused):
//                                       S safe, C caution, U unsafe, V not given
// "*" and the checksum follow the last field.
std::optional<TRmcFix> DecodeRmc(QStringView line)
{
    const std::optional<QStringView> behindTags = BehindTagBlock(line);
    if (!behindTags) return std::nullopt;
    const std::optional<Sentence> sentence = VerifiedSentence(*behindTags);
    if (!sentence) return std::nullopt;
    const Fields field(sentence->Text);
    TRmcFix fix{field[3], field[4], field[5], field[6], field[7], field[8], field[9],
                ModeWithChecksum(field, *sentence)};
    if (!NumberWithin(fix.Speed, 0.0, HighestPlausibleKnots) || !NumberWithin(fix.Course, 0.0, FullCircleDegrees))
        return std::nullopt;
    return fix;
}
