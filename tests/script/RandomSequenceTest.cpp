#include <gtest/gtest.h>

#include "base/Random.h"
#include "script/Tokenizer.h"

// The generator is never seeded: a fresh process draws 41, 18467, 6334,
// 26500, 19169, 15724, 11478.
TEST(RandForm, DrawsTheFixedSequenceSharedWithOtherUsers)
{
    EXPECT_FALSE(isPlainNumber("rand (0 10)"));  // draws nothing
    std::string first = "rand (0 10)";
    ASSERT_TRUE(checkNumberDrawingRand(first));
    EXPECT_EQ(first, "8");  // 41 mod 11
    std::string second = "rand (0 1 0.25)";
    ASSERT_TRUE(checkNumberDrawingRand(second));
    EXPECT_EQ(second, "0.5");  // 18467 mod 5 = 2 steps
    std::string third = "rand (2 5)";
    ASSERT_TRUE(checkNumberDrawingRand(third));
    EXPECT_EQ(third, "4");  // 6334 mod 4 = 2, plus 2
    EXPECT_EQ(nextRandom(), 26500);
    std::string noDraw = "rand (1 0)";
    ASSERT_TRUE(checkNumberDrawingRand(noDraw));
    EXPECT_EQ(nextRandom(), 19169);
    // A time that holds a rand form draws too, though the draw is thrown away.
    EXPECT_TRUE(checkTimeDrawingRand("@rand (0 1)"));
    EXPECT_FALSE(isPlainTime("@rand (0 1)"));  // draws nothing
    EXPECT_EQ(nextRandom(), 11478);
}

// A show read again draws what a fresh process draws.
TEST(RandForm, TheSequenceCanStartAgainAsInAFreshProcess)
{
    for (int i = 0; i < 3; ++i)
        nextRandom();
    restartRandomSequence();
    EXPECT_EQ(nextRandom(), 41);
    EXPECT_EQ(nextRandom(), 18467);
    restartRandomSequence();
}
