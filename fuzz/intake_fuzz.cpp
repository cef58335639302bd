// The byte stream into the sentence intake. A receiver may send anything (a wrong
// baud rate, another protocol, line noise, forged sentences); whatever came before,
// a good sentence that follows must be shown as it is, the values shown must stay
// sane, and both logs must stay within their bounds.
//
// Input: the first byte shapes the delivery, the rest are the received bytes.
//   bits 0-2  the bytes arrive 4^n times in a row (1 to 16384, at most 80 KiB in all),
//             so that the bounds of the logs are reached
//   bits 3-7  0: all in one read; k: in reads of k bytes (sentences cut anywhere),
//             larger where more than 64 reads would be needed
#include "fuzz_support.h"

#include "basis/demo_basis.h"
#include "platform/comport.h"
#include "platform/memo.h"

#include <QLabel>
#include <QRegularExpression>

#include <cmath>

namespace {

// Two fixes, 4.2 knots at course 123 and 5.5 knots at course 45, with their checksums.
const QByteArray GoodSentence = "$GPRMC,123519,A,5525.000,N,01040.000,E,4.2,123.0,230394,003.1,W,A*0D";
const QByteArray OtherSentence = "$GPRMC,123520,A,5525.010,N,01040.020,E,5.5,45.0,230394,003.1,W,A*33";

// The raw log is cleared when it grows past this many characters without line breaks.
constexpr int RawLogCharacterBound = 64 * 1024;
// No receiver on a boat reports more; a larger shown speed came from a forged field.
constexpr double SpeedBound = 100000.0;
// More bytes or reads than these per input only make the run slower.
constexpr qsizetype DeliveryBound = 80 * 1024;
constexpr qsizetype ReadsBound = 64;

void Deliver(TComPort& port, const QByteArray& bytes, qsizetype piece)
{
    if (piece <= 0) piece = bytes.size();
    piece = qMax(piece, bytes.size() / ReadsBound + 1);
    for (qsizetype at = 0; at < bytes.size(); at += piece) port.InjectReceived(bytes.mid(at, piece));
}

void RequireLogsBounded(TForm1& w, const char* when)
{
    const QString at = QString::fromLatin1(when);
    Require(w.Memo1->LineCount() < LogLineLimit, QStringLiteral("raw log over its line limit ") + at);
    Require(w.Memo2->LineCount() < LogLineLimit, QStringLiteral("sentence log over its line limit ") + at);
    Require(w.Memo1->TextLength() <= RawLogCharacterBound, QStringLiteral("raw log over its size limit ") + at);
}

// Whatever was taken, the shown speed is a number with one decimal within reason,
// and the course whole degrees from 0 to 360, or "---".
void RequireSaneValues(const TForm1& w)
{
    static const QRegularExpression speedForm(QStringLiteral("^-?[0-9]+\\.[0-9]$"));
    if (!w.SOGstr.isEmpty()) {
        Require(speedForm.match(w.SOGstr).hasMatch(), QStringLiteral("speed shown as \"%1\"").arg(w.SOGstr));
        Require(std::isfinite(w.SOGreal) && w.SOGreal >= 0 && w.SOGreal <= SpeedBound,
                QStringLiteral("speed %1 taken").arg(w.SOGstr));
    }
    if (!w.COGstr.isEmpty() && w.COGstr != QLatin1String("---")) {
        const int course = TextToInt(w.COGstr);
        Require(IsIntText(w.COGstr) && course >= 0 && course <= 360, QStringLiteral("course %1 taken").arg(w.COGstr));
    }
}

void RequireShown(const TForm1& w, const char* speed, const char* course, const char* after)
{
    const QString wantedSpeed = QString::fromLatin1(speed) + QLatin1Char(' ') + w.SpeedUnitStr;
    const QString wantedCourse = QString::fromLatin1(course) + QChar(0x00B0);
    Require(w.Label1->text() == wantedSpeed && w.Label2->text() == wantedCourse,
            QStringLiteral("after %1 the panel shows \"%2\" and \"%3\", not \"%4\" and \"%5\"")
                .arg(QString::fromLatin1(after), w.Label1->text(), w.Label2->text(), wantedSpeed, wantedCourse));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzing();
    TForm1& w = FuzzWindow();
    Require(w.SpeedUnitStr == QLatin1String("Knots"), QStringLiteral("the shipped settings give no knots"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    TForm1& w = FuzzWindow();
    TComPort& port = *w.ComPort;
    w.Memo1->Clear();
    w.Memo2->Clear();
    w.SOGstr.clear();
    w.COGstr.clear();
    w.SOGreal = 0;

    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const int repeats = 1 << (2 * (data[0] & 7));
    QByteArray received;
    for (int i = 0; i < repeats && received.size() + body.size() <= DeliveryBound; ++i) received += body;
    Deliver(port, received, data[0] >> 3);
    RequireLogsBounded(w, "the received bytes");
    RequireSaneValues(w);

    // A good sentence on a line of its own is shown, also when it repeats the last one taken.
    Deliver(port, "\r\n" + GoodSentence + "\r\n", 0);
    RequireLogsBounded(w, "a good sentence");
    RequireShown(w, "4.2", "123", "a good sentence");

    // Text in front of "$GPRMC" belongs to no field.
    Deliver(port, LeadingText(body) + OtherSentence + "\r\n", 0);
    RequireLogsBounded(w, "a sentence behind other text");
    RequireShown(w, "5.5", "45", "a sentence behind other text");

    RunPendingEvents();
    return 0;
}
