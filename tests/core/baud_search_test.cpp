// The baud rates and the automatic search: which rate follows which, what counts as
// a sentence received at the right rate, and when the search moves on or stops.
#include "core/baud_search.h"
#include "core/nmea.h"

#include <gtest/gtest.h>

#include <QList>

#include <vector>

namespace {

const QByteArray Rmc = NmeaSentence("GPRMC,120000,A,5525.0000,N,01040.0000,E,4.0,90.0,151226,,,A");
// What a port set to a wrong rate makes of a receiver's bytes: mostly not printable,
// with now and then a "$" or a "*".
const QByteArray Garbage = QByteArray::fromHex("f0e6ff24a0c38f2a3141fe00789e24474e2a3030b3ee");

QByteArray WithChecksum(const QByteArray& start, const QByteArray& body) { return start + body + '*' + NmeaChecksum(body); }

TEST(BaudRates, EachRateIsFollowedByTheNextAndTheLastByTheFirst)
{
    const struct {
        int rate, next;
    } cases[] = {{4800, 9600},    {9600, 19200}, {19200, 38400}, {38400, 57600}, {57600, 115200},
                 {115200, 4800}, {300, 4800},   {AutomaticBaud, 4800}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextBaudRate(c.rate), c.next) << c.rate;
        EXPECT_EQ(IsBaudRate(c.rate), c.rate != 300 && c.rate != AutomaticBaud) << c.rate;
    }
}

TEST(SentenceSpotter, WholeSentencesWithMatchingChecksumsAndNothingElse)
{
    QByteArray wrongSum = Rmc;
    wrongSum[wrongSum.indexOf('*') + 2] = wrongSum.at(wrongSum.indexOf('*') + 2) == '0' ? '1' : '0';
    const QByteArray longBody = "GPTXT," + QByteArray(80, 'x');
    const struct {
        const char* legend;
        QList<QByteArray> reads;
        bool spotted;
    } cases[] = {
        {"an RMC sentence and its line break", {Rmc}, true},
        {"taken at its checksum, before the line break", {Rmc.chopped(2)}, true},
        {"checksum in small letters", {Rmc.chopped(2).toLower().replace("$gprmc", "$GPRMC")}, true},
        {"split over three reads", {Rmc.left(7), Rmc.mid(7, 30), Rmc.mid(37)}, true},
        {"any sentence counts: GGA of another talker", {WithChecksum("$", "GNGGA,120000,5525.0,N,01040.0,E,1,08,0.9,5.0,M,,M,,")}, true},
        {"a proprietary sentence", {WithChecksum("$", "PGRME,15.0,M,45.0,M,25.0,M")}, true},
        {"an AIS sentence", {WithChecksum("!", "AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0")}, true},
        {"a sentence behind garbage", {Garbage + Rmc}, true},
        {"a sentence begun anew after a broken start", {"$GPR" + Rmc}, true},
        {"a checksum that does not match", {wrongSum}, false},
        {"garbage of a wrong rate", {Garbage, Garbage, Garbage}, false},
        {"a byte no sentence holds, the checksum counting it", {WithChecksum("$", "GPRMC,12\xC3" "0000,A")}, false},
        {"a line break inside", {WithChecksum("$", "GPRMC,12\r\n0000,A")}, false},
        {"an address in small letters", {WithChecksum("$", "gprmc,120000,A")}, false},
        {"no field behind the address", {WithChecksum("$", "GPRMC")}, false},
        {"an address too long", {WithChecksum("$", "GPRMCXX,1")}, false},
        {"longer than a sentence may be", {WithChecksum("$", longBody)}, false},
        {"the checksum's second digit still missing", {Rmc.left(Rmc.indexOf('*') + 2)}, false},
    };
    for (const auto& c : cases) {
        TSentenceSpotter spotter;
        bool spotted = false;
        for (const QByteArray& read : c.reads) spotted = spotter.Feed(read) || spotted;
        EXPECT_EQ(spotted, c.spotted) << c.legend;
    }
}

// One step of a search: bytes heard at a time, or (no bytes) the wait looked at.
struct Step {
    qint64 at;
    QByteArray heard;
    std::optional<int> rateSet; // what Due gives; unused for bytes heard
};

TEST(BaudSearch, WhenItMovesOnAndWhenItStops)
{
    const struct {
        const char* legend;
        int startRate;
        std::vector<Step> steps;
        TBaudSearch::TState state;
        int rate;
    } cases[] = {
        {"a sentence at the first rate: found, never moved",
         9600, {{1000, Rmc, {}}, {3000, {}, {}}, {9000, {}, {}}}, TBaudSearch::TState::Found, 9600},
        {"nothing before the interval is over",
         4800, {{2999, {}, {}}, {2999, Garbage, {}}}, TBaudSearch::TState::Searching, 4800},
        {"garbage: the next rate after each interval, the last followed by the first",
         38400, {{3000, Garbage, {}}, {3000, {}, 57600}, {5999, {}, {}}, {6000, {}, 115200}, {9000, {}, 4800}},
         TBaudSearch::TState::Searching, 4800},
        {"a late look moves one rate only",
         4800, {{20000, {}, 9600}, {20000, {}, {}}}, TBaudSearch::TState::Searching, 9600},
        {"found at the rate set last",
         4800, {{3000, {}, 9600}, {6000, {}, 19200}, {7000, Rmc, {}}, {30000, {}, {}}}, TBaudSearch::TState::Found, 19200},
        {"bytes right after a change may be of the rate before: they decide nothing",
         4800, {{3000, {}, 9600}, {3100, Rmc, {}}, {6000, {}, 19200}}, TBaudSearch::TState::Searching, 19200},
        {"a sentence begun within that time and ended after it is not taken",
         4800, {{100, Rmc.left(20), {}}, {400, Rmc.mid(20), {}}}, TBaudSearch::TState::Searching, 4800},
        {"the next whole sentence is",
         4800, {{100, Rmc, {}}, {400, Rmc, {}}}, TBaudSearch::TState::Found, 4800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        TBaudSearch search;
        search.Start(c.startRate, 0);
        for (const Step& s : c.steps) {
            if (s.heard.isEmpty())
                EXPECT_EQ(search.Due(s.at), s.rateSet) << "at " << s.at;
            else
                search.Heard(s.heard, s.at);
        }
        EXPECT_EQ(search.State(), c.state);
        EXPECT_EQ(search.Rate(), c.rate);
    }
}

TEST(BaudSearch, TheTimeLeftCountsDownFromEachChange)
{
    TBaudSearch search;
    search.IntervalMs = 500;
    search.Start(4800, 1000);
    EXPECT_EQ(search.MsUntilDue(1000), 500);
    EXPECT_EQ(search.MsUntilDue(1400), 100);
    EXPECT_EQ(search.MsUntilDue(1700), 0);
    ASSERT_EQ(search.Due(1700), 9600);
    EXPECT_EQ(search.MsUntilDue(1700), 500);
}

TEST(BaudSearch, StoppedItNeitherMovesNorFinds)
{
    TBaudSearch search;
    EXPECT_EQ(search.State(), TBaudSearch::TState::Idle);
    search.Start(19200, 0);
    search.Stop();
    EXPECT_EQ(search.Due(100000), std::nullopt);
    EXPECT_FALSE(search.Heard(Rmc, 100000));
    EXPECT_EQ(search.State(), TBaudSearch::TState::Idle);
    EXPECT_EQ(search.Rate(), 19200);
}

} // namespace
