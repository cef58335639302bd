// The one fix merged from many sentences: tracks of raw lines with the time each was
// heard, and what the fix shows after them.
#include "core/fix_merge.h"

#include "core/readout.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Line(const QByteArray& body) { return QString::fromLatin1(NmeaSentence(body).trimmed()); }

TSentenceValues Values(const QString& line)
{
    const std::optional<TSentenceValues> v = DecodeSentence(line);
    EXPECT_TRUE(v) << qPrintable(line);
    return v.value_or(TSentenceValues{});
}

struct Heard {
    qint64 at;
    QString line;
};

TRmcFix MergedAfter(std::initializer_list<Heard> track, qint64 now, qint64 lifetime = 10000)
{
    TFixMerger merger;
    merger.SetLifetime(lifetime);
    for (const Heard& h : track) merger.Take(Values(h.line), h.at);
    return merger.Fix(now);
}

const QString Rmc = Line("GPRMC,120000,A,5525.000,N,01040.000,E,5.0,90.0,151226,,,A");
const QString Vtg = Line("GPVTG,92.0,T,,M,5.3,N,9.8,K,A");
const QString VtgNoFix = Line("GPVTG,,,,,,,,,N");
const QString Gga = Line("GPGGA,120000,5526.000,N,01041.000,E,1,08,1.0,0.0,M,,M,,");
const QString GgaNoFix = Line("GPGGA,120000,,,,,0,00,,,,,,,");
const QString Gll = Line("GPGLL,5527.000,N,01042.000,E,120000,A,A");
const QString Hdt = Line("HEHDT,101.5,T");
const QString Hdg = Line("HCHDG,80.0,,,2.0,E");

struct TrackCase {
    const char* legend;
    std::initializer_list<Heard> track;
    qint64 now;
    const char* status;
    std::optional<double> speed, course, heading;
    const char* latitude;
};

const TrackCase Tracks[] = {
    {"VTG and GGA alone make a fix as RMC does", {{0, Vtg}, {100, Gga}}, 200, "A", 5.3, 92.0, std::nullopt, "5526.000"},
    {"RMC is kept over VTG while it is fresh", {{0, Rmc}, {100, Vtg}}, 200, "A", 5.0, 90.0, std::nullopt, "5525.000"},
    {"RMC's position is kept over GGA and GLL", {{0, Rmc}, {100, Gga}, {200, Gll}}, 300, "A", 5.0, 90.0, std::nullopt,
     "5525.000"},
    {"GGA is kept over GLL", {{0, Gll}, {100, Gga}, {200, Gll}}, 300, "A", std::nullopt, std::nullopt, std::nullopt,
     "5526.000"},
    {"VTG takes over once RMC has stopped", {{0, Rmc}, {10001, Vtg}}, 10001, "A", 5.3, 92.0, std::nullopt, ""},
    {"RMC stopped and nothing else: void", {{0, Rmc}}, 10001, "V", std::nullopt, std::nullopt, std::nullopt, ""},
    {"a value lives for its lifetime", {{0, Rmc}}, 10000, "A", 5.0, 90.0, std::nullopt, "5525.000"},
    {"speed without a position fix", {{0, Vtg}, {100, GgaNoFix}}, 200, "A", 5.3, 92.0, std::nullopt, ""},
    {"position without a speed fix", {{0, VtgNoFix}, {100, Gga}}, 200, "A", std::nullopt, std::nullopt, std::nullopt,
     "5526.000"},
    {"neither: void", {{0, VtgNoFix}, {100, GgaNoFix}}, 200, "V", std::nullopt, std::nullopt, std::nullopt, ""},
    {"heading from a gyro", {{0, Rmc}, {50, Hdt}}, 100, "A", 5.0, 90.0, 101.5, "5525.000"},
    {"HDT kept over HDG", {{0, Rmc}, {50, Hdt}, {60, Hdg}}, 100, "A", 5.0, 90.0, 101.5, "5525.000"},
    {"HDG with its variation applied", {{0, Rmc}, {60, Hdg}}, 100, "A", 5.0, 90.0, 82.0, "5525.000"},
    {"a heading that stops goes on its own", {{0, Hdt}, {20000, Rmc}}, 20000, "A", 5.0, 90.0, std::nullopt,
     "5525.000"},
    {"heading alone is no fix", {{0, Hdt}}, 100, "V", std::nullopt, std::nullopt, 101.5, ""},
};

TEST(FixMerger, TableOfTracks)
{
    for (const TrackCase& c : Tracks) {
        const TRmcFix fix = MergedAfter(c.track, c.now);
        EXPECT_EQ(fix.Status, QLatin1String(c.status)) << c.legend;
        EXPECT_EQ(fix.Speed, c.speed) << c.legend;
        EXPECT_EQ(fix.Course, c.course) << c.legend;
        ASSERT_EQ(fix.Heading.has_value(), c.heading.has_value()) << c.legend;
        if (c.heading) {
            EXPECT_NEAR(*fix.Heading, *c.heading, 1e-9) << c.legend;
        }
        EXPECT_EQ(fix.Latitude, QLatin1String(c.latitude)) << c.legend;
    }
}

TEST(FixMerger, ASentencePassedOverMovesNothing)
{
    TFixMerger merger;
    EXPECT_TRUE(merger.Take(Values(Rmc), 0));
    EXPECT_FALSE(merger.Take(Values(Vtg), 10)) << "RMC's motion is fresh";
    EXPECT_FALSE(merger.Take(Values(Gll), 20)) << "RMC's position is fresh";
    EXPECT_FALSE(merger.Take(Values(Line("GPZDA,120000.00,15,12,2026,00,00")), 30)) << "the time alone";
    EXPECT_TRUE(merger.Take(Values(Hdt), 40));
    EXPECT_TRUE(merger.Take(Values(Rmc), 1000));
}

TEST(FixMerger, ModeAndTimeFollowTheirSentences)
{
    TFixMerger merger;
    merger.Take(Values(Gll), 0);
    EXPECT_EQ(merger.Fix(0).Mode, Gll.right(4)) << "the position's mode while there is no motion";
    merger.Take(Values(Vtg), 10);
    EXPECT_EQ(merger.Fix(10).Mode, Vtg.right(4));
    EXPECT_FALSE(merger.Fix(10).Utc.isValid());
    merger.Take(Values(Line("GPZDA,120001.50,15,12,2026,00,00")), 20);
    EXPECT_EQ(merger.Fix(20).Utc, QDateTime(QDate(2026, 12, 15), QTime(12, 0, 1, 500), Qt::UTC));
    merger.Clear();
    EXPECT_EQ(merger.Fix(20).Status, QStringLiteral("V"));
}

QStringList LogLines(const QString& name)
{
    QFile file(QStringLiteral(KURSLYN_SOURCE_DIR "/tests/data/nmea/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n'))
        if (raw.startsWith('$')) lines << QString::fromLatin1(raw.trimmed());
    return lines;
}

// Each fix of a receiver, as it stands after each sentence that moved it.
QList<TRmcFix> Fixes(const QStringList& lines)
{
    TFixMerger merger;
    QList<TRmcFix> fixes;
    qint64 now = 0;
    for (const QString& line : lines) {
        const std::optional<TSentenceValues> v = DecodeSentence(line);
        if (v && merger.Take(*v, now += 100)) fixes << merger.Fix(now);
    }
    return fixes;
}

QList<TReadout> ValidReadouts(const QList<TRmcFix>& fixes)
{
    QList<TReadout> shown;
    for (const TRmcFix& fix : fixes)
        if (fix.Valid()) shown << ReadoutOf(fix, 1.0);
    return shown;
}

TEST(FixMerger, ARecordedReceiverWithoutRmcShowsWhatItsRmcShows)
{
    const QStringList all = LogLines(QStringLiteral("ublox-lea-4h.log"));
    QStringList rmc, vtgAndGga;
    for (const QString& line : all) {
        if (line.mid(3, 3) == QLatin1String("RMC")) rmc << line;
        if (line.mid(3, 3) == QLatin1String("VTG") || line.mid(3, 3) == QLatin1String("GGA")) vtgAndGga << line;
    }
    ASSERT_GT(rmc.size(), 10);
    // RMC alone gives the fixes the sentences decode to.
    QList<TRmcFix> decoded;
    for (const QString& line : rmc) decoded << *DecodeRmc(line);
    EXPECT_EQ(Fixes(rmc), decoded);
    // The last of each VTG and GGA pair shows the speed, course and position of that second's RMC.
    QList<TReadout> fromPairs;
    const QList<TRmcFix> merged = Fixes(vtgAndGga);
    for (qsizetype i = 1; i < merged.size(); i += 2)
        if (merged[i].Valid()) fromPairs << ReadoutOf(merged[i], 1.0);
    const QList<TReadout> fromRmc = ValidReadouts(decoded);
    ASSERT_EQ(fromPairs.size(), fromRmc.size());
    for (qsizetype i = 0; i < fromRmc.size(); ++i) {
        EXPECT_EQ(fromPairs[i].Speed, fromRmc[i].Speed) << i;
        EXPECT_EQ(fromPairs[i].Course, fromRmc[i].Course) << i;
        EXPECT_EQ(fromPairs[i].Latitude, fromRmc[i].Latitude) << i;
        EXPECT_EQ(fromPairs[i].Longitude, fromRmc[i].Longitude) << i;
    }
    // With every sentence of the receiver the fix never leaves RMC's values.
    EXPECT_EQ(ValidReadouts(Fixes(all)).size(), fromRmc.size());
}

} // namespace
