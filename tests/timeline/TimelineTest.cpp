#include <gtest/gtest.h>

#include "timeline/KeyframeTrack.h"
#include "timeline/SwitchTrack.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

const char* const kOrderLine = "Script is not in time order\n";

struct Sample {
    uint32_t time;
    float value;
};

void expectValues(KeyframeTrack& track, std::initializer_list<Sample> samples)
{
    for (const Sample& s : samples)
        EXPECT_FLOAT_EQ(track.valueAt(s.time), s.value) << "at " << s.time;
}

}  // namespace

TEST(KeyframeTrack, NewTrackIsZeroEverywhere)
{
    KeyframeTrack track;
    expectValues(track, {{0, 0.0f}, {1000, 0.0f}, {0xFFFFFFFFu, 0.0f}});
}

TEST(KeyframeTrack, KeysAndRampFollowTheWorkedExample)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(0, 1.0f));
    ASSERT_TRUE(track.addKey(1000, 5.0f));
    ASSERT_TRUE(track.addRamp(2000, 5.0f, 3000, 10.0f));
    expectValues(track, {{0, 1.0f}, {999, 1.0f}, {1000, 5.0f}, {2000, 5.0f},
                         {2500, 7.5f}, {3000, 10.0f}, {100000, 10.0f}});
}

TEST(KeyframeTrack, EarlierKeyIsRefusedAndTrackKeepsItsKeys)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(1000, 5.0f));
    CaptureStderr();
    EXPECT_FALSE(track.addKey(500, 2.0f));
    EXPECT_EQ(GetCapturedStderr(), kOrderLine);
    EXPECT_EQ(track.count(), 2);
    EXPECT_FLOAT_EQ(track.valueAt(1200), 5.0f);
}

TEST(KeyframeTrack, KeyAtSameTimeWinsFromThatTime)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(1000, 5.0f));
    ASSERT_TRUE(track.addKey(1000, 7.0f));
    expectValues(track, {{999, 0.0f}, {1000, 7.0f}, {5000, 7.0f}});
}

TEST(KeyframeTrack, KeyInsideRampIsRefusedKeyAtRampEndWins)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addRamp(1000, 0.0f, 2000, 1.0f));
    CaptureStderr();
    EXPECT_FALSE(track.addKey(1500, 3.0f));
    EXPECT_EQ(GetCapturedStderr(), kOrderLine);
    ASSERT_TRUE(track.addKey(2000, 3.0f));
    expectValues(track, {{1000, 0.0f}, {1999, 0.999f}, {2000, 3.0f}, {9000, 3.0f}});
}

TEST(KeyframeTrack, RefusedRampWritesItsLineTwiceAndAddsNothing)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(5000, 1.0f));
    CaptureStderr();
    EXPECT_FALSE(track.addRamp(1000, 0.0f, 9000, 2.0f));
    EXPECT_EQ(GetCapturedStderr(), std::string(kOrderLine) + kOrderLine);
    EXPECT_EQ(track.count(), 2);
    EXPECT_TRUE(track.addKey(6000, 4.0f)) << "lastTime must not move on a refused ramp";
}

TEST(KeyframeTrack, RampWithEmptySpanJumpsToEndValue)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addRamp(1000, 2.0f, 1000, 8.0f));
    expectValues(track, {{999, 0.0f}, {1000, 8.0f}, {2000, 8.0f}});
}

TEST(KeyframeTrack, DescendingRampAndLongSpanKeepPrecision)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addRamp(0, 10.0f, 4000000, 0.0f));
    expectValues(track, {{0, 10.0f}, {1000000, 7.5f}, {2000000, 5.0f}, {4000000, 0.0f}});
}

TEST(KeyframeTrack, GoingBackInTimeLeavesTheLastValueForGood)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(1000, 1.0f));
    ASSERT_TRUE(track.addKey(9000, 9.0f));
    ASSERT_TRUE(track.addKey(10000, 10.0f));
    EXPECT_FLOAT_EQ(track.valueAt(5000), 1.0f);
    EXPECT_FLOAT_EQ(track.valueAt(100), 10.0f);
    EXPECT_FLOAT_EQ(track.valueAt(9500), 10.0f);
}

TEST(SwitchTrack, NewTrackIsOffEverywhere)
{
    SwitchTrack track;
    EXPECT_EQ(track.stateAt(0), 0);
    EXPECT_EQ(track.stateAt(0xFFFFFFFFu), 0);
}

TEST(SwitchTrack, EventsHoldUntilTheNext)
{
    SwitchTrack track;
    ASSERT_TRUE(track.addEvent(0, 0));
    ASSERT_TRUE(track.addEvent(1000, 1));
    ASSERT_TRUE(track.addEvent(4000, 0));
    const std::pair<uint32_t, int> samples[] = {{999, 0}, {1000, 1}, {1000, 1}, {3999, 1}, {4000, 0}, {60000, 0}};
    for (auto [time, state] : samples)
        EXPECT_EQ(track.stateAt(time), state) << "at " << time;
}

TEST(SwitchTrack, SameTimeEventsLaterOneDecides)
{
    SwitchTrack enableThenDisable;
    ASSERT_TRUE(enableThenDisable.addEvent(2000, 1));
    ASSERT_TRUE(enableThenDisable.addEvent(2000, 0));
    EXPECT_EQ(enableThenDisable.stateAt(2000), 0);

    SwitchTrack disableThenEnable;
    ASSERT_TRUE(disableThenEnable.addEvent(2000, 0));
    ASSERT_TRUE(disableThenEnable.addEvent(2000, 1));
    EXPECT_EQ(disableThenEnable.stateAt(2000), 1);
    EXPECT_EQ(disableThenEnable.stateAt(7000), 1);
}

TEST(SwitchTrack, EarlierEventIsRefused)
{
    SwitchTrack track;
    ASSERT_TRUE(track.addEvent(1000, 0));
    CaptureStderr();
    EXPECT_FALSE(track.addEvent(500, 1));
    EXPECT_EQ(GetCapturedStderr(), kOrderLine);
    EXPECT_EQ(track.count(), 2);
}

TEST(SwitchTrack, EventAtZeroReplacesStartingState)
{
    SwitchTrack track;
    ASSERT_TRUE(track.addEvent(0, 1));
    EXPECT_EQ(track.stateAt(0), 1);
    EXPECT_EQ(track.stateAt(123456), 1);
}
