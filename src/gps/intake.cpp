// Sentence intake: the received characters go to the raw log; each acceptable
// $GPRMC line that a read completes is taken once into the filtered log, every
// valid fix counts for the maximum speed, and the newest becomes the shown speed,
// course and position, on the panel or on the instrument.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/comport.h"
#include "platform/memo.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>

namespace {

const QString SentenceStart = QStringLiteral("$GPRMC");

// A raw log that grows past this many characters without reaching the line
// limit (a stream without line breaks: wrong baud rate, a binary protocol) is
// cleared as well, so memory and the search for sentences stay bounded.
constexpr int RawLogCharacterLimit = 64 * 1024;

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The XOR of the characters between the "$" at dollar and the "*" at star
// (0-based) must equal the two hex digits behind the "*".
bool ChecksumMatches(const QString& line, qsizetype dollar, qsizetype star)
{
    const int high = HexDigit(line[star + 1]);
    const int low = HexDigit(line[star + 2]);
    if (high < 0 || low < 0) return false;
    unsigned sum = 0;
    for (qsizetype i = dollar + 1; i < star; ++i) sum ^= line[i].unicode();
    return sum == static_cast<unsigned>(high * 16 + low);
}

// Where the sentence that the checksum behind the first "*" covers begins: the
// last "$" before that "*" ("$" opens every sentence and occurs nowhere inside
// one). -1 when exactly two characters do not follow the "*", when that sentence
// is not "$GPRMC", or when the checksum does not match.
qsizetype VerifiedSentenceStart(const QString& line)
{
    const qsizetype star = line.indexOf(QLatin1Char('*'));
    if (star < 0 || line.size() - 1 - star != 2) return -1;
    const qsizetype dollar = line.lastIndexOf(QLatin1Char('$'), star);
    if (dollar < 0 || !QStringView(line).sliced(dollar).startsWith(SentenceStart)) return -1;
    return ChecksumMatches(line, dollar, star) ? dollar : -1;
}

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

QString Field(int number) { return FieldTable.Slots[number]; }

// An empty speed or course field reads as 0.
QString FieldOrZero(int number)
{
    const QString t = Field(number);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// The fields of one $GPRMC sentence, as received. ok is false when the line
// holds no sentence that can be taken: no verified checksum, or a speed or
// course out of bounds.
struct RmcSentence {
    bool ok = false;
    QString status, latitude, northSouth, longitude, eastWest, speed, course, mode;
};

// Reads a trimmed line. The fields count from the "$" of the verified sentence,
// so text in front of it (a cut-off line whose line break was lost) shifts none.
RmcSentence ReadRmc(const QString& line)
{
    RmcSentence s;
    const qsizetype start = VerifiedSentenceStart(line);
    if (start < 0) return s;
    SplitFields(line.mid(start), QStringLiteral(","));
    s.status = Field(StatusField);
    s.latitude = Field(LatitudeField);
    s.northSouth = Field(LatitudeField + 1);
    s.longitude = Field(LongitudeField);
    s.eastWest = Field(LongitudeField + 1);
    s.speed = FieldOrZero(SOGField);
    s.course = FieldOrZero(COGField);
    s.mode = Field(ChecksumField);
    s.ok = NumberWithin(s.speed, 0.0, HighestPlausibleKnots) && NumberWithin(s.course, 0.0, FullCircleDegrees);
    return s;
}

// The degree sign goes after the given number of characters (at the end of a shorter text).
QString WithDegreeSign(QString t, int after)
{
    t.insert(qMin<qsizetype>(after, t.size()), QChar(0x00B0));
    return t;
}

// ddmm.mmmm: the degrees are the first two characters. The character 31 lets the
// stroke font set the hemisphere letter close to the number.
QString LatitudeText(const RmcSentence& s) { return WithDegreeSign(s.latitude, 2) + QChar(31) + s.northSouth; }

// dddmm.mmmm: three degree digits from 100 degrees up; below that the leading 0 goes.
QString LongitudeText(const RmcSentence& s)
{
    QString t = s.longitude;
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const qsizetype whole = point < 0 ? t.size() : point;
    if (whole == 5 && !t.startsWith(QLatin1Char('0'))) {
        t = WithDegreeSign(t, 3);
    } else {
        if (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
        t = WithDegreeSign(t, 2);
    }
    return t + QChar(31) + s.eastWest;
}

// What a valid fix shows: the speed in the chosen unit with one decimal, whole
// degrees of course (none while the shown speed is 0.0), the position.
struct ShownFix {
    QString speed, course, mode, latitude, longitude;
};

ShownFix ShownTexts(const RmcSentence& s, double unitFactor)
{
    ShownFix f;
    f.speed = RealToText(1, static_cast<double>(static_cast<long double>(TextToReal(s.speed)) * unitFactor));
    f.course = TextToReal(f.speed) > 0 ? RealToText(0, TextToReal(s.course)) : QStringLiteral("---");
    f.mode = s.mode;
    f.latitude = LatitudeText(s);
    f.longitude = LongitudeText(s);
    return f;
}

// A label grows with its caption, so "12.3 Knots" is not cut off.
void SetLabel(QLabel* label, const QString& caption)
{
    label->setText(caption);
    label->adjustSize();
}

// The maximum follows the shown (rounded) speed; an equal speed counts as well.
void CountForMaximum(TForm1& f, const QString& shownSpeed)
{
    if (TextToReal(shownSpeed) >= f.MaxSpeed) f.MaxSpeed = TextToReal(shownSpeed);
}

QString LastLine(const TMemo& memo)
{
    const int n = memo.LineCount();
    return n > 0 ? memo.Line(n - 1) : QString();
}

// The first sentence since a port was chosen offers the instrument and the 0-360 test.
void OfferInstrument(TForm1& f)
{
    if (f.BtnFullScreen->isEnabled()) return;
    f.BtnFullScreen->setEnabled(true);
    f.BtnTest360->setEnabled(true);
    f.GPSImg->show();
}

// Takes the acceptable sentences of the raw log's lines from index first on, oldest
// first: each goes to the filtered log once (not when it repeats the line before
// it there), and each valid fix among them is returned.
QList<ShownFix> TakeSentences(TForm1& f, int first)
{
    QList<ShownFix> fixes;
    for (int i = first; i < f.Memo1->LineCount(); ++i) {
        QString line = f.Memo1->Line(i);
        TrimSpaces(line);
        const RmcSentence s = ReadRmc(line);
        if (!s.ok || line == LastLine(*f.Memo2)) continue;
        f.Memo2->AppendLine(line);
        OfferInstrument(f);
        f.STATUSstr = s.status;
        if (s.status == QLatin1String("A")) fixes << ShownTexts(s, f.SpeedUnitFactorReal);
    }
    return fixes;
}

void Show(TForm1& f, const ShownFix& fix)
{
    f.SOGstr = fix.speed;
    f.COGstr = fix.course;
    f.CHECKSUMstr = fix.mode;
    f.LATITUDEstr = fix.latitude;
    f.LONGITUDEstr = fix.longitude;
    f.SOGreal = TextToReal(fix.speed);
}

void ShowOnPanel(TForm1& f)
{
    if (f.CBRandom->isChecked()) {
        f.SOGstr = IntToText(RandomBetween(0, 9)) + QLatin1Char('.') + IntToText(RandomBetween(0, 9));
        f.COGstr = IntToText(RandomBetween(0, 360));
    }
    CountForMaximum(f, f.SOGstr);
    SetLabel(f.Label1, f.SOGstr + QLatin1Char(' ') + f.SpeedUnitStr);
    SetLabel(f.Label2, f.COGstr + QChar(0x00B0));
    SetLabel(f.Label3, f.CHECKSUMstr);
    SetLabel(f.Label11, RealToText(1, f.MaxSpeed) + QLatin1Char(' ') + f.LangMaxStr);
}

// Random values on the instrument reach to 90 % of the top of the speed scale.
void RandomInstrumentValues(TForm1& f)
{
    const int highest = RoundHalfEven(static_cast<long double>(f.TopSpeedLimit) * 0.9L);
    const int whole = RandomBetween(0, highest);
    const int tenths = RandomBetween(0, 9);
    f.SOGstr = RealToText(1, whole + tenths / 10.0);
    f.COGstr = IntToText(RandomBetween(0, 360));
}

// The fixed picture of the documentation's screenshots.
void DemoValues(TForm1& f)
{
    f.SOGreal = 4.2;
    f.SOGstr = RealToText(1, 4.2);
    f.COGstr = QStringLiteral("240");
    f.MaxSpeed = 5.8;
    f.LATITUDEstr = QStringLiteral("55\u00B025.00000") + QChar(31) + QLatin1Char('N');
    f.LONGITUDEstr = QStringLiteral("10\u00B040.00000") + QChar(31) + QLatin1Char('E');
    f.TimeStr = QStringLiteral("16:35:00");
}

// One whole frame, also when nothing changed: the clock on the instrument and the
// ship's bell advance only through these frames.
void ShowOnInstrument(TForm1& f)
{
    f.TimeStr = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (f.CBRandom->isChecked()) {
        RandomInstrumentValues(f);
        if (ScreenshotMode) DemoValues(f);
    }
    CountForMaximum(f, f.SOGstr);
    if (RandomColorMode) f.RandomizeColors();
    f.DrawInstrument(f.SOGstr, f.COGstr, f.LATITUDEstr, f.LONGITUDEstr, f.TimeStr);
    f.CheckShipBell(f.TimeStr);
    if (ScreenshotMode) f.SaveScreenshot();
}

// Both logs are bounded, in lines and in characters of the raw log, which also
// bounds the work of reading them.
void BoundLogs(TForm1& f)
{
    if (f.Memo1->LineCount() >= LogLineLimit || f.Memo2->LineCount() >= LogLineLimit ||
        f.Memo1->TextLength() > RawLogCharacterLimit) {
        f.Memo1->Clear();
        f.Memo2->Clear();
    }
    f.PBar1->setValue(f.Memo1->LineCount());
    f.Memo1Lb->setText(IntToText(f.Memo1->LineCount()) + QLatin1Char(' ') + f.LangLinesStr);
    f.Memo2Lb->setText(IntToText(f.Memo2->LineCount()) + QStringLiteral(" $GPRMC ") + f.LangFilteredLinesStr);
}

} // namespace

void TForm1::ComPortRxChar(QObject*)
{
    // The read can complete the raw log's last line, so the search starts there;
    // the lines above it were read before. A sentence is taken as soon as its
    // checksum has arrived, before its line break.
    const int first = qMax(0, Memo1->LineCount() - 1);
    const QString received = ComPort->ReadAnsiString();
    ComPort->WaitForReadCompletion();
    Memo1->InsertText(received);

    // Every fix of the read counts for the maximum; the newest is shown, with one
    // frame on the instrument however many arrived together.
    const QList<ShownFix> fixes = TakeSentences(*this, first);
    if (!fixes.isEmpty()) {
        for (qsizetype i = 0; i + 1 < fixes.size(); ++i) CountForMaximum(*this, fixes[i].speed);
        Show(*this, fixes.last());
        if (InstrumentScreen)
            ShowOnInstrument(*this);
        else
            ShowOnPanel(*this);
    }
    BoundLogs(*this);
}

void TForm1::BtnResetMaxSpeedClick(QObject*)
{
    MaxSpeed = 0.0;
    SetLabel(Label11, RealToText(1, 0.0) + QLatin1Char(' ') + LangMaxStr);
}
