// NMEA 4.10 tag blocks on any line: the sentence behind a block is given exactly
// when the block is sound (its own checksum, checked here by the target's own sum),
// a line decodes to the fix of the text behind a sound block (one block: a second
// one is text in front of the sentence) and to nothing
// behind a bad one, and the line's text made into the tags of a sound block in
// front of a good sentence is taken by the sentence log.
//
// Input: the line (line breaks and all: the decoder is given any text).
#include "oracle.h"

#include "core/nmea.h"
#include "core/sentence_log.h"
#include "core/tag_block.h"

#include <cstdint>
#include <optional>

namespace {

const QByteArray GoodSentence = "$GPRMC,123519,A,5525.000,N,01040.000,E,4.2,123.0,230394,003.1,W,A*0D";

QString Hex(QStringView text) { return QString::fromLatin1(text.toLatin1().toHex(' ')); }

int HexDigit(QChar c)
{
    const char h = c.toLatin1();
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    return -1;
}

// Where the sound block's closing "\" stands, or -1 when the line opens with a bad block.
qsizetype SoundBlockEnd(QStringView line)
{
    const qsizetype close = line.indexOf(QLatin1Char('\\'), 1);
    const qsizetype star = line.indexOf(QLatin1Char('*'), 1);
    if (close < 0 || star < 0 || star + 3 != close) return -1;
    int sum = 0;
    for (QChar c : line.sliced(1, star - 1)) sum ^= c.unicode() & 0xFF;
    const int high = HexDigit(line[star + 1]), low = HexDigit(line[star + 2]);
    return high >= 0 && low >= 0 && high * 16 + low == sum ? close : -1;
}

bool SameFix(const std::optional<TRmcFix>& a, const std::optional<TRmcFix>& b)
{
    if (!a || !b) return !a && !b;
    return a->Status == b->Status && a->Latitude == b->Latitude && a->Longitude == b->Longitude && a->Speed == b->Speed
           && a->Course == b->Course && a->Mode == b->Mode;
}

void RequireBlockRule(QStringView line)
{
    const std::optional<QStringView> behind = BehindTagBlock(line);
    const auto what = [&] { return QStringLiteral(" for the line ") + Hex(line); };
    if (!line.startsWith(QLatin1Char('\\'))) {
        Require(behind && *behind == line, [&] { return QStringLiteral("a line without a block changed") + what(); });
        return;
    }
    const qsizetype close = SoundBlockEnd(line);
    if (close < 0) {
        Require(!behind, [&] { return QStringLiteral("a bad block let a sentence through") + what(); });
        Require(!DecodeRmc(line), [&] { return QStringLiteral("a fix behind a bad block") + what(); });
        return;
    }
    Require(behind && *behind == line.sliced(close + 1), [&] { return QStringLiteral("not the text behind a sound block") + what(); });
    // Behind the block the text decodes as a line of its own that opens with no block.
    Require(SameFix(DecodeRmc(line), DecodeRmc(QStringLiteral(" ") + behind->toString())),
            [&] { return QStringLiteral("another fix than the sentence's alone") + what(); });
}

// The line's text as tags (less "\", "*" and line breaks, which would end the block
// or the line), with their right checksum, in front of a good sentence.
void RequireSoundBlockTaken(const QByteArray& bytes)
{
    QByteArray tags;
    for (char c : bytes)
        if (c != '\\' && c != '*' && c != '\r' && c != '\n') tags += c;
    const QByteArray line = "\\" + tags + "*" + NmeaChecksum(tags) + "\\" + GoodSentence;
    TSentenceLog log;
    const QList<TRmcFix> fixes = log.Feed(QByteArrayView(line + "\r\n"));
    Require(fixes.size() == 1 && fixes[0].Speed == 4.2 && fixes[0].Course == 123.0,
            [&] { return QStringLiteral("%1 fixes behind the sound block ").arg(fixes.size()) + Hex(QString::fromLatin1(line)); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RequireBlockRule(QString::fromLatin1(bytes));
    RequireSoundBlockTaken(bytes);
    return 0;
}
