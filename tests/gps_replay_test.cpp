// Recorded logs of real receivers replayed through a pseudo-terminal, with CR LF
// line ends and in reads of varying size. The filtered log and the shown values are
// checked against what this test reads from the log by itself, for the receivers
// of every talker in the logs.
#include "support/gps_feed.h"

#include "sources/comport.h"
#include "ui/controls/memo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cstdio>

namespace {

struct Log {
    QStringList lines; // as on the wire, without line ends
};

Log ReadLog(const QString& path)
{
    Log log;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return log;
    for (QByteArray raw : f.readAll().split('\n')) {
        while (raw.endsWith('\r')) raw.chop(1);
        if (raw.isEmpty() || raw.startsWith('#')) continue;
        log.lines << QString::fromLatin1(raw);
    }
    return log;
}

// The talkers of satellite receivers and integrated navigation systems whose
// recommended-minimum sentences a display takes.
const QStringList Talkers{"GP", "GN", "GL", "GA", "GB", "BD", "GQ", "GI", "IN"};

// Empty (read as 0), or a number from low to high.
bool FieldWithin(const QString& field, double low, double high)
{
    if (field.trimmed().isEmpty()) return true;
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    return ok && v >= low && v <= high;
}

// The sentence of one of the types a line ends in, when a display must take it: "$", a
// known talker, the type and ",", the fields, "*" and the two hex digits of the XOR of
// what stands between "$" and "*"; speeds within 0 to 1000 knots and courses within 0
// to 360 degrees. Empty otherwise.
QString GoodSentence(const QString& line, const QStringList& types)
{
    const int star = line.indexOf(QLatin1Char('*'));
    if (star < 0 || star != line.size() - 3) return {};
    const int start = line.lastIndexOf(QLatin1Char('$'), star);
    const QString type = line.mid(start + 3, 3);
    if (start < 0 || !Talkers.contains(line.mid(start + 1, 2)) || !types.contains(type) || line.mid(start + 6, 1) != QLatin1String(","))
        return {};
    int sum = 0;
    for (int i = start + 1; i < star; ++i) sum ^= line[i].unicode();
    bool ok = false;
    if (line.mid(star + 1).toInt(&ok, 16) != sum || !ok) return {};
    const QString sentence = line.mid(start);
    const QStringList f = sentence.left(sentence.indexOf(QLatin1Char('*'))).split(QLatin1Char(','));
    if (type == QLatin1String("RMC") && (f.size() < 10 || !FieldWithin(f[7], 0, 1000) || !FieldWithin(f[8], 0, 360)))
        return {};
    if (type == QLatin1String("VTG") && (f.size() < 6 || !FieldWithin(f[5], 0, 1000) || !FieldWithin(f[1], 0, 360)))
        return {};
    return sentence;
}

QString GoodRmc(const QString& line) { return GoodSentence(line, {QStringLiteral("RMC")}); }

// Every sentence the fix is made of goes to the filtered log (the logs hold no heading).
const QStringList FixSentences{"RMC", "VTG", "GGA", "GNS", "GLL", "ZDA"};

QString WithoutBlanks(QString line)
{
    while (line.startsWith(QLatin1Char(' '))) line.remove(0, 1);
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    return line;
}

// What the log holds for a display: the lines it must take into its filtered log
// (each good sentence line, not when it repeats the line taken before it), and the
// last line with a valid RMC fix (-1 when there is none).
struct Reading {
    QStringList taken;
    int lastValid = -1;
};

Reading ReadIndependently(const Log& log)
{
    Reading r;
    for (int i = 0; i < log.lines.size(); ++i) {
        const QString line = WithoutBlanks(log.lines[i]);
        if (GoodSentence(line, FixSentences).isEmpty()) continue;
        const QString sentence = GoodRmc(line);
        if (!sentence.isEmpty() && sentence.split(QLatin1Char(','))[2].trimmed() == QLatin1String("A")) r.lastValid = i;
        if (r.taken.isEmpty() || r.taken.last() != line) r.taken << line;
    }
    return r;
}

// A decimal text printed with the given decimals: the value's 18 significant
// digits, cut and rounded half up.
QString Decimals(const QString& field, int decimals)
{
    const double v = field.trimmed().isEmpty() ? 0.0 : field.trimmed().toDouble();
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.17e", v); // d.ddddddddddddddddde±xx
    const QString text = QString::fromLatin1(digits);
    const int e = text.mid(text.indexOf(QLatin1Char('e')) + 1).toInt();
    QString mantissa = text.left(text.indexOf(QLatin1Char('e')));
    mantissa.remove(QLatin1Char('.'));
    // The number as integer digits scaled by 10^decimals, then the first dropped digit.
    const int keep = e + 1 + decimals; // digits of the mantissa that stay
    qint64 scaled = 0;
    for (int i = 0; i < keep; ++i) scaled = scaled * 10 + (i < mantissa.size() ? mantissa[i].digitValue() : 0);
    const int next = keep >= 0 && keep < mantissa.size() ? mantissa[keep].digitValue() : 0;
    if (keep < 0) scaled = 0;
    if (next >= 5) ++scaled;
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    QString out = QString::number(scaled / unit);
    if (decimals > 0) out += QLatin1Char('.') + QString::number(scaled % unit).rightJustified(decimals, QLatin1Char('0'));
    return out;
}

struct Expected {
    QString label1, label2, label3, latitude, longitude;
};

Expected ExpectedFrom(const QString& line)
{
    const QString sentence = GoodRmc(WithoutBlanks(line));
    const QStringList f = sentence.split(QLatin1Char(','));
    auto field = [&](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
    Expected x;
    const QString speed = Decimals(field(7), 1);
    x.label1 = speed + QStringLiteral(" Knots");
    x.label2 = (speed == QLatin1String("0.0") ? QStringLiteral("---") : Decimals(field(8), 0)) + QChar(0x00B0);
    // The mode with the checksum; in NMEA 4.1 the navigational status stands between them.
    x.label3 = f.size() > 13 ? field(12) + sentence.right(3) : f.size() > 12 ? field(12) : QStringLiteral(" ");
    const QString lat = field(3);
    x.latitude = lat.left(2) + QChar(0x00B0) + lat.mid(2) + QChar(31) + field(4);
    const QString lon = field(5);
    const QString degrees = lon.startsWith(QLatin1Char('0')) ? lon.mid(1, 2) : lon.left(3);
    x.longitude = degrees + QChar(0x00B0) + lon.mid(3) + QChar(31) + field(6);
    return x;
}

QByteArray Wire(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) bytes += l.toLatin1() + "\r\n";
    return bytes;
}

class ReplayTest : public GpsFeedTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReplayTest, FilteredLogAndLastValidFixAreTheLogs)
{
    const QString path = RecordedLogFolder() + QLatin1Char('/') + QString::fromLatin1(GetParam());
    const Log log = ReadLog(path);
    ASSERT_FALSE(log.lines.isEmpty()) << path.toStdString();
    // A longer log clears both logs on the way; the counts below would not hold.
    ASSERT_LT(log.lines.size(), LogLineLimit) << "replay a log this long in parts";
    const QList<int> sizes{1, 7, 64, 3, 97, 13, 250, 31, 2, 128, 45, 5};
    const Reading reading = ReadIndependently(log);

    if (reading.lastValid < 0) {
        // Nothing valid: the labels stay empty.
        SendInPieces(Wire(log.lines), sizes);
        EXPECT_EQ(Form->Controls().Memo2->Lines(), reading.taken);
        EXPECT_EQ(Form->Controls().BtnFullScreen->isEnabled(), !reading.taken.isEmpty());
        EXPECT_EQ(Form->Controls().Label1->text(), QString());
        EXPECT_EQ(Form->Controls().Label2->text(), QString());
        return;
    }

    // Up to the last valid fix: it is the newest sentence, so it is shown.
    SendInPieces(Wire(log.lines.mid(0, reading.lastValid + 1)), sizes);
    const Expected x = ExpectedFrom(log.lines[reading.lastValid]);
    EXPECT_EQ(Form->Controls().Label1->text(), x.label1);
    EXPECT_EQ(Form->Controls().Label2->text(), x.label2);
    EXPECT_EQ(Form->Controls().Label3->text(), x.label3);
    EXPECT_EQ(Form->Readings().Shown().value().Latitude, x.latitude);
    EXPECT_EQ(Form->Readings().Shown().value().Longitude, x.longitude);
    EXPECT_GE(Form->Readings().Maximum(), Form->Readings().Shown().value().Speed.value_or(0.0));
    EXPECT_TRUE(Form->Controls().BtnFullScreen->isEnabled());
    ASSERT_GT(Form->Controls().Memo2->LineCount(), 0);
    EXPECT_EQ(Form->Controls().Memo2->Line(Form->Controls().Memo2->LineCount() - 1), WithoutBlanks(log.lines[reading.lastValid]));

    // The rest holds no valid fix: void fixes and other sentences leave the labels.
    SendInPieces(Wire(log.lines.mid(reading.lastValid + 1)), sizes);
    EXPECT_EQ(Form->Controls().Label1->text(), x.label1);
    EXPECT_EQ(Form->Controls().Label2->text(), x.label2);
    EXPECT_EQ(Form->Controls().Label3->text(), x.label3);
    // Every line reached the raw log, and exactly the good sentences the filtered one.
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), log.lines.size());
    EXPECT_EQ(Form->Controls().Memo2->Lines(), reading.taken);
    EXPECT_EQ(Form->Controls().Memo2Lb->text(), QString::number(reading.taken.size()) + QStringLiteral(" filtered lines:"));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SharedLogs, ReplayTest,
                         ::testing::Values("bt451.log", "garmin15x.log", "garmin25lp.log", "haicom-305N.log",
                                           "humminbird-M37.log", "motorola-t805.log", "nmea-fuzzy-cases.log",
                                           "ublox-lea-4h.log"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string n;
                             for (const char* c = info.param; *c && *c != '.'; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(ReplayFolder, HoldsTheLogsTheTestsReplay)
{
    const QStringList logs = QDir(RecordedLogFolder()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    EXPECT_EQ(logs, (QStringList{QStringLiteral("bt451.log"), QStringLiteral("garmin15x.log"), QStringLiteral("garmin25lp.log"),
                                 QStringLiteral("haicom-305N.log"), QStringLiteral("humminbird-M37.log"),
                                 QStringLiteral("motorola-t805.log"), QStringLiteral("nmea-fuzzy-cases.log"),
                                 QStringLiteral("ublox-lea-4h.log")}));
}

TEST(ReplayRounding, WorkedExamples)
{
    struct Case {
        const char* text;
        int decimals;
        const char* expected;
    } cases[] = {{"0.25", 1, "0.3"}, {"0.15", 1, "0.1"}, {"239.5", 0, "240"}, {"238.5", 0, "239"},
                 {"359.7", 0, "360"}, {"0.04", 1, "0.0"}, {"3.252", 1, "3.3"}, {"", 1, "0.0"}, {"0.963", 1, "1.0"}};
    for (const Case& c : cases) EXPECT_EQ(Decimals(QString::fromLatin1(c.text), c.decimals), QString::fromLatin1(c.expected)) << c.text;
}

} // namespace
