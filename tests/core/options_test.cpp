// The stored choices: settings-file texts and the options read from them, and the
// bytes each choice writes, on real files without a window.
#include "core/basis.h"
#include "core/options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Red sits in the lowest byte and blue in the third: Rgb(0, 40, 30) is 40 * 256 + 30 * 65536 =
// 1976320. Nothing is masked, so each part must be 0 to 255; a 300 for red would spill into green.
// The tables therefore write the wrapped byte themselves, such as Rgb(44, 0, 0).
constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// GoogleTest builds a new fixture for each test, so every test starts with its own empty directory
// and Path() names a file that does not exist until the test or a write function creates it.
class OptionsFile : public ::testing::Test {
protected:
    QString Path() const { return Dir.filePath(QStringLiteral("Kurslyn.ini")); }
    // Replaces the whole file with the given bytes and parses it, so nothing from an earlier call
    // in the same test survives. The file is opened without the Text flag, which keeps \n and \r\n
    // exactly as written. The check is an EXPECT because an ASSERT cannot stand in a function that
    // returns a value.
    Options Read(const QByteArray& ini) const
    {
        QFile f(Path());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        // Closing flushes the buffered bytes. ReadOptions opens the file by its path and could
        // otherwise find it still empty.
        f.close();
        return ReadOptions(Path());
    }
    QByteArray Bytes() const
    {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QTemporaryDir Dir;
};

TEST_F(OptionsFile, AMissingOrEmptyFileGivesTheDefaults)
{
    const Options defaults;
    // This has to come before the first Read, which creates the file.
    EXPECT_EQ(ReadOptions(Path()), defaults) << "no file";
    EXPECT_EQ(Read(QByteArray()), defaults);
    EXPECT_EQ(defaults.TopSpeedLimit(), 8);
    EXPECT_EQ(defaults.SpeedUnit, 0);
    EXPECT_EQ(defaults.Baud, 4800);
    // The colours given at the default value are the custom colours' defaults as parsed.
    for (size_t i = 0; i < CustomColourKeys.size(); ++i)
        EXPECT_EQ(defaults.CustomColours[i], ParseCustomColour(QLatin1String(CustomColourKeys[i].Default))) << CustomColourKeys[i].Key;
    // The loop compares two results of the same parser, so these literal colours pin down what it
    // really yields. Index 0 is the BG key and index 8 the BELL key, as the CUSTOMCOLORS case
    // below shows.
    EXPECT_EQ(defaults.CustomColours[0], Rgb(0, 40, 30));
    EXPECT_EQ(defaults.CustomColours[8], Rgb(160, 0, 40));
}

TEST_F(OptionsFile, SettingsTextsAndTheOptionsTheyGive)
{
    // Each case names only its differences from the defaults, and the whole Options is compared,
    // so a text that also disturbs another option fails. An empty function means that the text
    // must leave every default standing.
    const struct {
        const char* ini;
        std::function<void(Options&)> expected; // applied to the defaults
    } cases[] = {
        {"[COMPORT]\nNUMBER= USB0 \n", [](Options& o) { o.PortNumber = QStringLiteral("USB0"); }},
        {"[COMPORT]\nNUMBER=\n", [](Options& o) { o.PortNumber = QString(); }},
        {"[COMPORT]\nBAUD= 9600 \n", [](Options& o) { o.Baud = 9600; }},
        {"[comport]\nbaud=auto\nFOUNDBAUD=115200\n",
         [](Options& o) {
             // Section, key and keyword match in any case, but AUTO must be the whole word:
             // AUTOMATIC below is refused. The found rate is an option of its own beside Baud, and
             // AUTO is no value for it.
             o.Baud = AutomaticBaud;
             o.FoundBaud = 115200;
         }},
        // Rates the port is never set to, and other words, keep the defaults.
        {"[COMPORT]\nBAUD=9601\nFOUNDBAUD=0\n", [](Options&) {}},
        {"[COMPORT]\nBAUD=AUTOMATIC\nFOUNDBAUD=AUTO\n", [](Options&) {}},
        {"[COMPORT]\nBAUD=\nFOUNDBAUD=300\n", [](Options&) {}},
        {"[BELLS]\n1BELLSOUNDFILE= /opt/one stroke.wav \n2BELLSOUNDFILE=B2.WAV\n",
         [](Options& o) {
             // Blanks at both ends are cut, while the blank inside the name and the case of the
             // letters stay, since a path may depend on them.
             o.SingleStrokeFile = QStringLiteral("/opt/one stroke.wav");
             o.DoubleStrokeFile = QStringLiteral("B2.WAV");
         }},
        {"[bells]\nshipbell= enabled \nBELLICON= bell\n", [](Options& o) { o.BellOn = o.BellIcon = true; }},
        {"[BELLS]\nSHIPBELL=yes\nBELLICON=BELLS\n", [](Options&) {}},
        {"[INSTRUMENT]\nCOLORINDEX= 7 \n", [](Options& o) { o.ColorIndex = 7; }},
        {"[INSTRUMENT]\nCOLORINDEX=15\n", [](Options& o) { o.ColorIndex = 15; }}, // the choice limits it
        {"[INSTRUMENT]\nCOLORINDEX=-3\n", [](Options& o) { o.ColorIndex = -3; }},
        {"[INSTRUMENT]\nCOLORINDEX=night\n", [](Options&) {}},
        {"[INSTRUMENT]\nNORTHINDICATOR=  needle \nCOMPASSUP=ShipCourseUp\nDIRECTIONS=local\n",
         [](Options& o) { o.NorthNeedle = o.CourseUp = o.LocalDirections = true; }},
        {"[INSTRUMENT]\nNORTHINDICATOR=NEEDLES\nCOMPASSUP=SHIP COURSE UP\nDIRECTIONS=DANSK\n", [](Options&) {}},
        {"[INSTRUMENT]\nSPEEDUNIT=km/h\n", [](Options& o) { o.SpeedUnit = 1; }},
        {"[instrument]\nspeedunit=  mph  \n", [](Options& o) { o.SpeedUnit = 2; }},
        {"[INSTRUMENT]\nSPEEDUNIT=KTS\n", [](Options&) {}},
        {"[INSTRUMENT]\nSPEEDUNIT=furlongs\n", [](Options& o) { o.SpeedUnit = NoSpeedUnit; }},
        {"[INSTRUMENT]\nSPEEDUNIT=K M H\n", [](Options& o) { o.SpeedUnit = NoSpeedUnit; }},
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=3\nSPEEDLIMIT2=201\nSPEEDLIMIT3=-40\n", [](Options&) {}},
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=4\nSPEEDLIMIT2=200\nSPEEDLIMIT3=fast\n", [](Options& o) { o.SpeedLimits = {4, 200, 32}; }},
        {"[SPEEDLIMITS]\nSPEEDLIMIT2=10\n[INSTRUMENT]\nTOPSPEEDLIMIT=10\n",
         [](Options& o) {
             // The two limits without a key keep their defaults 8 and 32. TOPSPEEDLIMIT holds a
             // speed and not a position: 10 is looked up among the limits and found at index 1,
             // which becomes the item.
             o.SpeedLimits = {8, 10, 32};
             o.TopSpeedItem = 1;
         }},
        {"[INSTRUMENT]\nTOPSPEEDLIMIT=12\n", [](Options&) {}},
        {"[INSTRUMENT]\nTOPSPEEDLIMIT= 32 \n", [](Options& o) { o.TopSpeedItem = 2; }},
        // Several equal limits: the last of them is the top.
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=20\nSPEEDLIMIT2=20\nSPEEDLIMIT3=20\n[INSTRUMENT]\nTOPSPEEDLIMIT=20\n",
         [](Options& o) {
             o.SpeedLimits = {20, 20, 20};
             // Items 0 and 1 would also give a top speed of 20, so only comparing the item itself
             // shows which of the equal limits was taken.
             o.TopSpeedItem = 2;
         }},
        {"[CUSTOMCOLORS]\nBG= 0 , 40 , 31 \nSOG=300,0,0\nBELL=\n",
         [](Options& o) {
             // One step off the default blue of 30, so a text with blanks that was not read at all
             // would show.
             o.CustomColours[0] = Rgb(0, 40, 31);
             // Parts wrap at a byte: 300 - 256 = 44.
             o.CustomColours[1] = Rgb(44, 0, 0);
             // An empty colour gives 0, not the default Rgb(160, 0, 40). This differs from an
             // empty BAUD, which keeps its default.
             o.CustomColours[8] = 0;
         }},
        // Keys outside their sections count for nothing.
        {"SPEEDUNIT=KMH\n[INSTRUMENTS]\nCOLORINDEX=4\n[BELL]\nSHIPBELL=ENABLED\n", [](Options&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // Made anew for each case, so the changes of one case do not reach the next.
        Options expected;
        c.expected(expected);
        EXPECT_EQ(Read(c.ini), expected);
    }
}

TEST_F(OptionsFile, TheTopOfTheScaleFollowsTheChosenLimit)
{
    // 99 matches no limit, so the item stays at its default, the first limit, which this file has
    // set to 10.
    EXPECT_EQ(Read("[SPEEDLIMITS]\nSPEEDLIMIT1=10\n[INSTRUMENT]\nTOPSPEEDLIMIT=99\n").TopSpeedLimit(), 10);
    // 150 is a limit only because the same file says so; the top speed must be matched against the
    // limits just read, not against the defaults.
    EXPECT_EQ(Read("[SPEEDLIMITS]\nSPEEDLIMIT3=150\n[INSTRUMENT]\nTOPSPEEDLIMIT=150\n").TopSpeedLimit(), 150);
}

TEST(CustomColour, TextsAndTheirColours)
{
    // Blanks vanish even inside a number, so "1 2 8" is 128. Missing or unreadable parts count as
    // 0 and parts after the third are ignored. Numbers keep their low byte: 256, 512 and 257 give
    // 0, 0 and 1, and -1 gives 255. A part may be hexadecimal behind $, x or 0x, and a fraction is
    // cut off, 12.7 to 12.
    const struct {
        const char* text;
        TColor expected;
    } cases[] = {
        {"0,40,30", Rgb(0, 40, 30)},   {" 0 , 40 , 30 ", Rgb(0, 40, 30)}, {"300,0,0", Rgb(44, 0, 0)},
        {"256,512,257", Rgb(0, 0, 1)}, {"255", Rgb(255, 0, 0)},           {"1,2", Rgb(1, 2, 0)},
        {"", 0},                       {"1,2,3,4,5", Rgb(1, 2, 3)},       {"red,green,blue", 0},
        {"-1,0,0", Rgb(255, 0, 0)},    {",,9", Rgb(0, 0, 9)},             {"1 2 8", Rgb(128, 0, 0)},
        {"$10,x20,0x30", Rgb(16, 32, 48)}, {"12.7,3,4", Rgb(12, 3, 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCustomColour(QLatin1String(c.text)), c.expected) << c.text;
}

TEST(SpeedUnitTable, KeywordsFactorsAndNames)
{
    // The lookup is exact: lower case and a trailing blank both miss. Settings texts such as "
    // mph  " are still accepted in the cases above, so trimming and upper-casing have to happen
    // before this call.
    const struct {
        const char* keyword;
        int unit;
    } cases[] = {{"KNOTS", 0}, {"KTS", 0}, {"KMH", 1}, {"KM/H", 1}, {"MPH", 2},
                 {"knots", NoSpeedUnit}, {"", NoSpeedUnit}, {"M/H", NoSpeedUnit}, {"KMH ", NoSpeedUnit}};
    for (const auto& c : cases) EXPECT_EQ(FindSpeedUnit(QLatin1String(c.keyword)), c.unit) << c.keyword;
    // Factors turn knots into the unit: 10 knots are 18.52 km/h or 11.51 mph.
    EXPECT_EQ(SpeedUnits[0].Factor, 1.0);
    EXPECT_EQ(SpeedUnits[1].Factor, 1.852);
    EXPECT_EQ(SpeedUnits[2].Factor, 1.151);
    EXPECT_EQ(SpeedUnits[0].Name, SpeedUnitName::Knots);
    EXPECT_EQ(SpeedUnits[1].Name, SpeedUnitName::Kmh);
    EXPECT_EQ(SpeedUnits[2].Name, SpeedUnitName::Mph);
    // Items outside 0 to 2 fall back to knots, so the result can be used as an index into
    // SpeedUnits.
    for (int item : {-1, 0, 3}) EXPECT_EQ(SpeedUnitOfItem(item), 0) << item;
    EXPECT_EQ(SpeedUnitOfItem(2), 2);
}

TEST(UpperAZ, OnlyAToZChange)
{
    // QString::toUpper would turn å and æ into Å and Æ as well; here they must stay as they are.
    EXPECT_EQ(UpperAZ(QString::fromUtf8("ttyusb0 åæ km/h")), QString::fromUtf8("TTYUSB0 åæ KM/H"));
}

// Each write, the bytes it leaves in a file, and the choice read back from them.
TEST_F(OptionsFile, EachWriteStoresTheKeywordReadingTakesBack)
{
    // Two rows do not return what was given. NoSpeedUnit is written as KNOTS and so reads back as
    // 0, and WriteTopSpeedLimit takes the speed 32, which reads back as item 2 because 32 is the
    // default third limit. A colour index is stored without limiting, even -1.
    const struct {
        std::function<void(const QString&)> write;
        const char* bytes;
        std::function<bool(const Options&)> readBack;
    } cases[] = {
        {[](const QString& f) { WriteColorIndex(f, 10); }, "[INSTRUMENT]\r\nCOLORINDEX=10\r\n",
         [](const Options& o) { return o.ColorIndex == 10; }},
        {[](const QString& f) { WriteColorIndex(f, -1); }, "[INSTRUMENT]\r\nCOLORINDEX=-1\r\n",
         [](const Options& o) { return o.ColorIndex == -1; }},
        {[](const QString& f) { WriteTwoWay(f, CompassUpOption, true); }, "[INSTRUMENT]\r\nCOMPASSUP=SHIPCOURSEUP\r\n",
         [](const Options& o) { return o.CourseUp; }},
        {[](const QString& f) { WriteTwoWay(f, CompassUpOption, false); }, "[INSTRUMENT]\r\nCOMPASSUP=NORTHUP\r\n",
         [](const Options& o) { return !o.CourseUp; }},
        {[](const QString& f) { WriteTwoWay(f, NorthIndicatorOption, true); }, "[INSTRUMENT]\r\nNORTHINDICATOR=NEEDLE\r\n",
         [](const Options& o) { return o.NorthNeedle; }},
        {[](const QString& f) { WriteTwoWay(f, NorthIndicatorOption, false); }, "[INSTRUMENT]\r\nNORTHINDICATOR=ARROW\r\n",
         [](const Options& o) { return !o.NorthNeedle; }},
        {[](const QString& f) { WriteTwoWay(f, DirectionsOption, true); }, "[INSTRUMENT]\r\nDIRECTIONS=LOCAL\r\n",
         [](const Options& o) { return o.LocalDirections; }},
        {[](const QString& f) { WriteTwoWay(f, DirectionsOption, false); }, "[INSTRUMENT]\r\nDIRECTIONS=ENGLISH\r\n",
         [](const Options& o) { return !o.LocalDirections; }},
        {[](const QString& f) { WriteTwoWay(f, ShipBellOption, true); }, "[BELLS]\r\nSHIPBELL=ENABLED\r\n",
         [](const Options& o) { return o.BellOn; }},
        {[](const QString& f) { WriteTwoWay(f, ShipBellOption, false); }, "[BELLS]\r\nSHIPBELL=DISABLED\r\n",
         [](const Options& o) { return !o.BellOn; }},
        {[](const QString& f) { WriteSpeedUnit(f, 1); }, "[INSTRUMENT]\r\nSPEEDUNIT=KMH\r\n",
         [](const Options& o) { return o.SpeedUnit == 1; }},
        {[](const QString& f) { WriteSpeedUnit(f, 2); }, "[INSTRUMENT]\r\nSPEEDUNIT=MPH\r\n",
         [](const Options& o) { return o.SpeedUnit == 2; }},
        {[](const QString& f) { WriteSpeedUnit(f, NoSpeedUnit); }, "[INSTRUMENT]\r\nSPEEDUNIT=KNOTS\r\n",
         [](const Options& o) { return o.SpeedUnit == 0; }},
        {[](const QString& f) { WriteTopSpeedLimit(f, 32); }, "[INSTRUMENT]\r\nTOPSPEEDLIMIT=32\r\n",
         [](const Options& o) { return o.TopSpeedItem == 2; }},
        {[](const QString& f) { WriteBaud(f, 38400); }, "[COMPORT]\r\nBAUD=38400\r\n",
         [](const Options& o) { return o.Baud == 38400; }},
        {[](const QString& f) { WriteBaud(f, AutomaticBaud); }, "[COMPORT]\r\nBAUD=AUTO\r\n",
         [](const Options& o) { return o.Baud == AutomaticBaud; }},
        {[](const QString& f) { WriteFoundBaud(f, 57600); }, "[COMPORT]\r\nFOUNDBAUD=57600\r\n",
         [](const Options& o) { return o.FoundBaud == 57600; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Writes change an existing file in place, so without this the keys of earlier cases would
        // still be among the bytes compared.
        QFile::remove(Path());
        c.write(Path());
        EXPECT_EQ(Bytes(), QByteArray(c.bytes));
        EXPECT_TRUE(c.readBack(ReadOptions(Path())));
    }
}

TEST_F(OptionsFile, AWriteChangesItsKeyInPlaceAndNothingElse)
{
    // Read serves here only to put the file in place; its result is not needed.
    Read("; by hand\r\n[INSTRUMENT]\r\nspeedunit = km/h \r\nCOLORINDEX=3\r\n\r\n[TAIL]\r\nLAST=1\r\n");
    WriteSpeedUnit(Path(), 2);
    // The key is found despite its lower case and the blanks around the equals sign, and its line
    // is rewritten in the standard form. The comment, the empty line, the other keys and their
    // order stay byte for byte.
    EXPECT_EQ(Bytes(), QByteArray("; by hand\r\n[INSTRUMENT]\r\nSPEEDUNIT=MPH\r\nCOLORINDEX=3\r\n\r\n[TAIL]\r\nLAST=1\r\n"));
}

// What the settings keep of a chosen source, and what the next start opens from it.
TEST(PortSetting, EverySourceButAPseudoTerminalIsKeptAndNamesTheSameSourceAgain)
{
    const QString tty = QStringLiteral("tty");
    // The stored text need not equal the source, but it must lead back to the same device:
    // /dev/ttyACM1 is kept as ACM1 and reopened as ttyACM1. A device without the prefix is kept
    // with its full path, which tells it from the short names that get the prefix put back.
    const struct {
        const char* legend;
        const char* source;
        const char* stored; // nullptr: not stored
        const char* reopened;
    } cases[] = {
        {"a system port without its prefix", "ttyUSB0", "USB0", "ttyUSB0"},
        {"...also given as its path", "/dev/ttyACM1", "ACM1", "ttyACM1"},
        {"a path by the receiver's id, as written", "/dev/serial/by-id/usb-u-blox_GNSS-if00", "/dev/serial/by-id/usb-u-blox_GNSS-if00",
         "/dev/serial/by-id/usb-u-blox_GNSS-if00"},
        {"a path by the socket", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0",
         "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0"},
        {"a link of the user's own", "/home/ann/gps", "/home/ann/gps", "/home/ann/gps"},
        {"a device without the prefix", "rfcomm0", "/dev/rfcomm0", "/dev/rfcomm0"},
        {"a network source", "udp://:10110", "udp://:10110", "udp://:10110"},
        {"a pseudo-terminal", "/dev/pts/7", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const QString stored = PortSetting(QString::fromUtf8(c.source), tty);
        if (!c.stored) {
            // The answer for "do not store" is a null string; an empty but non-null one would fail
            // here.
            EXPECT_TRUE(stored.isNull()) << stored.toStdString();
            continue;
        }
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(PortOfSetting(stored, tty), QString::fromUtf8(c.reopened));
    }
    // Files written before: a number finds its port in the list, an address needs none.
    EXPECT_FALSE(PortSettingNamesItself(QStringLiteral("USB0")));
    EXPECT_FALSE(PortSettingNamesItself(QStringLiteral("0")));
    EXPECT_TRUE(PortSettingNamesItself(QStringLiteral("gpsd://localhost:2947")));
}

} // namespace
