#include "core/nmea.h"

#include "core/basis.h"
#include "core/nmea_fields.h"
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

std::optional<TVerifiedSentence> SentenceAtEnd(QStringView line)
{
    // Most lines (an open one above all) fail the quick test of the end.
    if (line.size() < 3 || line[line.size() - 3] != QLatin1Char('*')) return std::nullopt;
    const qsizetype star = line.indexOf(QLatin1Char('*'));
    if (line.size() - 1 - star != 2) return std::nullopt;
    const qsizetype dollar = line.lastIndexOf(QLatin1Char('$'), star);
    if (dollar < 0) return std::nullopt;
    return TVerifiedSentence{line.sliced(dollar), star - dollar};
}

bool HasAddress(const TVerifiedSentence& sentence, QStringView type, std::span<const char* const> talkers)
{
    const QStringView text = sentence.Text;
    if (text.size() < 7 || text.sliced(3, 3) != type || text[6] != QLatin1Char(',')) return false;
    const QStringView talker = text.sliced(1, 2);
    return std::any_of(talkers.begin(), talkers.end(), [&](const char* known) { return talker == QLatin1String(known); });
}

bool ChecksumMatches(const TVerifiedSentence& sentence) { return NmeaChecksumMatches(sentence.Body(), sentence.Digits()); }

std::optional<TVerifiedSentence> VerifiedSentence(QStringView line, QStringView type,
                                                  std::span<const char* const> talkers)
{
    const std::optional<TVerifiedSentence> sentence = SentenceAtEnd(line);
    if (!sentence || !HasAddress(*sentence, type, talkers) || !ChecksumMatches(*sentence)) return std::nullopt;
    return sentence;
}

TNmeaFields::TNmeaFields(QStringView text)
{
    for (qsizetype comma = text.indexOf(u','); comma >= 0; comma = text.indexOf(u',')) {
        Parts.append(text.first(comma));
        text = text.sliced(comma + 1);
    }
    Parts.append(text);
}

QStringView TNmeaFields::View(int number) const
{
    if (number > Parts.size()) return number == Parts.size() + 1 ? QStringView(u" ") : QStringView();
    return WithoutSpaces(Parts[number - 1]);
}

bool NumberWithin(QStringView text, double low, double high)
{
    if (text.isEmpty()) return true;
    if (!IsRealText(text)) return false;
    const double v = TextToReal(text);
    return v >= low && v <= high;
}

std::optional<double> NumberGiven(QStringView text)
{
    if (text.isEmpty()) return std::nullopt;
    return TextToReal(text);
}

// hhmmss or hhmmss.ss; not valid when the field is empty or not a time.
namespace {

// The number of two decimal digits from the given place; -1 when they are not digits.
int TwoDigits(QStringView text, qsizetype at)
{
    const QChar high = text[at], low = text[at + 1];
    if (!high.isDigit() || !low.isDigit() || high.unicode() > '9' || low.unicode() > '9') return -1;
    return (high.unicode() - '0') * 10 + (low.unicode() - '0');
}

} // namespace

// Read by hand: a receiver sends these every second, and format strings cost far more.
QTime NmeaTime(QStringView field)
{
    if (field.size() < 6) return {};
    const int h = TwoDigits(field, 0), m = TwoDigits(field, 2), s = TwoDigits(field, 4);
    if (!QTime::isValid(h, m, s)) return {};
    const QTime whole(h, m, s);
    if (field.size() == 6) return whole;
    if (field[6] != QLatin1Char('.') || !IsRealText(field.sliced(6))) return {};
    return whole.addMSecs(qRound(TextToReal(field.sliced(6)) * 1000.0) % 1000);
}

QDate NmeaDate(QStringView ddmmyy)
{
    if (ddmmyy.size() != 6) return {};
    const int d = TwoDigits(ddmmyy, 0), m = TwoDigits(ddmmyy, 2), y = TwoDigits(ddmmyy, 4);
    if (y < 0) return {};
    const int year = y >= 80 ? 1900 + y : 2000 + y;
    return QDate::isValid(year, m, d) ? QDate(year, m, d) : QDate();
}

namespace {

constexpr int ModeField = 13;

QDateTime UtcOf(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

// NMEA 2.3 ends the sentence with the mode field, so field 13 holds the mode and
// the checksum as received; NMEA 4.1 puts the navigational status between them,
// and the mode is shown with the checksum all the same.
QString ModeWithChecksum(const TNmeaFields& field, const TVerifiedSentence& sentence)
{
    if (field.Count() <= ModeField) return field[ModeField];
    return field.View(ModeField) % QLatin1Char('*') % sentence.Text.sliced(sentence.Star + 1);
}

} // namespace

// $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07
// $GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V*63
//  1      2     3 4        5 6         7 8     9     10     11    12 13 14
//  1  "$" talker "RMC": GP, GN, ...  8  speed over ground, knots
//  2  time of the fix, UTC          9  course over ground, degrees true
//  3  status: A valid, V void        10 date ddmmyy
//  4  latitude ddmm.mmmm             11 magnetic variation (unused)
//  5  N or S                         12 its direction, E or W (unused)
//  6  longitude dddmm.mmmm           13 mode indicator (NMEA 2.3 on)
//  7  E or W                         14 navigational status (NMEA 4.1 on; unused):
//                                       S safe, C caution, U unsafe, V not given
// "*" and the checksum follow the last field.
std::optional<TRmcFix> RmcOf(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Text);
    if (!NumberWithin(field.View(8), 0.0, HighestPlausibleKnots) || !NumberWithin(field.View(9), 0.0, FullCircleDegrees))
        return std::nullopt;
    return TRmcFix{field[3],
                   field[4],
                   field[5],
                   field[6],
                   field[7],
                   NumberGiven(field.View(8)),
                   NumberGiven(field.View(9)),
                   ModeWithChecksum(field, sentence),
                   std::nullopt,
                   UtcOf(NmeaDate(field.View(10)), NmeaTime(field.View(2)))};
}

std::optional<TRmcFix> DecodeRmc(QStringView line)
{
    const std::optional<QStringView> behindTags = BehindTagBlock(line);
    if (!behindTags) return std::nullopt;
    const std::optional<TVerifiedSentence> sentence = VerifiedSentence(*behindTags, u"RMC", RmcTalkers);
    return sentence ? RmcOf(*sentence) : std::nullopt;
}
