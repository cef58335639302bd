#include "core/directions.h"

#include "core/basis.h"

const DirectionNames& EnglishDirectionNames()
{
    static const DirectionNames names = {QStringLiteral("N"), QStringLiteral("NE"), QStringLiteral("E"),
                                         QStringLiteral("SE"), QStringLiteral("S"), QStringLiteral("SW"),
                                         QStringLiteral("W"), QStringLiteral("NW")};
    return names;
}

const QString& DefaultLocalDirections()
{
    static const QString names = QStringLiteral("N,N#216,#216,S#216,S,SV,V,NV");
    return names;
}

QString CleanLocalDirections(QString value)
{
    TrimSpaces(value);
    RemoveChar(value, QLatin1Char(' '));
    return value;
}

bool IsDanishDirections(const QString& value)
{
    return value.contains(QStringLiteral(",N#216,")) && value.contains(QStringLiteral(",#216,")) &&
           value.contains(QStringLiteral(",S#216,"));
}

DirectionNames LocalDirectionNames(const QString& value)
{
    const QStringList fields = SplitFields(value, QStringLiteral(","));
    DirectionNames names;
    for (int i = 0; i < 8; ++i) names[static_cast<size_t>(i)] = i < fields.size() ? DecodeCharCodes(fields[i]) : QString();
    return names;
}

QString DecodeCharCodes(const QString& text)
{
    QString result;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        if (text[i] != QLatin1Char('#')) {
            result += text[i++];
            continue;
        }
        ++i; // the "#" itself is not copied
        for (int len = 3; len >= 1; --len) {
            if (i + len > n) continue;
            const QString group = text.mid(i, len);
            if (IsIntText(group)) {
                result += QChar(static_cast<char16_t>(TextToInt(group) & 0xFFFF));
                i += len;
                break;
            }
        }
    }
    return result;
}

int DirectionSector(int course)
{
    if (course < 0 || course > 360) return -1;
    if (course >= 338) return 0;
    return (course + 22) / 45;
}

QString CourseToDirection(const QString& cogText, const DirectionNames& names)
{
    const int sector = DirectionSector(TextToInt(cogText));
    return sector < 0 ? QString() : names[static_cast<size_t>(sector)];
}

QString OppositeCourse(const QString& cogText)
{
    long long c = static_cast<long long>(TextToInt(cogText)) + 180;
    if (c >= 360) c -= 360;
    return QString::number(c);
}

QString WidenCourse(const QString& cogText)
{
    if (cogText.size() == 1) return QStringLiteral("  ") + cogText;
    if (cogText.size() == 2) return QStringLiteral(" ") + cogText;
    return cogText;
}
