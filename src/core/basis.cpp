/*
 * Holds the text, number, random, file and settings helpers behind basis.h. Two private parsers do
 * the number reading: IsIntText and TextToInt both run ParseInt, IsRealText and TextToReal both
 * run ParseReal, so a test and its conversion judge a text by the same rules. RealToText works on
 * decimal digits rather than by scaling the number. The free functions keep no state between calls
 * except a C locale handle that ParseReal creates on first use; RandomSource carries its own
 * generator.
 */
#include "core/basis.h"

#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cfenv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Accepts ASCII digits only, unlike QChar::isDigit, which also takes digits of other scripts.
// Subtracting '0' and casting to char elsewhere depend on that.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads an integer text. Returns true when the whole text is one; value gets the
// number, or (when it is not) the value of the digits read before the first
// character that does not fit, without the sign.
bool ParseInt(const QString& s, int& value)
{
    const int n = s.size();
    int i = 0;
    while (i < n && s[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Magnitude as read so far; 32-bit wrap-around of an overlong number is
    // never reached through a valid text (the range test below rejects it).
    unsigned long long magnitude = 0;
    bool overflow = false;
    int digits = 0;
    while (i < n) {
        // HexValue gives -1 for a non-digit just as the decimal branch does, so one test ends the
        // loop in both bases.
        const int d = base == 10 ? (IsDigit(s[i]) ? s[i].unicode() - '0' : -1) : HexValue(s[i]);
        if (d < 0) break;
        magnitude = magnitude * base + d;
        if (magnitude > 0xFFFFFFFFull) overflow = true;
        // Keeping the low 32 bits leaves room for the next multiplication; the overflow flag stays
        // set, so the text is rejected even if the cut value looks small.
        if (overflow) magnitude &= 0xFFFFFFFFull;
        ++digits;
        ++i;
    }
    // Leading blanks were skipped, but a trailing one leaves i short of n: "12 " is not an integer
    // text, though value still becomes 12.
    const bool whole = digits > 0 && i == n && !overflow;
    bool fits = false;
    if (whole) {
        if (base == 16) {
            // Hexadecimal texts cover the 32-bit pattern, as "$FFFFFFFF" gives -1.
            fits = magnitude <= 0xFFFFFFFFull;
            int v = static_cast<int>(static_cast<unsigned>(magnitude));
            // Negating as unsigned avoids signed overflow for the pattern 80000000, which is its
            // own negative. "-$1" gives -1.
            value = negative ? static_cast<int>(0u - static_cast<unsigned>(v)) : v;
        } else {
            fits = negative ? magnitude <= 2147483648ull : magnitude <= 2147483647ull;
            // The negative side reaches one further than the positive, so the sign is applied in
            // 64 bits, where 2147483648 can still be negated.
            if (fits) value = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
        }
    }
    if (whole && fits) return true;
    // The mask keeps the result non-negative: "-7a" yields 7, and "2147483648", one too large,
    // yields 0.
    value = static_cast<int>(static_cast<unsigned>(magnitude & 0x7FFFFFFFull));
    return false;
}

// Reads a real text; returns false when the text is not one.
bool ParseReal(QStringView s, double& value)
{
    const int n = s.size();
    int i = 0;
    while (i < n && s[i] == QLatin1Char(' ')) ++i;
    // Only characters checked here are copied, so strtod never sees the forms it would accept on
    // its own, such as "inf", "nan" or hexadecimal.
    std::string ascii;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        ascii += static_cast<char>(s[i].unicode());
        ++i;
    }
    int mantissaDigits = 0;
    while (i < n && IsDigit(s[i])) { ascii += static_cast<char>(s[i].unicode()); ++i; ++mantissaDigits; }
    bool point = false;
    if (i < n && s[i] == QLatin1Char('.')) {
        point = true;
        ascii += '.';
        ++i;
        while (i < n && IsDigit(s[i])) { ascii += static_cast<char>(s[i].unicode()); ++i; ++mantissaDigits; }
    }
    // Digits may stand on either side of the point, so "5." and ".5" both pass; a text with
    // neither digit nor point fails.
    if (mantissaDigits == 0 && !point) return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
            ascii += static_cast<char>(s[i].unicode());
            ++i;
        }
        int expDigits = 0;
        while (i < n && IsDigit(s[i])) { ascii += static_cast<char>(s[i].unicode()); ++i; ++expDigits; }
        // An exponent letter needs at least one digit after it: "1e" and "1e+" are rejected.
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    if (mantissaDigits == 0) { value = 0.0; return true; } // a lone "." reads as 0
    // strtod in the C locale: "." is the separator whatever the user's locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    errno = 0;
    double v = strtod_l(ascii.c_str(), nullptr, cLocale);
    // An exponent too large, as in "1e999", comes back infinite and is refused with value left
    // untouched.
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

} // namespace

int HexValue(QChar c)
{
    if (IsDigit(c)) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

// Strips the blank character only; tabs and line breaks stay. The result points into the caller's
// characters and must not outlive them.
QStringView WithoutSpaces(QStringView text)
{
    while (text.startsWith(QLatin1Char(' '))) text = text.sliced(1);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

void TrimSpaces(QString& text)
{
    const QStringView trimmed = WithoutSpaces(text);
    // toString copies the characters before the assignment replaces the buffer that the view
    // points into. An unchanged text is not reassigned.
    if (trimmed.size() != text.size()) text = trimmed.toString();
}

void RemoveChar(QString& text, QChar ch) { text.remove(ch); }

bool IsIntText(const QString& text)
{
    int v = 0;
    return ParseInt(text, v);
}

// The outcome of the parse is dropped, so "12 km" gives 12 and a text without leading digits gives
// 0. Use IsIntText to tell a real 0 from a failed reading.
int TextToInt(const QString& text)
{
    int v = 0;
    ParseInt(text, v);
    return v;
}

// Blanks at both ends are removed first, so "1.5 " counts as a real text, whereas IsIntText
// refuses a trailing blank.
bool IsRealText(QStringView text)
{
    double v = 0.0;
    return ParseReal(WithoutSpaces(text), v);
}

double TextToReal(QStringView text)
{
    double v = 0.0;
    if (!ParseReal(WithoutSpaces(text), v)) return 0.0;
    return v;
}

QString IntToText(int value) { return QString::number(value); }

QString IntToZeroPadded(int value, int width)
{
    QString s = IntToText(value);
    while (s.size() < width) s.prepend(QLatin1Char('0'));
    return s;
}

// Builds the text from 18 significant digits. For 9.96 with one decimal, the digits 996... are cut
// to "99", the following 6 rounds them up to "00", and the carry puts a 1 in front, giving "10.0".
QString RealToText(int decimals, double value)
{
    if (!std::isfinite(value)) return std::isnan(value) ? QStringLiteral("NAN") : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
    if (decimals < 0) decimals = 0;
    // 18 significant digits of the decimal expansion, then cut and round half up
    // on those digits.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value)); // d.ddddddddddddddddde±x
    std::string mant;
    mant += buf[0];
    mant.append(buf + 2, 17);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // digits: mant (18 digits), decimal point after position exponent+1.
    int pointPos = exponent + 1; // number of digits before the point
    std::string digits = mant;
    if (pointPos <= 0) {
        // Zeros in front give small numbers an integer digit: 0.05 has pointPos -1, gets two zeros
        // and becomes "005..." with the point after the first.
        digits.insert(0, static_cast<size_t>(-pointPos + 1), '0');
        pointPos = 1;
    }
    // Pads so that the digit at index keep, which decides the rounding, exists even for large
    // numbers or many decimals.
    if (static_cast<int>(digits.size()) < pointPos + decimals + 1)
        digits.append(static_cast<size_t>(pointPos + decimals + 1 - static_cast<int>(digits.size())), '0');
    const int keep = pointPos + decimals;
    const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    if (roundUp) {
        int k = keep - 1;
        while (k >= 0) {
            if (kept[static_cast<size_t>(k)] == '9') { kept[static_cast<size_t>(k)] = '0'; --k; }
            else { ++kept[static_cast<size_t>(k)]; break; }
        }
        // The carry ran past the first digit, so the integer part is one digit longer and the
        // point moves with it.
        if (k < 0) { kept.insert(0, 1, '1'); ++pointPos; }
    }
    std::string intPart = kept.substr(0, static_cast<size_t>(pointPos));
    std::string fracPart = kept.substr(static_cast<size_t>(pointPos));
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    std::string out = intPart;
    if (decimals > 0) out += "." + fracPart;
    // A negative value that rounds to zero loses its sign: -0.04 with one decimal gives "0.0".
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !allZero) out.insert(0, 1, '-');
    return QString::fromLatin1(out.c_str());
}

QStringList SplitFields(QString text, const QString& separators)
{
    TrimSpaces(text);
    if (text.isEmpty()) return {};
    // The loop stores a field only on meeting a separator, so the last field needs one behind it.
    // With "," the text "a,,b" gives "a", an empty field and "b".
    if (QString(text.back()) != separators) text += separators;
    QStringList fields;
    QString field;
    for (QChar c : std::as_const(text)) {
        if (!separators.contains(c)) {
            field += c;
            continue;
        }
        fields << WithoutSpaces(field).toString();
        field.clear();
        if (fields.size() == FieldCapacity) break;
    }
    return fields;
}

RandomSource::RandomSource()
    : Generator(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

int RandomSource::Between(int low, int high)
{
    // Returns without drawing, so the generator's sequence does not advance; the distribution also
    // requires low not to exceed high.
    if (high < low) return low;
    std::uniform_int_distribution<long long> dist(low, high);
    return static_cast<int>(dist(Generator));
}

// True only for a regular file that can be opened for both reading and writing, not merely read.
bool FileReadable(const QString& fileName)
{
    if (fileName.isEmpty()) return false;
    // Open for reading and writing without creating or truncating, close at once.
    const QByteArray path = QFile::encodeName(fileName);
    struct stat before {};
    if (::stat(path.constData(), &before) != 0 || !S_ISREG(before.st_mode)) return false; // never open devices or pipes
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    // The path may lead to another file by the time it is opened, so the type is tested again on
    // the descriptor itself.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        // A file marked read-only (no write permission for anybody) counts as not
        // openable for writing, also for the superuser who could open it anyway.
        && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    ::close(fd);
    return ok;
}

QString AppFolder()
{
    QString dir;
    // applicationDirPath needs an application object; before one exists the folder comes from the
    // link to the running executable, minus its last path part.
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

void IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    TIniFile ini(file);
    ini.WriteString(section, key, value);
}

QString IniReadString(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    TIniFile ini(file);
    return ini.ReadString(section, key, defaultValue);
}

int RoundHalfEven(long double value)
{
    // Round to nearest, ties to even (the FPU's default mode).
    const long double r = std::nearbyintl(value);
    // Converting an out-of-range real to int is undefined, so the limits are applied before the
    // cast. Ties such as 2.5 and 3.5 give 2 and 4.
    if (r >= static_cast<long double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<long double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

// Works on its own copy and changes characters one for one, so the length stays the same, which
// QString::toUpper does not promise ("ß" becomes "SS").
QString UpperAZ(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return text;
}
