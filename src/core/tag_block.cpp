#include "core/tag_block.h"

#include "core/nmea.h"


std::optional<QStringView> BehindTagBlock(QStringView line)
{
    if (!line.startsWith(QLatin1Char('\\'))) return line;
    // The block's checksum follows its first "*"; a "*" behind the closing "\" is the sentence's.
    const qsizetype close = line.indexOf(QLatin1Char('\\'), 1);
    const qsizetype star = line.indexOf(QLatin1Char('*'), 1);
    if (close < 0 || star < 0 || close - star != 3) return std::nullopt;
    if (!NmeaChecksumMatches(line.sliced(1, star - 1), line.sliced(star + 1, 2))) return std::nullopt;
    return line.sliced(close + 1);
}
