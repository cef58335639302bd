// The settings-file layer on real files: reads, in-place writes, appends, atomic replace.
#include "support/file_rights.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString File() const { return Folder.Path(QStringLiteral("Kurslyn.ini")); }
    QString Read(const QString& section, const QString& key, const QString& def = QStringLiteral("<none>")) const
    {
        return IniReadString(File(), section, key, def);
    }
    TempAppFolder Folder;
    // A write that cannot be done fails with the layer's message, never as done.
    void ExpectWriteFails() const
    {
        try {
            IniWriteString(File(), "INSTRUMENT", "COLORINDEX", "4");
            ADD_FAILURE() << "the write was reported as done";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(e.Message, QStringLiteral("Unable to write to %1").arg(File()));
        }
    }

    // A write without the superuser's rights must fail with the layer's message.
    void ExpectWriteRefused() const
    {
        WithoutFileOverride rights;
        ASSERT_TRUE(rights.Active());
        ExpectWriteFails();
    }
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

TEST_F(IniFileTest, AFileThatTellsNoSizeIsReadWhole)
{
    const QString file = QStringLiteral("/proc/self/status");
    ASSERT_EQ(QFileInfo(file).size(), 0) << "a file of /proc tells no size";
    bool ok = false;
    const QStringList lines = ReadTextLines(file, &ok);
    ASSERT_TRUE(ok);
    ASSERT_GT(lines.size(), 5);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Name:")));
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

// A write keeps every other line reading as it did, whichever way the file was decoded.
TEST_F(IniFileTest, WriteKeepsHowEveryOtherLineReads)
{
    const QString aTilde = QStringLiteral("X=\u00C3\u00A9"); // X=Ã© read from a Latin-1 file
    const struct {
        const char* legend;
        QByteArray original;
        QString value;
        QStringList expected;
    } cases[] = {
        {"the only invalid UTF-8 is on the line replaced: the rest in Latin-1 bytes would read as UTF-8",
         QByteArray::fromHex("5b535d0d0a4b3de90d0a583dc3a90d0a"), QStringLiteral("1"),
         {"[S]", "K=1", aTilde}},
        {"the same after two bytes that keep the first line from being a section line",
         QByteArray::fromHex("00015b535d0d0a4b3de90d0a583dc3a90d0a"), QStringLiteral("1"),
         {QString::fromLatin1("\0\1[S]", 5), QStringLiteral("K=\u00E9"), aTilde, "", "[S]", "K=1"}},
        {"a value beyond Latin-1 in a Latin-1 file: the file becomes UTF-8 as a whole",
         QByteArray::fromHex("5b535d0d0a4b3de90d0a583dc3a90d0a593de90d0a"), QStringLiteral("\u20AC"),
         {"[S]", QStringLiteral("K=\u20AC"), aTilde, QStringLiteral("Y=\u00E9")}},
        {"a Latin-1 value in a Latin-1 file",
         QByteArray::fromHex("5b535d0d0a4b3d310d0a583dc3a90d0a593de90d0a"), QStringLiteral("\u00E9"),
         {"[S]", QStringLiteral("K=\u00E9"), aTilde, QStringLiteral("Y=\u00E9")}},
        {"a UTF-8 file stays UTF-8",
         QByteArray::fromHex("5b535d0d0a4b3d310d0a583dc3a90d0a"), QStringLiteral("\u00E9"),
         {"[S]", QStringLiteral("K=\u00E9"), QStringLiteral("X=\u00E9")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        Folder.Write(QStringLiteral("Kurslyn.ini"), c.original);
        IniWriteString(File(), "S", "K", c.value);
        EXPECT_EQ(ReadTextLines(File()), c.expected);
    }
    Folder.Write(QStringLiteral("Kurslyn.ini"), cases[0].original);
    IniWriteString(File(), "S", "K", "1");
    EXPECT_EQ(Read("S", "X"), QStringLiteral("\u00C3\u00A9"));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotReplaced)
{
    const QByteArray original = "[INSTRUMENT]\r\nCOLORINDEX=3\r\n; the user's notes\r\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), original);
    SetMode(File(), 0200); // writable, not readable
    ExpectWriteRefused();
    SetMode(File(), 0600);
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), original);
}

TEST_F(IniFileTest, StaleSaveTemporariesAreRemovedAndNothingElse)
{
    // Made by a real atomic write cut short: the name QSaveFile gives its temporary.
    const QStringList stale = {"Kurslyn.ini.wPxOFr", "Kurslyn.ini.AIpWSJ", "Kurslyn.ini.zeXpJm"};
    const QStringList kept = {"Kurslyn.ini", "Kurslyn.ini.bak", "Kurslyn.ini.backup", "Kurslyn.ini.BACKUP",
                              "Kurslyn.ini.wPxOF1", "Kurslyn.ini.wPxOFrr", "Kurslyn.iniwPxOFr", "Other.ini.wPxOFr",
                              "Kurslyn-languages.txt"};
    for (const QString& name : stale + kept) Folder.Write(name, "x");
    RemoveStaleSaveTemporaries(File());
    QStringList left = QDir(Folder.Dir.path()).entryList(QDir::Files);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(IniFileTest, WriteIntoAFolderThatCannotBeWrittenRaisesAndLeavesTheFileWhole)
{
    const QByteArray original = "[INSTRUMENT]\r\nCOLORINDEX=3\r\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), original);
    SetMode(Folder.Dir.path(), 0555);
    ExpectWriteRefused();
    SetMode(Folder.Dir.path(), 0700);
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

// A full disk: the file that had 511 bytes must not become the 255 that still fit.
TEST_F(IniFileTest, AWriteThatDoesNotFitLeavesTheFileByteForByte)
{
    QByteArray original = "[COMPORT]\r\nNUMBER=USB0\r\n\r\n[INSTRUMENT]\r\nCOLORINDEX=3\r\n";
    while (original.size() < 511) original += "; note\r\n";
    original.truncate(509);
    original += "\r\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), original);
    {
        FileSizeLimit full(255);
        ASSERT_TRUE(full.Active());
        ExpectWriteFails();
    }
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), original);
    EXPECT_EQ(QDir(Folder.Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kurslyn.ini")}) << "nothing left beside it";
    EXPECT_EQ(Read("INSTRUMENT", "COLORINDEX"), QStringLiteral("3"));
}

// A file far beyond any settings file is read up to the limit, in whole lines, and
// never rewritten (that would lose all the rest).
TEST_F(IniFileTest, AnOversizedFileIsReadAsFarAsTheLimitAndNeverWritten)
{
    const QByteArray head = "[INSTRUMENT]\nCOLORINDEX=3\n";
    QByteArray bytes = head;
    bytes += QByteArray(TIniFile::MaxFileSize - bytes.size() - 4, ';') + "\nCUT=123456789\n"; // the limit falls inside CUT
    bytes += "LATE=1\n" + QByteArray(2 * TIniFile::MaxFileSize, ';') + "\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), bytes);
    EXPECT_EQ(Read("INSTRUMENT", "COLORINDEX"), QStringLiteral("3"));
    EXPECT_EQ(Read("INSTRUMENT", "CUT"), QStringLiteral("<none>")) << "a line cut by the limit is not read";
    EXPECT_EQ(Read("INSTRUMENT", "LATE"), QStringLiteral("<none>"));
    const QStringList lines = ReadTextLines(File());
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(FileTooLarge(File()));
    EXPECT_THROW(IniWriteString(File(), "INSTRUMENT", "COLORINDEX", "4"), EPlatformError);
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), bytes);
}

} // namespace
