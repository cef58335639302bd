#include "support/test_support.h"

TEST(Basis, placeholder_builds) { EXPECT_EQ(TextToInt(QStringLiteral("42")), 42); }
