// The settings-file layer on real files: reads, in-place writes, appends, atomic replace.
#include "support/test_support.h"

#include "platform/inifile.h"

#include <QFile>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString File() const { return Folder.Path(QStringLiteral("Kurslyn.ini")); }
    QString Read(const QString& section, const QString& key, const QString& def = QStringLiteral("<none>")) const
    {
        return IniReadString(File(), section, key, def);
    }
    TempAppFolder Folder;
};

TEST_F(IniFileTest, ReadsValuesWithoutRegardToCase)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"),
                 "; a comment\r\n"
                 "[Instrument]\r\n"
                 "SpeedUnit =  km/h  \r\n"
                 "no equals sign here\r\n"
                 "\r\n"
                 "COLORINDEX=3\r\n"
                 "COLORINDEX=7\r\n"          // duplicate: the first counts
                 "EMPTY=\r\n"
                 "[COMPORT]\r\n"
                 "NUMBER=USB0\r\n");
    EXPECT_EQ(Read("INSTRUMENT", "SPEEDUNIT"), QStringLiteral("km/h"));
    EXPECT_EQ(Read("instrument", "colorindex"), QStringLiteral("3"));
    EXPECT_EQ(Read("INSTRUMENT", "EMPTY"), QString());
    EXPECT_EQ(Read("ComPort", "Number"), QStringLiteral("USB0"));
    EXPECT_EQ(Read("COMPORT", "SPEEDUNIT"), QStringLiteral("<none>")); // keys belong to their section
    EXPECT_EQ(Read("BELLS", "SHIPBELL"), QStringLiteral("<none>"));
    EXPECT_EQ(IniReadString(Folder.Path("absent.ini"), "A", "B", "dflt"), QStringLiteral("dflt"));
}

TEST_F(IniFileTest, OddFilesAreReadWithoutTrouble)
{
    const QByteArray longValue(10000, 'x');
    Folder.Write(QStringLiteral("Kurslyn.ini"), "KEY=outside any section\n[A]\nLONG=" + longValue + "\n[B]\nK=v");
    EXPECT_EQ(Read("A", "KEY"), QStringLiteral("<none>"));
    EXPECT_EQ(Read("A", "LONG").size(), TIniFile::MaxValueLength); // values are cut at 2047 characters
    EXPECT_EQ(Read("B", "K"), QStringLiteral("v"));                 // a last line without a line break
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    EXPECT_EQ(Read("A", "KEY"), QStringLiteral("<none>"));
}

TEST_F(IniFileTest, WriteChangesTheKeyInPlaceAndKeepsEveryOtherLine)
{
    const QByteArray original =
        "; settings\r\n"
        "[COMPORT]\r\n"
        "NUMBER=USB0\r\n"
        "\r\n"
        "[Instrument]\r\n"
        "junk line\r\n"
        "ColorIndex = 3 \r\n"
        "SPEEDUNIT=KNOTS\r\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), original);
    IniWriteString(File(), "INSTRUMENT", "COLORINDEX", "10");
    QByteArray expected = original;
    expected.replace("ColorIndex = 3 ", "COLORINDEX=10");
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), expected);
}

TEST_F(IniFileTest, WriteAppendsToItsSectionOrAddsTheSection)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[BELLS]\nSHIPBELL=ENABLED\n\n[INSTRUMENT]\nCOLORINDEX=2\n");
    IniWriteString(File(), "bells", "BELLICON", "BELL");
    IniWriteString(File(), "SPEEDLIMITS", "SPEEDLIMIT1", "10");
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")),
              QByteArray("[BELLS]\nSHIPBELL=ENABLED\nBELLICON=BELL\n\n[INSTRUMENT]\nCOLORINDEX=2\n\n"
                         "[SPEEDLIMITS]\nSPEEDLIMIT1=10\n"));
    EXPECT_EQ(Read("BELLS", "BELLICON"), QStringLiteral("BELL"));
}

TEST_F(IniFileTest, WriteCreatesTheFileAndKeepsNonAsciiText)
{
    IniWriteString(File(), "INSTRUMENT", "DIRECTIONSLOCAL", QStringLiteral("N,N\u00D8,\u00D8"));
    EXPECT_EQ(Read("INSTRUMENT", "DIRECTIONSLOCAL"), QStringLiteral("N,N\u00D8,\u00D8"));
    IniWriteString(File(), "INSTRUMENT", "COLORINDEX", "1");
    EXPECT_EQ(Read("INSTRUMENT", "DIRECTIONSLOCAL"), QStringLiteral("N,N\u00D8,\u00D8"));
}

TEST_F(IniFileTest, ALatin1FileStaysLatin1)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\nDIRECTIONSLOCAL=N,N\xD8\n");
    EXPECT_EQ(Read("INSTRUMENT", "DIRECTIONSLOCAL"), QStringLiteral("N,N\u00D8"));
    IniWriteString(File(), "INSTRUMENT", "COLORINDEX", "2");
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), QByteArray("[INSTRUMENT]\nDIRECTIONSLOCAL=N,N\xD8\nCOLORINDEX=2\n"));
}

TEST_F(IniFileTest, WriteIntoAFolderThatCannotBeWrittenRaisesAndLeavesTheFileWhole)
{
    const QByteArray original = "[INSTRUMENT]\r\nCOLORINDEX=3\r\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), original);
    MakeReadOnlyForOthers(Folder.Dir.path());
    const QString file = File();
    const int rc = RunUnprivileged([file] {
        try {
            IniWriteString(file, "INSTRUMENT", "COLORINDEX", "4");
        } catch (const EPlatformError& e) {
            return e.Message == QStringLiteral("Unable to write to %1").arg(file) ? 0 : 2;
        }
        return 1; // no error raised
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), original);
    EXPECT_EQ(QDir(Folder.Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kurslyn.ini")});
}

TEST_F(IniFileTest, WriteWhereTheFileIsAFolderRaises)
{
    QDir(Folder.Dir.path()).mkdir(QStringLiteral("Kurslyn.ini"));
    try {
        IniWriteString(File(), "A", "B", "C");
        ADD_FAILURE() << "no error";
    } catch (const EPlatformError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Unable to write to %1").arg(File()));
    }
}

} // namespace
