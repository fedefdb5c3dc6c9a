/*
 * Checks KeyframeTrack and SwitchTrack against worked values. A new track is 0, each key or event
 * holds until the next, ramps and curves interpolate between their ends, entries earlier than the
 * track's last time are refused, and an entry at the same time takes over from that time. Tracks
 * are queried out of time order to show that evaluation keeps no cursor state. One test compares
 * random tracks, bit for bit, with a forward-only cursor over a mirrored key list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "timeline/KeyframeTrack.h"
#include "timeline/SwitchTrack.h"

namespace {

// One query: a time in ms and the value the track must give there.
struct Sample {
    uint32_t time;
    float value;
};

// EXPECT_FLOAT_EQ allows a few ulps, so ramp values need not be bit-exact here.
void expectValues(const KeyframeTrack& track, std::initializer_list<Sample> samples)
{
    for (const Sample& s : samples)
        EXPECT_FLOAT_EQ(track.valueAt(s.time), s.value) << "at " << s.time;
}

}  // namespace

TEST(KeyframeTrack, NewTrackIsZeroEverywhere)
{
    KeyframeTrack track;
    // Even at the largest uint32_t time, a track with no keys gives 0.
    expectValues(track, {{0, 0.0f}, {1000, 0.0f}, {0xFFFFFFFFu, 0.0f}});
}

TEST(KeyframeTrack, KeysAndRampFollowTheWorkedExample)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(0, 1.0f));
    ASSERT_TRUE(track.addKey(1000, 5.0f));
    ASSERT_TRUE(track.addRamp(2000, 5.0f, 3000, 10.0f));
    // Key 1 holds through 999 and key 5 from 1000 to 2000. The ramp runs 5 to 10 over 2000–3000,
    // so at 2500, halfway, it gives 7.5, and after 3000 it holds 10.
    expectValues(track,
                 {{0, 1.0f}, {999, 1.0f}, {1000, 5.0f}, {2000, 5.0f}, {2500, 7.5f}, {3000, 10.0f}, {100000, 10.0f}});
}

TEST(KeyframeTrack, EarlierKeyIsRefusedAndTrackKeepsItsKeys)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(1000, 5.0f));
    EXPECT_FALSE(track.addKey(500, 2.0f));
    // The test expects count() to be 2 after one accepted key, so it counts the track's starting
    // key as well.
    EXPECT_EQ(track.count(), 2);
    EXPECT_EQ(track.lastTime(), 1000u);
    EXPECT_FLOAT_EQ(track.valueAt(1200), 5.0f);
}

TEST(KeyframeTrack, KeyAtSameTimeWinsFromThatTime)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(1000, 5.0f));
    ASSERT_TRUE(track.addKey(1000, 7.0f));
    // The second key at 1000 replaces the first, while 999 still gives the starting 0.
    expectValues(track, {{999, 0.0f}, {1000, 7.0f}, {5000, 7.0f}});
}

TEST(KeyframeTrack, KeyInsideRampIsRefusedKeyAtRampEndWins)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addRamp(1000, 0.0f, 2000, 1.0f));
    // 1500 lies inside the ramp's 1000–2000 span, and lastTime is the ramp's end.
    EXPECT_FALSE(track.addKey(1500, 3.0f));
    EXPECT_EQ(track.lastTime(), 2000u);
    ASSERT_TRUE(track.addKey(2000, 3.0f));
    // At 1999 the ramp gives 0.999, but at 2000 the key's 3 wins over the ramp's end value 1.
    expectValues(track, {{1000, 0.0f}, {1999, 0.999f}, {2000, 3.0f}, {9000, 3.0f}});
}

TEST(KeyframeTrack, RefusedRampAddsNothing)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(5000, 1.0f));
    // The ramp starts at 1000, before the key at 5000, so it is refused. If lastTime had moved to
    // 9000, the key at 6000 below would fail.
    EXPECT_FALSE(track.addRamp(1000, 0.0f, 9000, 2.0f));
    EXPECT_EQ(track.count(), 2);
    EXPECT_TRUE(track.addKey(6000, 4.0f)) << "lastTime must not move on a refused ramp";
}

TEST(KeyframeTrack, RampWithEmptySpanJumpsToEndValue)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addRamp(1000, 2.0f, 1000, 8.0f));
    // The ramp's start value 2 is never visible: 999 gives the starting 0 and 1000 gives 8.
    expectValues(track, {{999, 0.0f}, {1000, 8.0f}, {2000, 8.0f}});
}

TEST(KeyframeTrack, DescendingRampAndLongSpanKeepPrecision)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addRamp(0, 10.0f, 4000000, 0.0f));
    // 1,000,000 is a quarter of the way along, so 10 - 2.5 = 7.5, even over a span this long.
    expectValues(track, {{0, 10.0f}, {1000000, 7.5f}, {2000000, 5.0f}, {4000000, 0.0f}});
}

TEST(KeyframeTrack, EvaluatesAtAnyTimeInAnyOrder)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addKey(1000, 1.0f));
    ASSERT_TRUE(track.addKey(9000, 9.0f));
    ASSERT_TRUE(track.addRamp(10000, 10.0f, 11000, 20.0f));
    // Before the first key at 1000 the value is 0, between keys the earlier key holds, and at
    // 10500 the ramp is halfway, giving 15.
    expectValues(track,
                 {{5000, 1.0f}, {100, 0.0f}, {10500, 15.0f}, {9500, 9.0f}, {999, 0.0f}, {20000, 20.0f}, {1000, 1.0f}});
}

// A ramp may end before it starts; the key after it is then checked against
// the ramp's end, and later keys can start before earlier ones.
TEST(KeyframeTrack, RampEndingBeforeItStartsIsEvaluatedAsPlayedForward)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addRamp(1000, 0.0f, 500, 1.0f));
    ASSERT_TRUE(track.addKey(700, 3.0f));
    ASSERT_TRUE(track.addKey(2000, 4.0f));
    // As a forward cursor sees it: 600 is in the segment from 0 to 1000, so it gives 0. At 1000
    // the segments 1000→500 and 500→700 hold nothing, so the key at 700 gives 3 until 2000.
    expectValues(track, {{0, 0.0f}, {999, 0.0f}, {1000, 3.0f}, {1999, 3.0f}, {2000, 4.0f}, {600, 0.0f}});
}

// Played forward the tracks give exactly what a forward-only cursor gives:
// the first key whose segment holds t, else the last key.
TEST(KeyframeTrack, ForwardPlaybackMatchesAForwardCursor)
{
    uint32_t seed = 12345;
    // A fixed seed makes every run build the same tracks. The low 8 bits are dropped before the
    // modulo.
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int round = 0; round < 200; ++round) {
        KeyframeTrack track;
        // The mirror list starts with the track's starting key: value 0, slope 0.
        std::vector<Keyframe> keys{{0, 0.0f, 0.0f}};
        uint32_t time = 0;
        for (int k = 0; k < 12; ++k) {
            // Each step moves the time forward by 100 to 399 ms, and about one step in three makes
            // a ramp.
            time += 100 + next(300);
            const float value = static_cast<float>(next(100));
            if (next(3) == 0) {
                // The end ranges from time - 100 to time + 299. time is always at least 100 here,
                // so it cannot wrap.
                const uint32_t end = time + next(400) - 100;  // may end before it starts
                if (!track.addRamp(time, value, end, value + 10.0f))
                    continue;
                // A signed span gives a backwards ramp a negative slope per ms. A zero span gets
                // slope 0, so the jump to the end value comes from the end key.
                const int32_t span = static_cast<int32_t>(end - time);
                keys.push_back({time, value, span != 0 ? static_cast<float>(10.0 / span) : 0.0f});
                keys.push_back({end, value + 10.0f, 0.0f});
                // The next key is placed after the ramp's end, since the track checks new entries
                // against that end.
                time = end;
            } else {
                // A refused entry is left out of the mirror list as well.
                if (!track.addKey(time, value))
                    continue;
                keys.push_back({time, value, 0.0f});
            }
        }
        size_t cursor = 0;
        // Random steps of 1 to 40 ms run 500 ms past the last key to cover the final hold.
        for (uint32_t t = 0; t < time + 500; t += 1 + next(40)) {
            // The cursor only moves forward. An empty or backwards segment never holds t, so it is
            // passed over.
            while (cursor + 1 < keys.size() && !(keys[cursor].time <= t && t < keys[cursor + 1].time))
                ++cursor;
            const Keyframe& k = keys[cursor];
            // The expected value is computed in double and rounded to float, and ASSERT_EQ demands
            // that exact float.
            const float expected = cursor + 1 < keys.size()
                                       ? static_cast<float>(k.value + static_cast<double>(t - k.time) * k.slope)
                                       : k.value;
            ASSERT_EQ(track.valueAt(t), expected) << "round " << round << " at " << t;
        }
    }
}

// Ramps from A at 1000 ms to B at 2000 ms, so u is a quarter at 1250 ms.
TEST(KeyframeTrack, CurvedRampsFollowTheirCurves)
{
    // u = (t - 1000) / 1000. For example, Bézier (A B) at u = 0.25 gives 3 × 0.75 × 0.0625 +
    // 0.015625 = 0.15625.
    constexpr CurveForm bezier = CurveForm::Bezier;
    constexpr CurveForm catmull = CurveForm::Catmull;
    const struct {
        const char* name;
        float a, b;
        RampCurve curve;
        float atQuarter, atHalf, atThreeQuarters;
    } cases[] = {
        // 3(1-u)u^2 + u^3
        {"bezier (A B) eases in and out", 0, 1, {bezier, 0, 1}, 0.15625f, 0.5f, 0.84375f},
        // u^3
        {"bezier (A A) eases in", 0, 1, {bezier, 0, 0}, 0.015625f, 0.125f, 0.421875f},
        // 1 - (1-u)^3
        {"bezier (B B) eases out", 0, 1, {bezier, 1, 1}, 0.578125f, 0.875f, 0.984375f},
        // -3(1-u)^2 u + 6(1-u)u^2 + u^3
        {"bezier (-1 2) overshoots both ends", 0, 1, {bezier, -1, 2}, -0.125f, 0.5f, 1.125f},
        {"bezier scaled and falling", 10, 6, {bezier, 10, 6}, 9.375f, 8.0f, 6.625f},
        // Evenly spaced neighbours make the straight line.
        {"catmull (-1 2) through evenly spaced values", 0, 1, {catmull, -1, 2}, 0.25f, 0.5f, 0.75f},
        // 0.5 (u + 3u^2 - 2u^3)
        {"catmull (A B) flat neighbours", 0, 1, {catmull, 0, 1}, 0.203125f, 0.5f, 0.796875f},
        // Neighbours equal to the far end: the Bézier (A B), eased in and out.
        {"catmull (B A) turning back", 0, 1, {catmull, 1, 0}, 0.15625f, 0.5f, 0.84375f},
        // 0.5 (-u + 9u^2 - 6u^3): leaves A backwards
        {"catmull (2 -1) overshoots", 0, 1, {catmull, 2, -1}, 0.109375f, 0.5f, 0.890625f},
    };
    for (const auto& c : cases) {
        KeyframeTrack track;
        ASSERT_TRUE(track.addCurve(1000, c.a, 2000, c.b, c.curve)) << c.name;
        // 999 gives the starting 0, and from 2000 on the end value holds, so 90000 also gives b.
        const float expected[] = {0.0f, c.a, c.atQuarter, c.atHalf, c.atThreeQuarters, c.b, c.b};
        const uint32_t times[] = {999, 1000, 1250, 1500, 1750, 2000, 90000};
        // Backwards first: the values do not depend on what was asked before.
        for (int i = 6; i >= 0; --i)
            EXPECT_FLOAT_EQ(track.valueAt(times[i]), expected[i]) << c.name << " at " << times[i];
    }
}

TEST(KeyframeTrack, ChainedCatmullRampsJoinWithoutACorner)
{
    // Through 0, 3, 1, 4, a second each; every ramp names its neighbours.
    KeyframeTrack track;
    // Each ramp names the values before and after it, 0, 3, 1, 4, as its Catmull neighbours.
    ASSERT_TRUE(track.addCurve(0, 0, 1000, 3, {CurveForm::Catmull, 0, 1}));
    ASSERT_TRUE(track.addCurve(1000, 3, 2000, 1, {CurveForm::Catmull, 0, 4}));
    ASSERT_TRUE(track.addCurve(2000, 1, 3000, 4, {CurveForm::Catmull, 3, 4}));
    // The slope at a joint is (next - previous) / 2 per second on both sides.
    const struct {
        uint32_t time;
        float slopePerMs;
    } joints[] = {{1000, 0.0005f}, {2000, 0.0005f}};
    for (const auto& joint : joints) {
        const float before = track.valueAt(joint.time) - track.valueAt(joint.time - 1);
        const float after = track.valueAt(joint.time + 1) - track.valueAt(joint.time);
        // The 2e-5 tolerance allows for a one-ms difference not being the exact slope at the
        // joint.
        EXPECT_NEAR(before, joint.slopePerMs, 2e-5) << "at " << joint.time;
        EXPECT_NEAR(after, joint.slopePerMs, 2e-5) << "at " << joint.time;
    }
}

TEST(KeyframeTrack, CurvedRampKeepsTheOrderOfARamp)
{
    KeyframeTrack track;
    ASSERT_TRUE(track.addCurve(1000, 0, 2000, 1, {CurveForm::Bezier, 0, 1}));
    EXPECT_FALSE(track.addKey(1500, 3));
    EXPECT_FALSE(track.addCurve(1500, 3, 4000, 4, {CurveForm::Catmull, 0, 1}));
    ASSERT_TRUE(track.addKey(2000, 3));
    // At 1500, u is 0.5, and Bézier (A B) from 0 to 1 gives 0.5 there.
    expectValues(track, {{1500, 0.5f}, {2000, 3.0f}, {5000, 3.0f}});
}

TEST(SwitchTrack, NewTrackIsOffEverywhere)
{
    SwitchTrack track;
    // Even at the largest uint32_t time, a track with no events gives 0.
    EXPECT_EQ(track.stateAt(0), 0);
    EXPECT_EQ(track.stateAt(0xFFFFFFFFu), 0);
}

TEST(SwitchTrack, EventsHoldUntilTheNext)
{
    SwitchTrack track;
    ASSERT_TRUE(track.addEvent(0, 0));
    ASSERT_TRUE(track.addEvent(1000, 1));
    ASSERT_TRUE(track.addEvent(4000, 0));
    // Asking 1000 twice checks that a repeated query gives the same state.
    const std::pair<uint32_t, int> samples[] = {{999, 0}, {1000, 1}, {1000, 1}, {3999, 1}, {4000, 0}, {60000, 0}};
    for (auto [time, state] : samples)
        EXPECT_EQ(track.stateAt(time), state) << "at " << time;
}

TEST(SwitchTrack, SameTimeEventsLaterOneDecides)
{
    SwitchTrack enableThenDisable;
    ASSERT_TRUE(enableThenDisable.addEvent(2000, 1));
    ASSERT_TRUE(enableThenDisable.addEvent(2000, 0));
    // Of two events at one time, the one added last decides.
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
    EXPECT_FALSE(track.addEvent(500, 1));
    // Here too count() includes the starting state, so it is 2 after one accepted event.
    EXPECT_EQ(track.count(), 2);
    EXPECT_EQ(track.lastTime(), 1000u);
}

TEST(SwitchTrack, EventAtZeroReplacesStartingState)
{
    SwitchTrack track;
    ASSERT_TRUE(track.addEvent(0, 1));
    // An event at 0 takes over the starting state from time 0 on.
    EXPECT_EQ(track.stateAt(0), 1);
    EXPECT_EQ(track.stateAt(123456), 1);
}

TEST(SwitchTrack, EvaluatesAtAnyTimeInAnyOrder)
{
    SwitchTrack track;
    ASSERT_TRUE(track.addEvent(1000, 1));
    ASSERT_TRUE(track.addEvent(4000, 0));
    ASSERT_TRUE(track.addEvent(4000, 1));
    // At 4000 the later of the two events, 1, holds, and the queries go back and forth in time.
    const std::pair<uint32_t, int> samples[] = {{5000, 1}, {999, 0}, {3999, 1}, {0, 0}, {4000, 1}, {1000, 1}};
    for (auto [time, state] : samples)
        EXPECT_EQ(track.stateAt(time), state) << "at " << time;
}
