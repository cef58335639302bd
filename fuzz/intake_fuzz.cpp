// The sentence intake without a window: received bytes into the sentence log, and
// the fixes it takes shown as the panel shows them (every valid fix counts for the
// maximum, the newest is shown, through ReadoutOf, KeptMaximum and PanelCaptions).
// A receiver may send anything (a wrong baud rate, another protocol, line noise,
// forged sentences); whatever came before, a good sentence that follows must be
// shown as it is, the values shown must stay sane, and both logs must stay within
// their bounds.
//
// Input: byte 0 shapes the repeats, byte 1 the reads, the rest are the received bytes.
//   byte 0, bits 0-2  7: the bytes arrive again and again until they have carried the
//             logs past the line bound or the character bound (more would repeat the
//             same work); 0 to 6: they arrive 1 + n / 2 times
//   byte 1    0: all in one read; k: in reads of k bytes (sentences cut anywhere),
//             larger where more than 64 reads would be needed
// The speed is shown in knots: the sentence target checks the readout in every unit.
#include "oracle.h"

#include "core/basis.h"
#include "core/readout.h"
#include "core/sentence_log.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Two fixes, 4.2 knots at course 123 and 5.5 knots at course 45, with their checksums.
const QByteArray GoodSentence = "$GPRMC,123519,A,5525.000,N,01040.000,E,4.2,123.0,230394,003.1,W,A*0D";
const QByteArray OtherSentence = "$GPRMC,123520,A,5525.010,N,01040.020,E,5.5,45.0,230394,003.1,W,A*33";

// No receiver on a boat reports more; a larger shown speed came from a forged field.
constexpr double SpeedBound = 100000.0;
constexpr qsizetype ReadsBound = 64;
// The logs' bounds: 16 lines and 1 KiB (the program's are 512 lines and 64 KiB), the
// same clearing reached with a few hundred bytes rather than 64 KiB.
constexpr TSentenceLog::Bounds FuzzBounds{.Lines = 16, .RawCharacters = 1024};
// Past both bounds of the logs by a little: more bytes only repeat the same work.
constexpr qsizetype CharactersPast = FuzzBounds.RawCharacters + 256;
constexpr qsizetype LinesPast = FuzzBounds.Lines + 8;

// What the panel shows: the newest valid fix's readout and the maximum.
struct PanelState {
    std::optional<TReadout> Shown; // none before the first valid fix
    double Maximum = 0.0;
    TPanelCaptions Captions;
};

struct Intake {
    TSentenceLog Log{FuzzBounds};
    TReadoutOptions Options;
    PanelState Panel;
};

// As the window does with the fixes of one read.
void ShowNewestFix(Intake& in, const QList<TRmcFix>& taken)
{
    PanelState& p = in.Panel;
    const std::optional<TNewestFix> newest = NewestFix(taken, in.Options.SpeedFactor, p.Maximum);
    if (!newest) return;
    p.Shown = newest->Shown;
    p.Maximum = KeptMaximum(newest->Maximum, p.Shown->Speed); // as the panel counts the one it shows
    p.Captions = PanelCaptions(*p.Shown, p.Maximum, in.Options);
}

void RequireLogsBounded(const TSentenceLog& log, const char* when)
{
    const QString at = QString::fromLatin1(when);
    Require(log.Raw.LineCount() < FuzzBounds.Lines, [&] { return QStringLiteral("raw log over its line limit ") + at; });
    Require(log.Filtered.LineCount() < FuzzBounds.Lines, [&] { return QStringLiteral("sentence log over its line limit ") + at; });
    Require(log.Raw.Length() <= FuzzBounds.RawCharacters, [&] { return QStringLiteral("raw log over its size limit ") + at; });
}

// Whatever was taken, the shown speed is a number with one decimal within reason or
// "---" (not received), the course whole degrees from 0 to 360, or "---", and the
// maximum at least the speed.
void RequireSaneValues(const PanelState& p)
{
    static const QRegularExpression speedForm(QStringLiteral("^-?[0-9]+\\.[0-9]$"));
    if (!p.Shown) return;
    const std::optional<double> speed = p.Shown->Speed;
    const std::optional<int> course = p.Shown->Course;
    // A speed not received is shown as not known, with no course, never as 0.0.
    if (!speed) {
        Require(!course, [&] { return QStringLiteral("course %1 with a speed not known").arg(CourseText(course)); });
        return;
    }
    const QString speedText = SpeedText(speed);
    Require(speedForm.match(speedText).hasMatch(), [&] { return QStringLiteral("speed shown as \"%1\"").arg(speedText); });
    Require(std::isfinite(*speed) && *speed >= 0 && *speed <= SpeedBound && *speed == TextToReal(speedText),
            [&] { return QStringLiteral("speed %1 taken").arg(speedText); });
    Require(p.Maximum >= *speed, [&] { return QStringLiteral("maximum %1 below the speed").arg(p.Maximum); });
    if (!course) return;
    Require(*course >= 0 && *course <= 360, [&] { return QStringLiteral("course %1 taken").arg(*course); });
}

void RequireShown(const Intake& in, const char* speed, const char* course, const char* after)
{
    const QString wantedSpeed = QString::fromLatin1(speed) + QLatin1Char(' ') + in.Options.SpeedUnit;
    const QString wantedCourse = QString::fromLatin1(course) + QChar(0x00B0);
    const TPanelCaptions& c = in.Panel.Captions;
    Require(c.Speed == wantedSpeed && c.Course == wantedCourse, [&] {
        return QStringLiteral("after %1 the panel shows \"%2\" and \"%3\", not \"%4\" and \"%5\"")
            .arg(QString::fromLatin1(after), c.Speed, c.Course, wantedSpeed, wantedCourse);
    });
}

void Deliver(Intake& in, QByteArrayView bytes, qsizetype piece)
{
    if (piece <= 0) piece = bytes.size();
    piece = qMax(piece, bytes.size() / ReadsBound + 1);
    for (qsizetype at = 0; at < bytes.size(); at += piece) ShowNewestFix(in, in.Log.Feed(bytes.sliced(at, qMin(piece, bytes.size() - at))));
}

// The body repeated, until the repeats have carried the logs past a bound.
QByteArray Repeated(const QByteArray& body, int repeats)
{
    const qsizetype breaks = qMax<qsizetype>(body.count('\n') + body.count('\r'), 1);
    const qsizetype byLines = (LinesPast + breaks - 1) / breaks;
    const qsizetype byCharacters = CharactersPast / qMax<qsizetype>(body.size(), 1) + 1;
    const qsizetype n = qMin<qsizetype>(repeats, qMin(byLines, byCharacters));
    return body.repeated(n);
}

// One in eight inputs is repeated until the logs pass a bound; the others one to four
// times.
int RepeatsOf(std::uint8_t shape)
{
    const int n = shape & 7;
    return n == 7 ? std::numeric_limits<int>::max() : 1 + n / 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
    Intake in;
    in.Options = {1.0, QStringLiteral("Knots"), QStringLiteral("max")};

    Deliver(in, Repeated(body, RepeatsOf(data[0])), data[1]);
    RequireLogsBounded(in.Log, "the received bytes");
    RequireSaneValues(in.Panel);

    // A good sentence on a line of its own is shown, also when it repeats the last one taken.
    Deliver(in, QByteArray("\r\n" + GoodSentence + "\r\n"), 0);
    RequireLogsBounded(in.Log, "a good sentence");
    RequireShown(in, "4.2", "123", "a good sentence");

    // Text in front of "$GPRMC" belongs to no field.
    Deliver(in, QByteArray(LeadingText(body) + OtherSentence + "\r\n"), 0);
    RequireLogsBounded(in.Log, "a sentence behind other text");
    RequireShown(in, "5.5", "45", "a sentence behind other text");
    return 0;
}
