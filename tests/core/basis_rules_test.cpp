// The helper unit's number rules, linked with the core alone.
#include "core/basis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NumberText, IsRealTextTellsANumberFromTextReadAsZero)
{
    const struct {
        const char* text;
        bool number;
    } cases[] = {{"0", true}, {"4.2", true}, {"-5", true}, {"1e308", true}, {" 7 ", true},
                 {"", false}, {"abc", false}, {"4.2.1", false}, {"1e999", false}, {"nan", false}, {"inf", false}};
    for (const auto& c : cases) EXPECT_EQ(IsRealText(QString::fromLatin1(c.text)), c.number) << c.text;
}

} // namespace
