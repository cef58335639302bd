// Network sources as rules: address texts, waits between reconnections, what a
// datagram or gpsd's stream may carry.
#include "core/net_source.h"
#include "core/nmea.h"

#include <gtest/gtest.h>

namespace {

// Kind, host and port are checked apart from the stored text, so a wrong part shows up even if the
// address is written back correctly. An empty host is valid for UDP, while gpsd and Signal K fill
// in localhost and a port of their own.
TEST(NetSource, AddressesParseToKindHostAndPort)
{
    const struct {
        const char* text;
        NetKind kind;
        const char* host;
        int port;
        const char* stored; // the one way the address is written back
    } cases[] = {
        {"udp://:10110", NetKind::Udp, "", 10110, "udp://:10110"},                            // every interface
        {"udp://192.168.1.255:2000", NetKind::Udp, "192.168.1.255", 2000, "udp://192.168.1.255:2000"},
        {"udp://[::1]:10110", NetKind::Udp, "::1", 10110, "udp://[::1]:10110"},              // IPv6 in brackets
        {"tcp://plotter.local:10110", NetKind::Tcp, "plotter.local", 10110, "tcp://plotter.local:10110"},
        {"TCP://10.0.0.5:1/", NetKind::Tcp, "10.0.0.5", 1, "tcp://10.0.0.5:1"},             // case, trailing slash
        {"gpsd://", NetKind::Gpsd, "localhost", 2947, "gpsd://localhost:2947"},              // both defaults
        {"gpsd://boat", NetKind::Gpsd, "boat", 2947, "gpsd://boat:2947"},
        {"gpsd://:3000", NetKind::Gpsd, "localhost", 3000, "gpsd://localhost:3000"},
        {" gpsd://[fe80::1] ", NetKind::Gpsd, "fe80::1", 2947, "gpsd://[fe80::1]:2947"},
        {"udp://:65535", NetKind::Udp, "", 65535, "udp://:65535"},
        {"signalk://", NetKind::SignalK, "localhost", 3000, "signalk://localhost:3000"},       // both defaults
        {"SignalK://openplotter.local", NetKind::SignalK, "openplotter.local", 3000, "signalk://openplotter.local:3000"},
        {"signalk://10.10.10.1:80/", NetKind::SignalK, "10.10.10.1", 80, "signalk://10.10.10.1:80"},
        {"signalk://[::1]:3443", NetKind::SignalK, "::1", 3443, "signalk://[::1]:3443"},
    };
    for (const auto& c : cases) {
        const TNetAddress a = ParseNetAddress(QString::fromLatin1(c.text));
        EXPECT_TRUE(a.Ok()) << c.text << ": " << a.Error.toStdString();
        EXPECT_EQ(a.Kind, c.kind) << c.text;
        EXPECT_EQ(a.Host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(a.Port, c.port) << c.text;
        EXPECT_EQ(a.Text(), QString::fromLatin1(c.stored)) << c.text;
        EXPECT_EQ(ParseNetAddress(a.Text()).Text(), a.Text()) << c.text;
    }
}

TEST(NetSource, BadAddressesSayWhatIsWrong)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"udp://", "the port is missing"},
        {"tcp://host", "the port is missing"},
        {"tcp://host:", "the port is missing"},
        {"udp://:0", "the port \"0\" is not a number from 1 to 65535"},
        {"udp://:65536", "the port \"65536\" is not a number from 1 to 65535"},
        {"tcp://host:+80", "the port \"+80\" is not a number from 1 to 65535"},
        {"tcp://host:ten", "the port \"ten\" is not a number from 1 to 65535"},
        {"tcp://:10110", "the host to connect to is missing"},
        {"udp://::1:10110", "an IPv6 address is written in brackets, as in udp://[::1]:10110"},
        {"udp://[::1:10110", "the IPv6 address lacks its closing \"]\""},
        {"udp://[::1]10110", "a \":\" and the port must follow the \"]\""},
        {"http://host:80", "\"http://\" is no kind of source Kurslyn knows"},
        {"tcp://host:80/nmea", "only a host and a port may follow the \"://\""},
        {"ttyUSB0", "it names no network source"},
        {"signalk://boat:0", "the port \"0\" is not a number from 1 to 65535"},
        {"signalk://boat/signalk/v1/stream", "only a host and a port may follow the \"://\""},
        {"ws://boat:3000", "\"ws://\" is no kind of source Kurslyn knows"},
    };
    for (const auto& c : cases) {
        const TNetAddress a = ParseNetAddress(QString::fromLatin1(c.text));
        EXPECT_FALSE(a.Ok()) << c.text;
        // Both texts go in through one arg() call, which replaces the markers in a single pass, so
        // a percent sign in an address cannot be mistaken for the next marker. The message quotes
        // the address as it was typed, not in its stored form.
        EXPECT_TRUE(a.Error.startsWith(QStringLiteral("The address \"%1\" cannot be used: %2.\n").arg(QString::fromLatin1(c.text), QString::fromLatin1(c.reason))))
            << c.text << ": " << a.Error.toStdString();
        // How to write one that works.
        EXPECT_TRUE(a.Error.contains(QStringLiteral("udp://[ADDRESS]:PORT, tcp://HOST:PORT, gpsd://HOST[:PORT]\nor signalk://HOST[:PORT]"))) << c.text;
    }
}

// Only the form of the text decides here, not whether the source can be used.
TEST(NetSource, OnlyTextsWithASchemeAreNetworkAddresses)
{
    EXPECT_TRUE(IsNetworkAddress(QStringLiteral("udp://:10110")));
    // An unknown scheme still counts as a network address, so that it reaches ParseNetAddress and
    // gets its message about unknown kinds instead of being opened as a serial port.
    EXPECT_TRUE(IsNetworkAddress(QStringLiteral("nonsense://x")));
    EXPECT_FALSE(IsNetworkAddress(QStringLiteral("ttyUSB0")));
    EXPECT_FALSE(IsNetworkAddress(QStringLiteral("/dev/pts/3")));
    // A colon alone is not enough; the "://" is what sets an address apart from a port name.
    EXPECT_FALSE(IsNetworkAddress(QStringLiteral("udp:10110")));
}

TEST(NetSource, PortBoxEntriesNameTheirSources)
{
    const struct {
        const char* text;
        const char* source;
    } cases[] = {
        {"gpsd on this computer", "gpsd://localhost:2947"}, // the fixed entries
        {"UDP port 10110", "udp://:10110"},
        {"Signal K on this computer", "signalk://localhost:3000"},
        {"udp port 10110", "udp port 10110"},               // an entry matches only as listed
        {" GPSD://boat ", "gpsd://boat:2947"},              // an address as it is stored
        {"signalk://boat", "signalk://boat:3000"},
        {"udp://:99999", "udp://:99999"},                   // no address: trimmed, to be refused on opening
        {"ttyUSB0", "ttyUSB0"},                             // a serial port as it is
        {"/dev/serial/by-id/x", "/dev/serial/by-id/x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SourceOfEntry(QString::fromUtf8(c.text)), QString::fromUtf8(c.source)) << c.text;
    // The names are compared in their order as well. They must stay the same as the fixed entries
    // in the table above, because an entry is matched by its exact text, case included.
    EXPECT_EQ(NetworkEntryNames(), (QStringList{QStringLiteral("gpsd on this computer"), QStringLiteral("UDP port 10110"),
                                                QStringLiteral("Signal K on this computer")}));
}

// The attempt number counts from 0 and the wait is 1 second doubled that many times: attempt 4
// waits 16 seconds, and attempt 5 would wait 32 but is held at 30.
TEST(NetSource, ReconnectWaitsDoubleUpToHalfAMinute)
{
    const int expected[] = {1, 2, 4, 8, 16, 30, 30, 30};
    for (int attempt = 0; attempt < 8; ++attempt) EXPECT_EQ(ReconnectDelaySeconds(attempt), expected[attempt]) << attempt;
    // A high count must not overflow: doubling 1 a thousand times goes far beyond an int, so the
    // cap has to apply before that.
    EXPECT_EQ(ReconnectDelaySeconds(1000), 30);
    // A negative count waits as long as the first attempt.
    EXPECT_EQ(ReconnectDelaySeconds(-1), 1);
}

// The limit is the stale time cut to 30 seconds. Zero or less does not mean a limit of 0, which
// would end every connection at once, but 10 seconds.
TEST(NetSource, SilenceLimitIsTheStaleTimeAtMostHalfAMinute)
{
    const struct {
        int stale;
        int limit;
        const char* legend;
    } cases[] = {
        {10, 10, "the watchdog's usual time"},
        {1, 1, "a short stale time"},
        {30, 30, "the longest limit"},
        {45, 30, "a longer stale time is cut to half a minute"},
        {86400, 30, "the longest stale time"},
        {0, 10, "the watchdog off: its usual time"},
        {-5, 10, "nonsense: its usual time"},
    };
    for (const auto& c : cases) EXPECT_EQ(SilenceLimitSeconds(c.stale), c.limit) << c.legend;
}

TEST(NetSource, SilenceIsToldAtTheLimitAndEndsAConnectionASecondAfter)
{
    const struct {
        // The silence is in milliseconds, while the limit is in whole seconds.
        qint64 silent;
        int limit;
        bool told, ends;
        // A point on the same scale as the silence, not a wait: at 9999 the next change is at
        // 10000, 1 millisecond away. Before the limit it is the limit itself, afterwards the next
        // whole second.
        qint64 next;
        const char* text;
    } cases[] = {
        {0, 10, false, false, 10000, "no data for 0:00"},
        {9999, 10, false, false, 10000, "no data for 0:09"},
        {10000, 10, true, false, 11000, "no data for 0:10"},
        {10999, 10, true, false, 11000, "no data for 0:10"},
        {11000, 10, true, true, 12000, "no data for 0:11"},
        {29500, 30, false, false, 30000, "no data for 0:29"},
        {61250, 30, true, true, 62000, "no data for 1:01"},
        {3723000, 30, true, true, 3724000, "no data for 1:02:03"},
    };
    // The text cuts to whole seconds, so 9999 still reads 0:09, and hours appear only when needed:
    // 3723000 is 1:02:03. At exactly 10000 the next change is 11000, not 10000 again, or a caller
    // stepping from change to change would stand still.
    for (const auto& c : cases) {
        EXPECT_EQ(SilenceTold(c.silent, c.limit), c.told) << c.silent;
        EXPECT_EQ(SilenceEndsConnection(c.silent, c.limit), c.ends) << c.silent;
        EXPECT_EQ(NextSilenceChange(c.silent, c.limit), c.next) << c.silent;
        EXPECT_EQ(SilenceText(c.silent), QString::fromLatin1(c.text)) << c.silent;
    }
}

// A server that hangs and one started in its place on the same address: the new one is
// reached within a minute of the silence, whatever the stale time. The connection is
// left at the first whole second past the limit (seen at most a second late), and the
// first wait is the shortest, as sentences had come on it.
TEST(NetSource, ASilentConnectionIsLeftAndMadeAgainWithinAMinute)
{
    for (const int stale : {0, 1, 10, 30, 31, 600, 86400}) {
        const int limit = SilenceLimitSeconds(stale);
        // The loop jumps from one change to the next as a timer would, and ends only because each
        // step lies later than the last. With a limit of 30 it goes 0, 30000, 31000.
        qint64 silent = 0;
        while (!SilenceEndsConnection(silent, limit)) silent = NextSilenceChange(silent, limit);
        // The longest case is a limit of 30: 31000, plus 1000 for being seen late, plus 1000 for
        // the first wait, makes 33000.
        const qint64 reconnected = silent + 1000 + qint64(ReconnectDelaySeconds(0)) * 1000;
        EXPECT_LE(reconnected, 60000) << stale;
    }
}

// Every line of the datagram must look like a sentence, and there must be at least one. Only the
// shape counts: the sentence behind the tag block ends in *00 although the sum of its body is 1F,
// and it still passes. Wrong sums are left to the decoding.
TEST(NetSource, DatagramsOfNmeaAreToldFromOthers)
{
    const QByteArray rmc = NmeaSentence("GPRMC,120000,A,5525.0000,N,01040.0000,E,4.0,90.0,151226,,,A");
    const struct {
        QByteArray datagram;
        bool nmea;
        const char* legend;
    } cases[] = {
        {rmc, true, "one sentence with its line end"},
        {rmc.chopped(2), true, "one sentence without a line end"},
        {rmc + NmeaSentence("GPGGA,120000,5525.0000,N,01040.0000,E,1,08,0.9,2.1,M,39.8,M,,"), true, "two sentences"},
        {"!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n", true, "AIS"},
        {"\\s:gw1,c:1577096400*5C\\$GPRMC,x*00\r\n", true, "a tag block in front"},
        {"  " + rmc, true, "blanks in front of the sentence"},
        {"{\"class\":\"TPV\",\"lat\":55.4}\n", false, "JSON of another protocol"},
        {QByteArray("\x01\x02\xff\x10", 4), false, "binary"},
        {rmc + "hello\r\n", false, "a line that is no sentence"},
        {QByteArray("$GPRMC,\x01,A*00"), false, "a control character inside"},
        {"", false, "empty"},
        {"\r\n\r\n", false, "line ends only"},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNmeaDatagram(c.datagram), c.nmea) << c.legend;
}

TEST(NetSource, DatagramsEndInALineBreak)
{
    // A line end is added only if the last byte is neither a carriage return nor a line feed.
    // Without one, the start of the next datagram would run on into this sentence.
    EXPECT_EQ(WithLineEnd("$A*00"), QByteArray("$A*00\r\n"));
    EXPECT_EQ(WithLineEnd("$A*00\r\n"), QByteArray("$A*00\r\n"));
    EXPECT_EQ(WithLineEnd("$A*00\n"), QByteArray("$A*00\n"));
    EXPECT_EQ(WithLineEnd("$A*00\r"), QByteArray("$A*00\r"));
    // An empty datagram stays empty, so that it does not turn into a blank line.
    EXPECT_EQ(WithLineEnd(""), QByteArray());
    // The sample is meant to be shown: a control character becomes a point, and a text of 50
    // characters is cut to 40 with three points behind it.
    EXPECT_EQ(DatagramSample(QByteArray("{\"a\":\x01}")), QStringLiteral("{\"a\":.}"));
    EXPECT_EQ(DatagramSample(QByteArray(50, 'x')), QString(40, QLatin1Char('x')) + QStringLiteral("..."));
}

TEST(NetSource, ALineWithoutEndIsToldOnceWhenItPassesTheLimit)
{
    // The watch keeps its count between calls, so these checks depend on their order. Line ends
    // reset the count and are not part of it.
    TLineRunWatch watch(10);
    EXPECT_FALSE(watch.Feed("0123456789"));     // at the limit
    EXPECT_TRUE(watch.Feed("a"));               // past it
    EXPECT_FALSE(watch.Feed("more and more"));  // the same line again: told already
    EXPECT_FALSE(watch.Feed("\r\n0123456789")); // a new line, at the limit
    // The 11th character passes the limit before the line ends, so this read still reports it.
    // "short" then starts a new line with a count of 5.
    EXPECT_TRUE(watch.Feed("x\r\nshort"));      // passes it, then ends
    EXPECT_FALSE(watch.Feed("12345\n"));        // "short12345" is at the limit
    EXPECT_TRUE(watch.Feed(QByteArray(25, 'y'))); // one read passes it
}

TEST(NetSource, GpsdStreamPassesNmeaLinesAndHoldsBackItsReplies)
{
    const QByteArray rmc = NmeaSentence("GPRMC,120000,A,5525.0000,N,01040.0000,E,4.0,90.0,151226,,,A");
    const QByteArray stream = "{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n" + rmc +
                              "{\"class\":\"WATCH\",\"enable\":true,\"nmea\":true}\r\n" + rmc;
    // Whatever the pieces, the same whole lines come out.
    for (const int piece : {1, 7, 64, int(stream.size())}) {
        // A new object for each piece size, so that no unfinished line is carried over. The limit
        // of 1000 is longer than any line in the stream.
        TGpsdLines lines(1000);
        QByteArray out;
        // With pieces of 1 or 7 bytes, line ends and even "\r\n" fall between two reads, so lines
        // must be held until they are complete. mid() shortens the last piece by itself.
        for (qsizetype at = 0; at < stream.size(); at += piece) out += lines.Feed(stream.mid(at, piece));
        EXPECT_EQ(out, rmc + rmc) << piece;
    }
    // A line that does not end within the limit is dropped; the next one passes.
    TGpsdLines bounded(100);
    // 60 bytes without a line end are within the limit of 100: they are held, and nothing comes
    // out yet.
    EXPECT_EQ(bounded.Feed(QByteArray(60, 'x')), QByteArray());
    EXPECT_EQ(bounded.Feed(QByteArray(60, 'x')), QByteArray());
    // 120 bytes are past the limit. The line is counted at that moment, without waiting for its
    // end.
    EXPECT_EQ(bounded.DroppedLongLines(), 1);
    // The rest of the dropped line must be skipped up to its line end, or "tail of it" would pass
    // for a line of its own. It is still the same line, so the count stays at 1.
    EXPECT_EQ(bounded.Feed("tail of it\r\n" + rmc), rmc);
    EXPECT_EQ(bounded.DroppedLongLines(), 1);
}

} // namespace
