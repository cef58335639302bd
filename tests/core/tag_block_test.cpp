// NMEA 4.10 tag blocks in front of a sentence: the block's own checksum, and the
// sentence behind a sound block taken as it would be alone.
#include "core/sentence_log.h"
#include "core/tag_block.h"

#include <gtest/gtest.h>

namespace {

const QByteArray Rmc = NmeaSentence("GPRMC,120000,A,5525.0000,N,01040.0000,E,3.0,10.0,151226,,,A").trimmed();

TEST(TagBlock, SentenceBehindTheBlock)
{
    const struct {
        const char* legend;
        const char* line;
        const char* behind; // nullptr: the block is bad
    } cases[] = {
        {"no block: the line itself", "$GPRMC,1*00", "$GPRMC,1*00"},
        {"text in front is no block", "noise\\s:GPS01*0C\\$GPRMC,1*00", "noise\\s:GPS01*0C\\$GPRMC,1*00"},
        {"one tag", "\\s:GPS01*0C\\$GPRMC,1*00", "$GPRMC,1*00"},
        {"several tags", "\\s:GPS01,c:1700000002*7D\\$GPRMC,1*00", "$GPRMC,1*00"},
        {"checksum in lower case", "\\s:GPS01,c:1700000002*7d\\$GPRMC,1*00", "$GPRMC,1*00"},
        {"an empty line behind the block", "\\c:1700000002*5D\\", ""},
        {"a wrong checksum", "\\s:GPS01,c:1700000002*7C\\$GPRMC,1*00", nullptr},
        {"a changed tag", "\\s:GPS02,c:1700000002*7D\\$GPRMC,1*00", nullptr},
        {"no checksum", "\\s:GPS01\\$GPRMC,1*00", nullptr},
        {"one hex digit", "\\s:GPS01*C\\$GPRMC,1*00", nullptr},
        {"not hex digits", "\\s:GPS01*0G\\$GPRMC,1*00", nullptr},
        {"no closing backslash", "\\s:GPS01*0C$GPRMC,1*00", nullptr},
        {"only the sentence's checksum", "\\s:GPS01$GPRMC,1*00\\", nullptr},
        {"a lone backslash", "\\", nullptr},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        const std::optional<QStringView> behind = BehindTagBlock(line);
        if (!c.behind) {
            EXPECT_FALSE(behind) << c.legend;
            continue;
        }
        ASSERT_TRUE(behind) << c.legend;
        EXPECT_EQ(behind->toString(), QString::fromLatin1(c.behind)) << c.legend;
    }
}

// Lines as a receiver or a multiplexer sends them, through the sentence log.
TEST(TagBlock, IntakeTakesTheSentenceBehindASoundBlock)
{
    const struct {
        const char* legend;
        QByteArray line;
        bool taken;
    } cases[] = {
        {"the sentence alone", Rmc, true},
        {"behind one tag", "\\s:GPS01*0C\\" + Rmc, true},
        {"behind several tags", "\\s:GPS01,c:1700000002*7D\\" + Rmc, true},
        {"behind a group, source and time", "\\g:1-2-73874,s:r003669945,c:1241544035*34\\" + Rmc, true},
        {"behind a block with a wrong checksum", "\\s:GPS01,c:1700000002*7E\\" + Rmc, false},
        {"behind a block without a checksum", "\\s:GPS01,c:1700000002\\" + Rmc, false},
        {"a sound block before a spoilt sentence", "\\s:GPS01*0C\\" + Rmc.chopped(1) + "1", false},
    };
    for (const auto& c : cases) {
        TSentenceLog log;
        const QList<TRmcFix> fixes = log.Feed(QByteArrayView(c.line + "\r\n"));
        ASSERT_EQ(fixes.size(), c.taken ? 1 : 0) << c.legend;
        if (!c.taken) continue;
        EXPECT_EQ(fixes[0].Speed, 3.0) << c.legend;
        EXPECT_EQ(fixes[0].Course, 10.0) << c.legend;
        EXPECT_EQ(fixes[0].Mode, QString::fromLatin1("A*" + Rmc.right(2))) << c.legend;
        EXPECT_EQ(log.Filtered.Lines(), QStringList{QString::fromLatin1(c.line)}) << c.legend;
    }
}

} // namespace
