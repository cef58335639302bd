// The sentence log: received text in pieces, the lines it completes, the sentences
// taken into the filtered log, and the bounds of both logs.
#include "core/sentence_log.h"

#include "core/basis.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray Rmc(const QByteArray& time, const QByteArray& speed)
{
    return NmeaSentence("GPRMC," + time + ",A,5525.0000,N,01040.0000,E," + speed + ",10.0,151226,,,A");
}

QString Line(const QByteArray& sentence) { return QString::fromLatin1(sentence.trimmed()); }

QStringList Speeds(const QList<TRmcFix>& fixes)
{
    QStringList s;
    for (const TRmcFix& f : fixes) s << (f.Speed ? RealToText(1, *f.Speed) : QStringLiteral("none"));
    return s;
}

const QByteArray Slow = Rmc("120000", "3.0");
const QByteArray Fast = Rmc("120001", "5.0");

TEST(SentenceLog, ReadsInPieces)
{
    const struct {
        const char* legend;
        QList<QByteArray> reads;
        QStringList takenPerRead; // the speeds taken by each read, joined by "+"
        QStringList filtered;
    } cases[] = {
        {"a sentence split over reads is taken when its checksum has arrived",
         {Slow.left(10), Slow.mid(10, Slow.size() - 14), Slow.right(4).left(3), Slow.right(1)},
         {"", "", "3.0", ""},
         {Line(Slow)}},
        {"two sentences in one read are both taken, oldest first", {Slow + Fast}, {"3.0+5.0"}, {Line(Slow), Line(Fast)}},
        {"a repeated line is taken once", {Slow, Slow}, {"3.0", ""}, {Line(Slow)}},
        {"a repeat within one read as well", {Slow + Slow + Fast}, {"3.0+5.0"}, {Line(Slow), Line(Fast)}},
        {"the line break after a taken checksum takes nothing again", {Slow.chopped(2), "\r\n" + Fast}, {"3.0", "5.0"},
         {Line(Slow), Line(Fast)}},
        {"blanks around the line are removed", {"   " + Slow.trimmed() + "  \r\n"}, {"3.0"}, {Line(Slow)}},
        {"text in front stays with the line", {"noise " + Slow}, {"3.0"}, {"noise " + Line(Slow)}},
        {"a line that is no sentence is only logged", {"$GPGGA,1*00\r\n"}, {""}, {}},
    };
    for (const auto& c : cases) {
        TSentenceLog log;
        QStringList taken;
        for (const QByteArray& read : c.reads) taken << Speeds(log.Feed(QByteArrayView(read))).join(QLatin1Char('+'));
        EXPECT_EQ(taken, c.takenPerRead) << c.legend;
        EXPECT_EQ(log.Filtered.Lines(), c.filtered) << c.legend;
    }
}

TEST(SentenceLog, ARepeatOfAValidFixIsHeardThoughNotTakenAgain)
{
    // A receiver that sends no time sends the same line every second.
    const QByteArray timeless = "$GPRMC,,A,5525.00,N,01040.00,E,5.0,90.0,,,,A*4E\r\n";
    const QByteArray voidLine = NmeaSentence("GPRMC,120002,V,,,,,,,151226,,,N");
    const struct {
        const char* legend;
        QList<QByteArray> reads;
        QList<bool> heard; // ValidRepeatHeard after each read
        int filtered;      // the log keeps its de-duplication
    } cases[] = {
        {"the same valid line every second", {timeless, timeless, timeless}, {false, true, true}, 1},
        {"a repeat split over two reads is heard when its checksum has arrived",
         {timeless, timeless.left(20), timeless.mid(20)}, {false, false, true}, 1},
        {"a repeated void line brings no fix", {voidLine, voidLine}, {false, false}, 1},
        {"a new line is taken, not heard as a repeat", {Slow, Fast}, {false, false}, 2},
        {"a repeat heard once is not heard at the next read", {Slow, Slow, Fast}, {false, true, false}, 2},
    };
    for (const auto& c : cases) {
        TSentenceLog log;
        QList<bool> heard;
        for (const QByteArray& read : c.reads) {
            log.Feed(QByteArrayView(read));
            heard << log.ValidRepeatHeard();
        }
        EXPECT_EQ(heard, c.heard) << c.legend;
        EXPECT_EQ(log.Filtered.LineCount(), c.filtered) << c.legend;
    }
}

TEST(SentenceLog, EachByteIsOneCharacterOfTheRawLog)
{
    TSentenceLog log;
    log.Feed(QByteArrayView("ab\xB0\xFF\x01z\r\n", 8));
    EXPECT_EQ(log.Raw.Lines(), QStringList{QStringLiteral("ab") + QChar(0xB0) + QChar(0xFF) + QChar(1) + QStringLiteral("z")});
}

TEST(SentenceLog, ReadsWhatADeviceHasWaiting)
{
    QByteArray bytes = Slow + Fast.left(20);
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    TSentenceLog log;
    EXPECT_EQ(Speeds(log.FeedFrom(device)), QStringList{QStringLiteral("3.0")});
    EXPECT_EQ(log.Raw.Lines(), (QStringList{Line(Slow), QString::fromLatin1(Fast.left(20))}));
}

TEST(SentenceLog, ClearedFilteredLogTakesTheNextSentence)
{
    TSentenceLog log;
    log.Feed(QByteArrayView(Slow));
    log.Filtered.Clear();
    EXPECT_EQ(Speeds(log.Feed(QByteArrayView(Fast))), QStringList{QStringLiteral("5.0")});
    EXPECT_EQ(log.Filtered.Lines(), QStringList{Line(Fast)});
}

TEST(SentenceLog, EverySentenceOfTheFixIsTakenAndMergedIntoOneFix)
{
    qint64 now = 0;
    TSentenceLog log;
    log.SetClock([&] { return now; });
    log.SetValueLifetime(10000);
    const QByteArray vtg = NmeaSentence("GPVTG,92.0,T,,M,5.3,N,9.8,K,A");
    const QByteArray gga = NmeaSentence("GPGGA,120002,5526.000,N,01041.000,E,1,08,1.0,0.0,M,,M,,");
    const QByteArray gsa = NmeaSentence("GPGSA,A,3,28,04,02,,,,,,,,,,1.9,1.0,1.6");
    // A receiver without RMC: each of its sentences moves the fix on.
    const QList<TRmcFix> fixes = log.Feed(QByteArrayView(vtg + gsa + gga));
    ASSERT_EQ(fixes.size(), 2);
    EXPECT_EQ(fixes[0].Speed, 5.3);
    EXPECT_TRUE(fixes[0].Latitude.isEmpty());
    EXPECT_EQ(fixes[1].Speed, 5.3);
    EXPECT_EQ(fixes[1].Latitude, QStringLiteral("5526.000"));
    EXPECT_EQ(log.Filtered.Lines(), (QStringList{Line(vtg), Line(gga)}));
    // RMC comes in: VTG and GGA of the same second are logged but move nothing.
    now = 500;
    EXPECT_EQ(Speeds(log.Feed(QByteArrayView(Slow + vtg + gga))), QStringList{QStringLiteral("3.0")});
    EXPECT_EQ(log.Filtered.LineCount(), 5);
    // RMC stops; once its values are older than their lifetime VTG takes over.
    now = 10501;
    EXPECT_EQ(Speeds(log.Feed(QByteArrayView(vtg))), QStringList{QStringLiteral("5.3")});
}

TEST(SentenceLog, BothLogsAreClearedWhenTheRawLogReaches512Lines)
{
    TSentenceLog log;
    log.Feed(QByteArrayView(Slow));
    log.Feed(QByteArrayView(NmeaSentence("GPGSA,1").repeated(510)));
    EXPECT_EQ(log.Raw.LineCount(), 511);
    EXPECT_EQ(log.Filtered.LineCount(), 1);
    log.Feed(QByteArrayView(Fast.left(20))); // the open 512th line counts
    EXPECT_EQ(log.Raw.LineCount(), 0);
    EXPECT_EQ(log.Filtered.LineCount(), 0);
    EXPECT_TRUE(log.Feed(QByteArrayView(Fast.mid(20))).isEmpty()) << "the rest of a cut sentence is none";
    EXPECT_EQ(log.Feed(QByteArrayView(Slow)).size(), 1);
}

TEST(SentenceLog, BothLogsAreClearedWhenTheFilteredLogReaches512Lines)
{
    TSentenceLog log;
    QByteArray sentences;
    for (int i = 0; i < 511; ++i) sentences += Rmc(QByteArray::number(100000 + i), "1.0");
    log.Feed(QByteArrayView(sentences));
    EXPECT_EQ(log.Filtered.LineCount(), 511);
    // The raw log reaches its bound with the same line; keep it below by starting afresh.
    log.Raw.Clear();
    log.Feed(QByteArrayView(Rmc("120000", "2.0")));
    EXPECT_EQ(log.Filtered.LineCount(), 0);
    EXPECT_EQ(log.Raw.LineCount(), 0);
}

TEST(SentenceLog, RawLogWithoutLineBreaksIsBoundedInCharacters)
{
    TSentenceLog log;
    log.Feed(QByteArrayView(Slow));
    log.Feed(QByteArrayView(QByteArray(TSentenceLog::RawCharacterLimit - Slow.size(), 'x')));
    EXPECT_EQ(log.Raw.Length(), TSentenceLog::RawCharacterLimit);
    EXPECT_EQ(log.Filtered.LineCount(), 1);
    log.Feed(QByteArrayView("x"));
    EXPECT_EQ(log.Raw.Length(), 0);
    EXPECT_EQ(log.Filtered.LineCount(), 0);
}

TEST(SentenceLog, SmallerBoundsClearAlike)
{
    TSentenceLog log(TSentenceLog::Bounds{.Lines = 3, .RawCharacters = 200});
    log.Feed(QByteArrayView(Slow + NmeaSentence("GPGGA,1")));
    EXPECT_EQ(log.Raw.LineCount(), 2);
    log.Feed(QByteArrayView("x")); // the open third line reaches the bound
    EXPECT_EQ(log.Raw.LineCount(), 0);
    EXPECT_EQ(log.Filtered.LineCount(), 0);

    log.Feed(QByteArrayView(QByteArray(200, 'x')));
    EXPECT_EQ(log.Raw.Length(), 200);
    log.Feed(QByteArrayView("x"));
    EXPECT_EQ(log.Raw.Length(), 0);
}

TEST(SentenceLog, BoundsBelowOneAreOne)
{
    const TSentenceLog log(TSentenceLog::Bounds{.Lines = 0, .RawCharacters = -5});
    EXPECT_EQ(log.Limits().Lines, 1);
    EXPECT_EQ(log.Limits().RawCharacters, 1);
}

} // namespace
