// The clock the player, the rehearsal and the web page keep show time with,
// fed with ticks by the test.
#include "engine/ShowClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The player's timeline time is the tick count minus the tick at which
// time 0 lies, in unsigned 32-bit arithmetic: a clock started at the start
// offset keeps it, wherever the ticks and the offset lie.
TEST(ShowClock, KeepsThePlayersTimelineTimeAcrossTheWrapOfTheTicks)
{
    const struct {
        uint32_t startTick;
        uint32_t startOffset;
        uint32_t tick;
    } cases[] = {
        {1000, 0, 1000},
        {1000, 0, 4500},
        {100, 20000, 600},        // time 0 lies before tick 0
        {0xFFFFFF00u, 0, 0x100},  // the ticks wrap round
        {0xFFFFFF00u, 500, 0xFFFFFFFFu},
        {5, 0xFFFFFFF0u, 0x40},  // the time wraps round
        {7, 3, 6},               // a tick before the start
    };
    for (const auto& c : cases) {
        ShowClock clock;
        clock.start(c.startOffset, c.startTick);
        const uint32_t origin = c.startTick - c.startOffset;
        EXPECT_EQ(clock.timeAt(c.tick), c.tick - origin) << c.startTick << " " << c.startOffset << " " << c.tick;
    }
}

TEST(ShowClock, HeldAtTheLatestTimeItDoesNotWrap)
{
    ShowClock clock;
    clock.start(0x7FFFFF00u, 10);
    EXPECT_EQ(clock.timeAt(10 + 0xFF, 0x7FFFFFFFu), 0x7FFFFFFFu);
    EXPECT_EQ(clock.timeAt(10 + 0x100, 0x7FFFFFFFu), 0x7FFFFFFFu);
    EXPECT_EQ(clock.timeAt(9, 0x7FFFFFFFu), 0x7FFFFFFFu) << "4294967295 ticks on: held, not wrapped";
    EXPECT_EQ(clock.timeAt(9), 0x7FFFFEFFu) << "the player's reading wraps";
    EXPECT_EQ(clock.timeAt(20, 0x7FFFFFFFu), 0x7FFFFF0Au);
}

TEST(ShowClock, StandsStillWhilePausedAndGoesOnWhereItStood)
{
    ShowClock clock;
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(clock.timeAt(12345), 0u) << "not started: it stands at 0";
    clock.start(2000, 100);
    EXPECT_EQ(clock.timeAt(400), 2300u);
    clock.pause(400);
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(clock.timeAt(9000), 2300u);
    clock.moveTo(5000, 9000);
    EXPECT_FALSE(clock.running()) << "moved, still paused";
    EXPECT_EQ(clock.timeAt(9500), 5000u);
    clock.resume(10000);
    EXPECT_TRUE(clock.running());
    EXPECT_EQ(clock.timeAt(10250), 5250u);
    clock.resume(10300);
    EXPECT_EQ(clock.timeAt(10300), 5300u) << "resuming a running clock changes nothing";
    clock.moveTo(100, 11000);
    EXPECT_TRUE(clock.running()) << "moved, still running";
    EXPECT_EQ(clock.timeAt(11016), 116u);
}

}  // namespace
