// Sentence intake: the received characters go to the raw log; the newest complete
// $GPRMC line is taken once, and a valid fix becomes the shown speed, course and
// position, on the panel or on the instrument.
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

// A trimmed line holds an acceptable sentence when "$GPRMC" occurs, its first
// "*" stands behind it, exactly two characters follow that "*", and they are the
// checksum of the characters between "$" and "*".
bool Acceptable(const QString& line)
{
    const qsizetype a = line.indexOf(SentenceStart);
    if (a < 0) return false;
    const qsizetype b = line.indexOf(QLatin1Char('*'));
    if (b <= a) return false;
    if (line.size() - 1 - b != 2) return false;
    return ChecksumMatches(line, a, b);
}

// The degree sign goes after the given number of characters (at the end of a shorter text).
QString WithDegreeSign(QString t, int after)
{
    t.insert(qMin<qsizetype>(after, t.size()), QChar(0x00B0));
    return t;
}

QString Field(int number) { return FieldTable.Slots[number]; }

// A label grows with its caption, so "12.3 Knots" is not cut off.
void SetLabel(QLabel* label, const QString& caption)
{
    label->setText(caption);
    label->adjustSize();
}

} // namespace

void TForm1::ComPortRxChar(QObject*)
{
    // 1.-3. Every waiting byte, one character each, goes to the end of the raw log.
    const QString received = ComPort->ReadAnsiString();
    ComPort->WaitForReadCompletion();
    Memo1->InsertText(received);

    // 4.-5. The newest acceptable line, searched from the bottom.
    QString line;
    bool found = false;
    for (int i = Memo1->LineCount() - 1; i >= 0 && !found; --i) {
        line = Memo1->Line(i);
        TrimSpaces(line);
        found = Acceptable(line);
    }

    // 6.-7. A line equal to the last one taken is not taken again.
    const int filtered = Memo2->LineCount();
    const QString last = filtered > 0 ? Memo2->Line(filtered - 1) : QString();
    if (found && line != last) {
        Memo2->AppendLine(line);
        // 8.
        if (!BtnFullScreen->isEnabled()) {
            BtnFullScreen->setEnabled(true);
            BtnTest360->setEnabled(true);
            GPSImg->show();
        }
        // 9.-10. Only a valid fix goes on.
        SplitFields(line, QStringLiteral(","));
        STATUSstr = Field(StatusField);
        if (STATUSstr == QLatin1String("A")) {
            // 11.
            SOGstr = Field(SOGField);
            if (SOGstr.isEmpty()) SOGstr = QStringLiteral("0");
            COGstr = Field(COGField);
            if (COGstr.isEmpty()) COGstr = QStringLiteral("0");
            CHECKSUMstr = Field(ChecksumField);
            // 12. ddmm.mmmm: the degrees are the first two characters.
            LATITUDEstr = WithDegreeSign(Field(LatitudeField), 2) + QChar(31) + Field(LatitudeField + 1);
            // 13. dddmm.mmmm: three degree digits from 100 degrees up, else the leading 0 goes.
            {
                QString t = Field(LongitudeField);
                const qsizetype point = t.indexOf(QLatin1Char('.'));
                const qsizetype whole = point < 0 ? t.size() : point;
                if (whole == 5 && !t.startsWith(QLatin1Char('0'))) {
                    t = WithDegreeSign(t, 3);
                } else {
                    if (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
                    t = WithDegreeSign(t, 2);
                }
                LONGITUDEstr = t + QChar(31) + Field(LongitudeField + 1);
            }
            // 14. The speed in the chosen unit, one decimal; SOGreal is the shown value.
            SOGstr = RealToText(1, static_cast<double>(static_cast<long double>(TextToReal(SOGstr)) * SpeedUnitFactorReal));
            SOGreal = TextToReal(SOGstr);
            // 15.-16. Whole degrees; no course while the shown speed is 0.0.
            COGstr = RealToText(0, TextToReal(COGstr));
            if (SOGreal <= 0) COGstr = QStringLiteral("---");

            if (!InstrumentScreen) {
                // 17. Control panel.
                if (CBRandom->isChecked()) {
                    const QString whole = IntToText(RandomBetween(0, 9));
                    SOGstr = whole + QLatin1Char('.') + IntToText(RandomBetween(0, 9));
                    COGstr = IntToText(RandomBetween(0, 360));
                }
                if (TextToReal(SOGstr) >= MaxSpeed) MaxSpeed = TextToReal(SOGstr);
                SetLabel(Label1, SOGstr + QLatin1Char(' ') + SpeedUnitStr);
                SetLabel(Label2, COGstr + QChar(0x00B0));
                SetLabel(Label3, CHECKSUMstr);
                SetLabel(Label11, RealToText(1, MaxSpeed) + QLatin1Char(' ') + LangMaxStr);
            } else {
                // 18. Instrument: every accepted valid fix draws a whole frame and
                // advances the clock and the ship's bell.
                TimeStr = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
                if (CBRandom->isChecked()) {
                    const int g = RoundHalfEven(static_cast<long double>(TopSpeedLimit) * 0.9L);
                    const int whole = RandomBetween(0, g);
                    const int tenths = RandomBetween(0, 9);
                    SOGstr = RealToText(1, whole + tenths / 10.0);
                    COGstr = IntToText(RandomBetween(0, 360));
                    if constexpr (ScreenshotMode) {
                        SOGreal = 4.2;
                        SOGstr = RealToText(1, 4.2);
                        COGstr = QStringLiteral("240");
                        MaxSpeed = 5.8;
                        LATITUDEstr = QStringLiteral("55\u00B025.00000") + QChar(31) + QLatin1Char('N');
                        LONGITUDEstr = QStringLiteral("10\u00B040.00000") + QChar(31) + QLatin1Char('E');
                        TimeStr = QStringLiteral("16:35:00");
                    }
                }
                if (TextToReal(SOGstr) >= MaxSpeed) MaxSpeed = TextToReal(SOGstr);
                if constexpr (RandomColorMode) RandomizeColors();
                DrawInstrument(SOGstr, COGstr, LATITUDEstr, LONGITUDEstr, TimeStr);
                CheckShipBell(TimeStr);
                if constexpr (ScreenshotMode) SaveScreenshot();
            }
        }
    }

    // 19. Both logs are bounded, in lines and in characters of the raw log.
    if (Memo1->LineCount() >= LogLineLimit || Memo2->LineCount() >= LogLineLimit ||
        Memo1->TextLength() > RawLogCharacterLimit) {
        Memo1->Clear();
        Memo2->Clear();
    }
    // 20.
    PBar1->setValue(Memo1->LineCount());
    Memo1Lb->setText(IntToText(Memo1->LineCount()) + QLatin1Char(' ') + LangLinesStr);
    Memo2Lb->setText(IntToText(Memo2->LineCount()) + QStringLiteral(" $GPRMC ") + LangFilteredLinesStr);
}

void TForm1::BtnResetMaxSpeedClick(QObject*)
{
    MaxSpeed = 0.0;
    SetLabel(Label11, RealToText(1, 0.0) + QLatin1Char(' ') + LangMaxStr);
}
