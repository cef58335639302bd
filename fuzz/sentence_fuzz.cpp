// The sentence log and the decoders on their own, without a window: the same kind
// of received bytes as the intake's, many times faster. Whatever was received, both
// logs stay within their bounds, every fix merged is plausible and reads out sanely
// in every speed unit, each fix comes with a sentence newly taken into the filtered
// log and every filtered line decodes, and a good RMC sentence that follows is taken
// whole. Each line of the bytes also goes straight to the decoders, which may give a
// fix or values only for a line that ends in a sentence of theirs with a matching
// checksum, and then plausible ones; the line's text as the fields of an RMC sentence
// with its right checksum decodes to exactly those fields, the mode shown with the
// checksum.
//
// The log keeps bounds of 16 lines and 512 characters (the program's are 512 lines
// and 64 KiB): the same clearing, reached by a few lines, so that inputs of at most
// 512 bytes (scripts/fuzz.sh) reach both bounds, mid-sentence as well.
//
// Input: byte 0, bits 0-2: k, the number of read sizes that follow (0: all in one read)
//        k bytes: read sizes of 1 to 256 bytes, used in turn (all scaled up alike
//                 where more than 64 reads would be needed)
//        the rest: the received bytes
#include "oracle.h"

#include "core/basis.h"
#include "core/nmea.h"
#include "core/options.h"
#include "core/readout.h"
#include "core/sentence_log.h"
#include "core/sentences.h"

#include <QList>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace {

// 4.2 knots at course 123, and 5.5 knots at course 45, with their checksums.
const QByteArray GoodSentence = "$GPRMC,123519,A,5525.000,N,01040.000,E,4.2,123.0,230394,003.1,W,A*0D";
const QByteArray OtherSentence = "$GPRMC,123520,A,5525.010,N,01040.020,E,5.5,45.0,230394,003.1,W,A*33";

// The talkers of satellite receivers and integrated navigation systems.
const char* const Talkers[] = {"GP", "GN", "GL", "GA", "GB", "BD", "GQ", "GI", "IN"};

constexpr TSentenceLog::Bounds FuzzBounds{.Lines = 16, .RawCharacters = 512};
constexpr double KnotsBound = 1000.0;
constexpr double CourseBound = 360.0;
// More reads than these per input only make the run slower.
constexpr qsizetype ReadsBound = 64;

struct Delivery {
    QList<qsizetype> ReadSizes; // empty: all in one read
    QByteArray Received;
};

Delivery DeliveryOf(const std::uint8_t* data, std::size_t size)
{
    Delivery d;
    const qsizetype sizes = data[0] & 7;
    qsizetype at = 1;
    for (; at < static_cast<qsizetype>(size) && d.ReadSizes.size() < sizes; ++at) d.ReadSizes << data[at] + 1;
    d.Received = QByteArray(reinterpret_cast<const char*>(data) + at, static_cast<qsizetype>(size) - at);
    return d;
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }
QString Shown(const QString& text) { return Hex(text.toLatin1()); }

bool SameFields(const TRmcFix& a, const TRmcFix& b)
{
    return a.Status == b.Status && a.Latitude == b.Latitude && a.NorthSouth == b.NorthSouth
           && a.Longitude == b.Longitude && a.EastWest == b.EastWest && a.Speed == b.Speed && a.Course == b.Course;
}

// One decimal, digits only: no sign, no exponent.
bool SpeedForm(const QString& t)
{
    const qsizetype n = t.size();
    if (n < 3 || t[n - 2] != QLatin1Char('.') || !t[n - 1].isDigit()) return false;
    return std::all_of(t.begin(), t.end() - 2, [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void RequireSaneReadout(const TRmcFix& fix)
{
    for (const SpeedUnit& unit : SpeedUnits) {
        const TReadout r = ReadoutOf(fix, unit.Factor);
        const auto of = [&] {
            return QStringLiteral(" of speed %1 course %2 at factor %3")
                .arg(fix.Speed.value_or(-1)).arg(fix.Course.value_or(-1)).arg(unit.Factor);
        };
        // Rounded to the shown decimal; a little more for the product's last bits.
        const double speed = fix.Speed.value_or(0.0) * unit.Factor;
        const QString shown = SpeedText(r.Speed);
        // A speed not received is shown as not known, never as 0.0.
        const bool shownAsReceived = !fix.Speed ? !r.Speed && shown == QLatin1String("---")
                                                : r.Speed && SpeedForm(shown) && TextToReal(shown) == *r.Speed;
        Require(shownAsReceived && std::fabs(r.Speed.value_or(0.0) - speed) <= 0.0500001,
                [&] { return QStringLiteral("shown speed \"%1\"").arg(shown) + of(); });
        if (r.Speed.value_or(0.0) == 0 || !fix.Course) {
            Require(!r.Course, [&] { return QStringLiteral("course \"%1\" at rest").arg(CourseText(r.Course)) + of(); });
        } else {
            Require(r.Course && *r.Course >= 0 && *r.Course <= CourseBound && std::fabs(*r.Course - *fix.Course) <= 0.5000001,
                    [&] { return QStringLiteral("shown course \"%1\"").arg(CourseText(r.Course)) + of(); });
        }
    }
}

void RequirePlausible(const TRmcFix& fix)
{
    const double speed = fix.Speed.value_or(0.0);
    const double course = fix.Course.value_or(0.0);
    Require(std::isfinite(speed) && speed >= 0 && speed <= KnotsBound, [&] { return QStringLiteral("speed %1 taken").arg(speed); });
    Require(std::isfinite(course) && course >= 0 && course <= CourseBound,
            [&] { return QStringLiteral("course %1 taken").arg(course); });
    const double heading = fix.Heading.value_or(0.0);
    Require(std::isfinite(heading) && heading >= 0 && heading < CourseBound,
            [&] { return QStringLiteral("heading %1 taken").arg(heading); });
    RequireSaneReadout(fix);
}

void RequireBounded(const TSentenceLog& log)
{
    Require(log.Raw.LineCount() < FuzzBounds.Lines,
            [&] { return QStringLiteral("raw log at %1 lines").arg(log.Raw.LineCount()); });
    Require(log.Filtered.LineCount() < FuzzBounds.Lines,
            [&] { return QStringLiteral("filtered log at %1 lines").arg(log.Filtered.LineCount()); });
    Require(log.Raw.Length() <= FuzzBounds.RawCharacters,
            [&] { return QStringLiteral("raw log at %1 characters").arg(log.Raw.Length()); });
}

// One read: the fixes it takes are plausible, each came with a line newly taken into
// the filtered log, and every new filtered line is a sentence the decoders take,
// unless the read filled a log and both were cleared.
void FeedChecked(TSentenceLog& log, QByteArrayView bytes)
{
    const quint64 generation = log.Filtered.Generation();
    const int before = log.Filtered.LineCount();
    const QList<TRmcFix> fixes = log.Feed(bytes);
    RequireBounded(log);
    for (const TRmcFix& fix : fixes) RequirePlausible(fix);
    if (log.Filtered.Generation() != generation) {
        Require(log.Filtered.LineCount() == 0 && log.Raw.Length() == 0, QStringLiteral("a log was cleared alone"));
        return;
    }
    Require(log.Filtered.LineCount() >= before + fixes.size(),
            [&] { return QStringLiteral("%1 fixes taken, the filtered log grew from %2 to %3 lines")
                .arg(fixes.size()).arg(before).arg(log.Filtered.LineCount()); });
    for (int i = before; i < log.Filtered.LineCount(); ++i) {
        const QString line = log.Filtered.Line(i);
        Require(DecodeSentence(line).has_value(),
                [&] { return QStringLiteral("the filtered line %1 is no sentence of the fix").arg(Shown(line)); });
    }
}

void FeedInReads(TSentenceLog& log, const Delivery& d)
{
    const QByteArrayView all(d.Received);
    if (d.ReadSizes.isEmpty()) {
        FeedChecked(log, all);
        return;
    }
    const qsizetype smallest = *std::min_element(d.ReadSizes.begin(), d.ReadSizes.end());
    const qsizetype scale = 1 + all.size() / (ReadsBound * smallest);
    qsizetype at = 0;
    for (qsizetype i = 0; at < all.size(); ++i) {
        const qsizetype piece = qMin(d.ReadSizes[i % d.ReadSizes.size()] * scale, all.size() - at);
        FeedChecked(log, all.sliced(at, piece));
        at += piece;
    }
}

// A good sentence on a line of its own is taken as soon as its checksum has arrived,
// unless it repeats the filtered log's last line; either way it is then the newest
// line, and its line break takes nothing more.
void RequireGoodSentenceTaken(TSentenceLog& log)
{
    static const QString good = QString::fromLatin1(GoodSentence);
    static const QString goodOnItsLine = QStringLiteral("\r\n") + good;
    static const TRmcFix wanted{"A", "5525.000", "N", "01040.000", "E", 4.2, 123.0, {}};
    const bool repeat = log.Filtered.Line(log.Filtered.LineCount() - 1) == good;
    const QList<TRmcFix> fixes = log.Feed(goodOnItsLine);
    RequireBounded(log);
    Require(repeat ? fixes.isEmpty() : fixes.size() == 1 && SameFields(fixes[0], wanted),
            [&] { return QStringLiteral("%1 fixes taken from a good sentence (a repeat: %2)").arg(fixes.size()).arg(repeat); });
    const QString newest = log.Filtered.Line(log.Filtered.LineCount() - 1);
    if (log.Filtered.LineCount() > 0)
        Require(newest == good, [&] { return QStringLiteral("the newest filtered line is %1").arg(Shown(newest)); });
    Require(log.Feed(u"\r\n").isEmpty(), QStringLiteral("a line break took a sentence again"));
}

void RequireSentenceBehindTextTaken(TSentenceLog& log, const QByteArray& body)
{
    static const TRmcFix wanted{"A", "5525.010", "N", "01040.020", "E", 5.5, 45.0, {}};
    const QList<TRmcFix> fixes = log.Feed(QByteArray(LeadingText(body) + OtherSentence + "\r\n"));
    RequireBounded(log);
    Require(fixes.size() == 1 && SameFields(fixes[0], wanted),
            [&] { return QStringLiteral("%1 fixes taken from a sentence behind text").arg(fixes.size()); });
}

// The checksum, as a receiver computes it.
int XorOf(QByteArrayView body)
{
    int sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return sum;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Whether the sentence opens with "$", a known talker and "RMC,".
bool RmcAddress(QByteArrayView sentence)
{
    if (sentence.size() < 7 || sentence[0] != '$' || sentence.sliced(3, 4) != "RMC,") return false;
    return std::any_of(std::begin(Talkers), std::end(Talkers), [&](const char* t) { return sentence.sliced(1, 2) == t; });
}

// A fix only from a line that ends in "*" and two hex digits that are the checksum
// of what stands between the last "$" before that "*" and it, and that is an RMC
// sentence of a known talker.
void RequireDecodedOnlyWhenSound(QByteArrayView line)
{
    const std::optional<TRmcFix> fix = DecodeRmc(QString::fromLatin1(line));
    if (!fix) return;
    const auto what = [&] { return QStringLiteral(" gave a fix: ") + Hex(line.toByteArray()); };
    const qsizetype star = line.size() - 3;
    Require(star >= 0 && line[star] == '*',
            [&] { return QStringLiteral("a line without a checksum at its end") + what(); });
    const qsizetype dollar = line.first(star).lastIndexOf('$');
    Require(dollar >= 0 && RmcAddress(line.sliced(dollar)),
            [&] { return QStringLiteral("a line without an RMC address") + what(); });
    const int high = HexDigit(line[star + 1]);
    const int low = HexDigit(line[star + 2]);
    const int sum = XorOf(line.sliced(dollar + 1, star - dollar - 1));
    Require(high >= 0 && low >= 0 && high * 16 + low == sum,
            [&] { return QStringLiteral("a line with a wrong checksum") + what(); });
    RequirePlausible(*fix);
}

// Values only from a line whose end is "*" with two hex digits; and plausible ones.
void RequireValuesOnlyWhenSound(QByteArrayView line)
{
    const std::optional<TSentenceValues> v = DecodeSentence(QString::fromLatin1(line));
    if (!v) return;
    const auto what = [&] { return QStringLiteral(" gave values: ") + Hex(line.toByteArray()); };
    const qsizetype star = line.size() - 3;
    Require(star >= 0 && line[star] == '*' && HexDigit(line[star + 1]) >= 0 && HexDigit(line[star + 2]) >= 0,
            [&] { return QStringLiteral("a line without a checksum at its end") + what(); });
    const qsizetype dollar = line.first(star).lastIndexOf('$');
    Require(dollar >= 0 && XorOf(line.sliced(dollar + 1, star - dollar - 1)) == HexDigit(line[star + 1]) * 16 + HexDigit(line[star + 2]),
            [&] { return QStringLiteral("a line with a wrong checksum") + what(); });
    const double speed = v->Speed.value_or(0.0), course = v->Course.value_or(0.0), heading = v->Heading.value_or(0.0);
    Require(std::isfinite(speed) && speed >= 0 && speed <= KnotsBound && std::isfinite(course) && course >= 0 &&
                course <= CourseBound && std::isfinite(heading) && heading >= 0 && heading < CourseBound,
            [&] { return QStringLiteral("implausible values") + what(); });
}

// Blanks at both ends removed (other white space stays, as the decoder leaves it).
QByteArrayView WithoutBlanks(QByteArrayView t)
{
    while (t.startsWith(' ')) t = t.sliced(1);
    while (t.endsWith(' ')) t.chop(1);
    return t;
}

// Digits with at most one point, or nothing (read as 0), blanks at both ends
// removed; the value when the text is such a number.
std::optional<double> PlainNumber(QByteArrayView t)
{
    t = WithoutBlanks(t);
    if (t.count('.') > 1 || t == ".") return std::nullopt;
    for (char c : t)
        if (c != '.' && (c < '0' || c > '9')) return std::nullopt;
    double v = 0.0;
    if (!t.isEmpty()) std::from_chars(t.begin(), t.end(), v);
    return v;
}

// The sentence's fields, split at ","; most lines have fewer than 32.
using FieldList = QVarLengthArray<QByteArrayView, 32>;

FieldList FieldsOf(QByteArrayView body)
{
    FieldList fields;
    for (qsizetype comma = body.indexOf(','); comma >= 0; comma = body.indexOf(',')) {
        fields.append(body.first(comma));
        body = body.sliced(comma + 1);
    }
    fields.append(body);
    return fields;
}

bool SameField(const QString& decoded, const FieldList& fields, int number)
{
    return decoded == QLatin1StringView(WithoutBlanks(fields[number - 1]));
}

// The mode field with the checksum behind it: field 13 as it stands before the "*",
// or, where the navigational status of NMEA 4.1 (or more) follows, field 13 alone.
// One blank when the sentence ends with field 12, nothing when before.
QString ModeOf(const FieldList& fields, QByteArrayView sum)
{
    if (fields.size() < 12) return {};
    if (fields.size() == 12) return QStringLiteral(" ");
    QByteArrayView field = fields[12];
    // As the last field, the checksum stands right behind it: only its leading blanks go.
    while (field.startsWith(' ')) field = field.sliced(1);
    if (fields.size() > 13) field = WithoutBlanks(field);
    return QLatin1StringView(field) + QLatin1Char('*') + QLatin1StringView(sum);
}

// Puts the two upper-case hex digits of a checksum at the sentence's end.
void PutSum(QByteArray& sentence, int sum)
{
    const char digits[] = "0123456789ABCDEF";
    sentence[sentence.size() - 2] = digits[(sum >> 4) & 15];
    sentence[sentence.size() - 1] = digits[sum & 15];
}

// The line's text (less "$", "*" and line breaks) as the fields behind the address of
// an RMC sentence (its talker chosen by the line's length), with its right checksum: a
// fix of exactly those fields, and surely one when the speed and course are plain
// numbers within their bounds. With a wrong checksum, none.
void RequireFieldsDecoded(QByteArrayView line)
{
    QByteArray sentence;
    sentence.reserve(line.size() + 12);
    sentence += '$';
    sentence += Talkers[static_cast<std::size_t>(line.size()) % std::size(Talkers)];
    sentence += "RMC,";
    for (char c : line)
        if (c != '$' && c != '*') sentence += c;
    const int checksum = XorOf(QByteArrayView(sentence).sliced(1));
    sentence += "*00";
    PutSum(sentence, checksum);
    const QByteArrayView body = QByteArrayView(sentence).sliced(1, sentence.size() - 4);
    const QByteArrayView sum = QByteArrayView(sentence).last(2);
    const std::optional<TRmcFix> fix = DecodeRmc(QString::fromLatin1(sentence));
    const auto what = [&] { return QStringLiteral(" from the fields ") + Hex(body.sliced(6).toByteArray()); };
    const FieldList fields = FieldsOf(body);
    // The course must not be the last field: the checksum would stand behind it.
    if (fields.size() >= 10 && fix) {
        Require(SameField(fix->Status, fields, 3) && SameField(fix->Latitude, fields, 4)
                    && SameField(fix->NorthSouth, fields, 5) && SameField(fix->Longitude, fields, 6)
                    && SameField(fix->EastWest, fields, 7),
                [&] { return QStringLiteral("another fix") + what(); });
        Require(fix->Mode == ModeOf(fields, sum),
                [&] { return QStringLiteral("mode \"%1\"").arg(fix->Mode) + what(); });
    }
    if (fields.size() >= 10) {
        const std::optional<double> speed = PlainNumber(fields[7]);
        const std::optional<double> course = PlainNumber(fields[8]);
        // An empty (or blank) field is a value not given; any other plain number is taken as it reads.
        const auto taken = [](const std::optional<double>& got, QByteArrayView field, double value) {
            return WithoutBlanks(field).isEmpty() ? !got : got == value;
        };
        if (speed && course && *speed <= KnotsBound && *course <= CourseBound)
            Require(fix && taken(fix->Speed, fields[7], *speed) && taken(fix->Course, fields[8], *course),
                    [&] { return QStringLiteral("no fix or another speed or course") + what(); });
    }
    PutSum(sentence, checksum ^ 1);
    RequireDecodedOnlyWhenSound(sentence);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const Delivery d = DeliveryOf(data, size);
    TSentenceLog log(FuzzBounds);
    FeedInReads(log, d);
    RequireGoodSentenceTaken(log);
    RequireSentenceBehindTextTaken(log, d.Received);

    // Each line once: the many empty lines of line-break runs would take most of the time.
    QSet<QByteArrayView> checked;
    QByteArrayView rest(d.Received);
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n') ++end;
        const QByteArrayView line = rest.first(end);
        rest = rest.sliced(qMin(end + 1, rest.size()));
        if (checked.contains(line)) continue;
        checked.insert(line);
        RequireDecodedOnlyWhenSound(line);
        RequireValuesOnlyWhenSound(line);
        RequireFieldsDecoded(line);
    }
    return 0;
}
