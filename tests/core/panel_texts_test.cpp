// The texts of the control panel read from the language file, without a window.
#include "core/panel_texts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class PanelTextsFile : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes) const
    {
        const QString path = Dir.filePath(QStringLiteral("Kurslyn-languages.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir Dir;
};

// A translation is used only where its section's header stands in the file; a key it
// lacks keeps the English text and is named, and the automatic baud item is its own.
TEST_F(PanelTextsFile, ATranslationReplacesTheKeysItHas)
{
    const PanelTexts english = EnglishPanelTexts();
    const struct {
        const char* File;
        bool Usable;
        const char* Language;
        bool Translated;
    } cases[] = {
        {"[LOCALIZATION]\nLANGUAGE=dansk\n[DANSK]\n03=maks\n06=Luk\n47=Automatisk\n", true, "DANSK", true},
        {"[LOCALIZATION]\nLANGUAGE=dansk\n[DANSK]\n03=maks\n", false, "ENGLISH", false},
        {"[LOCALIZATION]\nLANGUAGE=dansk\n", true, "DANSK", false},
        {"", true, "", false},
    };
    for (const auto& c : cases) {
        const PanelTexts texts = ReadPanelTexts(Write(c.File), c.Usable);
        EXPECT_EQ(texts.Language, QString::fromLatin1(c.Language)) << c.File;
        EXPECT_EQ(texts.Translated, c.Translated) << c.File;
        if (!c.Translated) {
            EXPECT_EQ(texts.Keys, english.Keys) << c.File;
            EXPECT_EQ(texts.BaudAutomatic, english.BaudAutomatic) << c.File;
            continue;
        }
        EXPECT_EQ(texts[PanelText::Max], QStringLiteral("maks"));
        EXPECT_EQ(texts[PanelText::ClosePort], QStringLiteral("Luk"));
        EXPECT_EQ(texts[PanelText::OpenPort], english[PanelText::OpenPort]);
        EXPECT_EQ(texts.BaudAutomatic, QStringLiteral("Automatisk"));
        EXPECT_EQ(texts.Missing.size(), PanelTexts::KeyCount - 2);
        EXPECT_FALSE(texts.Missing.contains(QStringLiteral("03")));
        EXPECT_TRUE(texts.Missing.contains(QStringLiteral("07")));
    }
}

TEST_F(PanelTextsFile, FileContainsLineComparesTrimmedLinesInUpperCase)
{
    const struct {
        QByteArray file;
        const char* wanted;
        bool found;
    } cases[] = {
        {"a\n[DANSK]\nb\n", "[DANSK]", true},
        {"a\n  [dansk]  \nb\n", " [DanSk] ", true},
        {"a\n\t[DANSK]\n", "[DANSK]", false},
        {"a\n[DANSK]\t\n", "[DANSK]", false},
        {"[DANSK]", "[DANSK]", true},               // last line without a line break
        {"x\r\n[DANSK]\r\ny\r\n", "[DANSK]", true},
        {"x\r[DANSK]\ry", "[DANSK]", true},
        {"\xef\xbb\xbf[DANSK]\n", "[DANSK]", true}, // byte order mark
        {"[\xc3\xa6]\n", "[\xc3\x86]", false},      // æ and Æ are not a to z
        {"[\xc3\xa6]\n", "[\xc3\xa6]", true},
        {"[\xe6]\n", "[\xc3\xa6]", true},           // Latin-1 file
        {"[DANSK] x\n", "[DANSK]", false},
        {"", "", false},                              // no lines at all
        {"a\n\nb\n", "", true},                       // an empty line
        {"a\n   \nb\n", "", true},                    // a line of blanks
        {"[]\n", "[]", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileContainsLine(Write(c.file), QString::fromUtf8(c.wanted)), c.found)
            << c.file.toStdString() << " / " << c.wanted;
    }
}

// The words for old data: the section's keys replace the English words one by one;
// another section's keys, and a file that is not there, change nothing.
TEST_F(PanelTextsFile, StaleWordsOfTheLanguageSection)
{
    const StaleWords english;
    StaleWords danish = english;
    danish.NoFixFor = QStringLiteral("intet fix i %1");
    danish.UnreadableMark = QStringLiteral("ULAESELIG");
    const QString file = Write("[DANSK]\n42=intet fix i %1\n49=ULAESELIG\n47=Automatisk\n[NORSK]\n41=ingen data i %1\n");
    EXPECT_EQ(ReadStaleWords(file, QStringLiteral("DANSK")), danish);
    EXPECT_EQ(ReadStaleWords(file, QStringLiteral("ENGLISH")), english);
    EXPECT_EQ(ReadStaleWords(Dir.filePath(QStringLiteral("missing.txt")), QStringLiteral("DANSK")), english);
}

} // namespace
