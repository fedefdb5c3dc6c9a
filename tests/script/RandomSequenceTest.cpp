#include <gtest/gtest.h>

#include "base/Random.h"
#include "script/Tokenizer.h"

// The generator is never seeded: a fresh process draws 41, 18467, 6334, 26500.
TEST(RandForm, DrawsTheFixedSequenceSharedWithOtherUsers)
{
    std::string first = "rand (0 10)";
    ASSERT_TRUE(isNumber(first));
    EXPECT_EQ(first, "8");  // 41 mod 11
    std::string second = "rand (0 1 0.25)";
    ASSERT_TRUE(isNumber(second));
    EXPECT_EQ(second, "0.5");  // 18467 mod 5 = 2 steps
    std::string third = "rand (2 5)";
    ASSERT_TRUE(isNumber(third));
    EXPECT_EQ(third, "4");  // 6334 mod 4 = 2, plus 2
    EXPECT_EQ(nextRandom(), 26500);
    std::string noDraw = "rand (1 0)";
    ASSERT_TRUE(isNumber(noDraw));
    EXPECT_EQ(nextRandom(), 19169);
}
