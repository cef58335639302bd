#include "core/nmea.h"

#include "core/basis.h"
#include "core/tag_block.h"

#include <QStringBuilder>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

namespace {

unsigned char ByteOf(char c) { return static_cast<unsigned char>(c); }
unsigned char ByteOf(QChar c) { return c.unicode() > 0xFF ? '?' : static_cast<unsigned char>(c.unicode()); }
QChar CharOf(char c) { return QLatin1Char(c); }
QChar CharOf(QChar c) { return c; }

// One rule for received bytes and for text made of them.
template <typename View> int ChecksumOfChars(View body)
{
    unsigned char sum = 0;
    for (const auto c : body) sum ^= ByteOf(c);
    return sum;
}

template <typename View> bool ChecksumMatchesChars(View body, View digits)
{
    if (digits.size() != 2) return false;
    const int high = HexValue(CharOf(digits[0])), low = HexValue(CharOf(digits[1]));
    return high >= 0 && low >= 0 && high * 16 + low == ChecksumOfChars(body);
}

} // namespace

int NmeaChecksumOf(QByteArrayView body) { return ChecksumOfChars(body); }
int NmeaChecksumOf(QStringView body) { return ChecksumOfChars(body); }
bool NmeaChecksumMatches(QByteArrayView body, QByteArrayView digits) { return ChecksumMatchesChars(body, digits); }
bool NmeaChecksumMatches(QStringView body, QStringView digits) { return ChecksumMatchesChars(body, digits); }

QByteArray NmeaChecksum(QByteArrayView body)
{
    return QByteArray::number(NmeaChecksumOf(body), 16).toUpper().rightJustified(2, '0');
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
    // Most lines (an open one above all) fail the quick test of the end.
    if (line.size() < 3 || line[line.size() - 3] != QLatin1Char('*')) return std::nullopt;
    const qsizetype star = line.indexOf(QLatin1Char('*'));
    if (line.size() - 1 - star != 2) return std::nullopt;
    const qsizetype dollar = line.lastIndexOf(QLatin1Char('$'), star);
    if (dollar < 0 || !IsRmcAddress(line.sliced(dollar))) return std::nullopt;
    if (!NmeaChecksumMatches(line.sliced(dollar + 1, star - dollar - 1), line.sliced(star + 1)))
        return std::nullopt;
    return Sentence{line.sliced(dollar), star - dollar};
}

// The fields of a sentence, counted from 1 as an NMEA field list counts them, blanks
// at both ends removed. As the helper unit's split leaves it, the place just behind
// the last field holds one blank, so a missing mode field reads " ".
class Fields {
public:
    explicit Fields(QStringView sentence)
    {
        for (qsizetype comma = sentence.indexOf(u','); comma >= 0; comma = sentence.indexOf(u',')) {
            Parts.append(sentence.first(comma));
            sentence = sentence.sliced(comma + 1);
        }
        Parts.append(sentence);
    }
    int Count() const { return static_cast<int>(Parts.size()); }
    QString operator[](int number) const { return View(number).toString(); }
    QStringView View(int number) const
    {
        if (number > Parts.size()) return number == Parts.size() + 1 ? QStringView(u" ") : QStringView();
        return WithoutSpaces(Parts[number - 1]);
    }

private:
    QVarLengthArray<QStringView, 24> Parts; // an RMC sentence has 13 or 14

};

// The 8-bit checksum lets some damaged lines through; a speed or course that no
// vessel shows marks such a line. The speed bound is in knots, as received.
constexpr double HighestPlausibleKnots = 1000.0;
constexpr double FullCircleDegrees = 360.0;
constexpr int ModeField = 13;

// An empty field is a value not given, which is plausible.
bool NumberWithin(QStringView text, double low, double high)
{
    if (text.isEmpty()) return true;
    if (!IsRealText(text)) return false;
    const double v = TextToReal(text);
    return v >= low && v <= high;
}

// The value of a plausible field; none for an empty one.
std::optional<double> NumberGiven(QStringView text)
{
    if (text.isEmpty()) return std::nullopt;
    return TextToReal(text);
}

// NMEA 2.3 ends the sentence with the mode field, so field 13 holds the mode and
// the checksum as received; NMEA 4.1 puts the navigational status between them,
// and the mode is shown with the checksum all the same.
QString ModeWithChecksum(const Fields& field, const Sentence& sentence)
{
    if (field.Count() <= ModeField) return field[ModeField];
    return field.View(ModeField) % QLatin1Char('*') % sentence.Text.sliced(sentence.Star + 1);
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
    if (!NumberWithin(field.View(8), 0.0, HighestPlausibleKnots) || !NumberWithin(field.View(9), 0.0, FullCircleDegrees))
        return std::nullopt;
    return TRmcFix{field[3],           field[4],           field[5], field[6], field[7],
                   NumberGiven(field.View(8)), NumberGiven(field.View(9)), ModeWithChecksum(field, *sentence)};
}
