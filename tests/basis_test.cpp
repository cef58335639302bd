// The helper unit: number texts, printing of reals, the field table, files.
#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <set>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int Unchecked = -999;

struct IntCase {
    const char* text;
    bool isInt;
    int value;
};

TEST(Basis, IntegerTexts)
{
    const IntCase cases[] = {
        {"42", true, 42},
        {"  42", true, 42},            // leading blanks are skipped
        {"42 ", false, 42},            // a blank behind the digits ends the reading
        {"+7", true, 7},
        {"-7", true, -7},
        {"-12a", false, 12},           // digits then a letter: the digits' value, without the sign
        {"$1F", true, 31},             // hexadecimal forms
        {"x1f", true, 31},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"---", false, 0},
        {"", false, 0},
        {"12.5", false, 12},           // a decimal point: the whole part
        {"abc", false, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, Unchecked}, // does not fit in 32 bits: not an integer text
        {"\t5", false, 0},             // only blanks count as blanks
    };
    for (const IntCase& c : cases) {
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(IsIntText(t), c.isInt) << c.text;
        if (c.value != Unchecked) {
            EXPECT_EQ(TextToInt(t), c.value) << c.text;
        }
    }
}

TEST(Basis, RealTexts)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"4.2", 4.2},  {" 4.2 ", 4.2}, {"-0.5", -0.5}, {".5", 0.5},   {"5.", 5.0},
        {".", 0.0},    {"1e3", 1000},  {"1.5E-2", 0.015}, {"+2", 2.0}, {"", 0.0},
        {"4,2", 0.0},  // a decimal comma is not a real text
        {"1e", 0.0},   {"abc", 0.0},   {"0x10", 0.0}, {"12.3.4", 0.0}, {"1e999", 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToReal(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Basis, RealTextIgnoresTheUsersLocale)
{
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    std::setlocale(LC_NUMERIC, "da_DK.UTF-8");
    EXPECT_DOUBLE_EQ(TextToReal(QStringLiteral("12.75")), 12.75);
    EXPECT_EQ(RealToText(1, 12.75), QStringLiteral("12.8"));
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(old);
}

TEST(Basis, RealToTextRoundsHalfAwayOnTheDecimalExpansion)
{
    const struct {
        int decimals;
        double value;
        const char* text;
    } cases[] = {
        {1, 0.25, "0.3"},   {1, 0.15, "0.1"},   // 0.15 is 0.1499999... as a 64-bit float
        {0, 2.5, "3"},      {0, 239.5, "240"},  {0, 238.5, "239"}, {0, 359.7, "360"},
        {1, 4.2, "4.2"},    {1, 0.04, "0.0"},   {1, 0.074, "0.1"}, {1, 16, "16.0"},
        {1, 9.96, "10.0"},  {1, -1.25, "-1.3"}, {0, -0.4, "0"},    {1, 0.0, "0.0"},
        {1, 1234567.85, "1234567.9"}, {0, 1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(RealToText(c.decimals, c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(Basis, IntToTextAndZeroPadding)
{
    EXPECT_EQ(IntToText(-15), QStringLiteral("-15"));
    EXPECT_EQ(IntToZeroPadded(7, 3), QStringLiteral("007"));
    EXPECT_EQ(IntToZeroPadded(1234, 3), QStringLiteral("1234"));
    EXPECT_EQ(IntToZeroPadded(0, 0), QStringLiteral("0"));
}

TEST(Basis, TrimAndRemove)
{
    QString s = QStringLiteral("  a b \t ");
    TrimSpaces(s);
    EXPECT_EQ(s, QStringLiteral("a b \t")); // only blanks are trimmed
    RemoveChar(s, QLatin1Char(' '));
    EXPECT_EQ(s, QStringLiteral("ab\t"));
}

TEST(Basis, SplitFields)
{
    EXPECT_EQ(SplitFields(QStringLiteral(" a, b c ,,d "), QStringLiteral(",")), (QStringList{"a", "b c", "", "d"}));
    // A closing separator gives no empty last field.
    EXPECT_EQ(SplitFields(QStringLiteral("a,b,"), QStringLiteral(",")), (QStringList{"a", "b"}));
    const QStringList rmc = SplitFields(
        QStringLiteral("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"), QStringLiteral(","));
    EXPECT_EQ(rmc.size(), 12);
    EXPECT_EQ(rmc.last(), QStringLiteral("W*6A"));
}

TEST(Basis, SplitFieldsOfAnEmptyTextHoldsNoFields)
{
    for (const char* t : {"", "   "}) EXPECT_TRUE(SplitFields(QString::fromLatin1(t), QStringLiteral(",")).isEmpty()) << t;
}

TEST(Basis, SplitFieldsStopsAt512)
{
    QStringList parts;
    for (int i = 1; i <= 600; ++i) parts << QString::number(i);
    const QStringList fields = SplitFields(parts.join(QLatin1Char(',')), QStringLiteral(","));
    EXPECT_EQ(fields.size(), 512);
    EXPECT_EQ(fields.first(), QStringLiteral("1"));
    EXPECT_EQ(fields.last(), QStringLiteral("512"));
}

TEST(Basis, RandomDrawsCoverTheirRangeOnly)
{
    RandomSource random;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Between(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(random.Between(5, 5), 5);
    EXPECT_EQ(random.Between(7, 3), 7) << "a high below the low gives the low";
}

// Each owner draws its own sequence: one seed repeats it, and drawing from one source
// takes nothing from another.
TEST(Basis, RandomSourcesOfOneSeedDrawTheSameSequenceApart)
{
    RandomSource first(77), second(77), other(78);
    std::vector<int> drawn, again, different;
    for (int i = 0; i < 20; ++i) {
        drawn.push_back(first.Between(0, 1000));
        different.push_back(other.Between(0, 1000));
    }
    for (int i = 0; i < 20; ++i) again.push_back(second.Between(0, 1000));
    EXPECT_EQ(drawn, again);
    EXPECT_NE(drawn, different);
}

TEST(Basis, RoundingOfRealsToIntegersGoesToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(2.5L), 2);
    EXPECT_EQ(RoundHalfEven(3.5L), 4);
    EXPECT_EQ(RoundHalfEven(769.5L), 770);
    EXPECT_EQ(RoundHalfEven(-2.5L), -2);
    EXPECT_EQ(RoundHalfEven(2.6L), 3);
}

TEST(Basis, FileReadableNeverCreatesOrChangesTheFile)
{
    TempAppFolder folder;
    const QString missing = folder.Path(QStringLiteral("missing.txt"));
    EXPECT_FALSE(FileReadable(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(FileReadable(QString()));
    EXPECT_FALSE(FileReadable(folder.Path())); // a folder is no file

    folder.Write(QStringLiteral("doc.pdf"), "content");
    const QDateTime before = QFileInfo(folder.Path(QStringLiteral("doc.pdf"))).lastModified();
    EXPECT_TRUE(FileReadable(folder.Path(QStringLiteral("doc.pdf"))));
    EXPECT_TRUE(FileReadable(QStringLiteral("doc.pdf"))); // a bare name is looked up in the current folder
    EXPECT_EQ(folder.Read(QStringLiteral("doc.pdf")), QByteArray("content"));
    EXPECT_EQ(QFileInfo(folder.Path(QStringLiteral("doc.pdf"))).lastModified(), before);

    // A read-only file is not readable in this sense (it is opened for reading and writing).
    ::chmod(QFile::encodeName(folder.Path(QStringLiteral("doc.pdf"))).constData(), 0444);
    EXPECT_FALSE(FileReadable(folder.Path(QStringLiteral("doc.pdf"))));
}

TEST(Basis, AppFolderIsTheProgramsFolderEndingWithTheSeparator)
{
    const QString folder = AppFolder();
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    TempAppFolder elsewhere; // another current folder moves nothing
    EXPECT_EQ(AppFolder(), folder);
}

} // namespace
