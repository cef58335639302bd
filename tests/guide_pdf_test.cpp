// The user guide as a PDF: its text can be searched and copied as it was written, so
// letters that the font draws as one ligature ("ti" in "settings") come back as letters.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class GuidePdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils; ./setup.sh test installs it)";
    }
    // The text of a PDF as a reader's search sees it.
    static QString TextOf(const QString& pdf)
    {
        const ProgramOutcome text = RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        EXPECT_EQ(text.code, 0) << text.out.toStdString();
        return text.out;
    }
    static bool HasWord(const QString& text, const QString& word)
    {
        return text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word), QRegularExpression::CaseInsensitiveOption));
    }
};

TEST_F(GuidePdf, WordsDrawnWithLigaturesAreFoundAsWords)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("ligatures.pdf"));
    const ProgramOutcome made = RunProgram(QStringLiteral(KURSLYN_MAKE_GUIDE_PDF),
                                           {QStringLiteral(KURSLYN_SOURCE_DIR "/tests/data/guide/ligatures.md"), pdf});
    ASSERT_EQ(made.code, 0) << made.out.toStdString();
    const QString text = TextOf(pdf);
    for (const char* word : {"settings", "office", "notifications", "first", "fix", "flag", "offset", "traffic", "after",
                             "station", "button", "effect", "official", "shuffle", "fitting", "affluent", "Ligatures"})
        EXPECT_TRUE(HasWord(text, QLatin1String(word))) << word << " in:\n" << text.toStdString();
}

TEST_F(GuidePdf, TheBuiltGuideIsSearchable)
{
    const QString text = TextOf(QStringLiteral(KURSLYN_GUIDE_PDF));
    for (const char* word : {"settings", "Settings file", "first", "effect", "button", "Kurslyn user guide"})
        EXPECT_TRUE(HasWord(text, QLatin1String(word))) << word;
}

} // namespace
