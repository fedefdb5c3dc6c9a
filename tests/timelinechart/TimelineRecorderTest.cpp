/*
 * Tests that TimelineRecorder turns switch, run and key events into the model's spans and runs.
 * Spans are compared through spansText, so each case states its expected lanes as one short
 * string. The recorder is read only through model() after all the calls.
 */
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "timelinechart/TimelineRecorder.h"

namespace {

struct Switch {
    uint32_t time;
    bool on;
};

// A span as "from-to", an open one as "from-".
std::string spansText(const TrackLane& lane)
{
    // Two closed spans and an open one could read "1000-2000 3000-4000 5000-".
    std::string text;
    for (const EnabledSpan& span : lane.spans)
        text +=
            (text.empty() ? "" : " ") + std::to_string(span.from) + "-" + (span.open ? "" : std::to_string(span.to));
    return text;
}

}  // namespace

TEST(TimelineRecorder, SwitchEventsBecomeTheSpansTheObjectIsOn)
{
    struct Case {
        const char* name;
        std::vector<Switch> events;
        const char* spans;
    };
    // An on and an off at the same time cancel, leaving nothing. An off followed by an on at the
    // same time joins the two spans into one.
    const Case cases[] = {
        {"on, then off", {{1000, true}, {3000, false}}, "1000-3000"},
        {"on again while on", {{1000, true}, {2000, true}, {3000, false}}, "1000-3000"},
        {"off while off", {{500, false}, {1000, true}}, "1000-"},
        {"on and off at one time: never on", {{1000, true}, {1000, false}, {2000, true}}, "2000-"},
        {"off and on at one time: on throughout",
         {{1000, true}, {2000, false}, {2000, true}, {3000, false}},
         "1000-3000"},
        {"two spans", {{1000, true}, {2000, false}, {3000, true}, {4000, false}}, "1000-2000 3000-4000"},
    };
    for (const Case& c : cases) {
        TimelineRecorder recorder;
        int line = 1;
        // Each event gets its own script line, numbered 1, 2, 3 and so on.
        for (const Switch& event : c.events)
            recorder.switchObject(1, "logo", event.time, event.on, scriptLine(line++));
        ASSERT_EQ(recorder.model().tracks.size(), 2u) << c.name;
        EXPECT_EQ(spansText(recorder.model().tracks[1]), c.spans) << c.name;
    }

    // Spans keep the lines that switched them, and other objects' spans stay put.
    TimelineRecorder recorder;
    // The logo is switched on and off at 1000, which leaves no span, so only the sky's span from 0
    // to 5000 remains.
    recorder.switchObject(0, "sky", 0, true, scriptLine(10));
    recorder.switchObject(0, "logo", 1000, true, scriptLine(11));
    recorder.switchObject(0, "logo", 1000, false, scriptLine(12));
    recorder.switchObject(0, "sky", 5000, false, scriptLine(13, {40}));
    const std::vector<EnabledSpan>& spans = recorder.model().tracks[0].spans;
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].object, "sky");
    EXPECT_EQ(spans[0].enabledAt.line.line, 10);
    EXPECT_EQ(spans[0].disabledAt.line.line, 13);
    EXPECT_EQ(spans[0].disabledAt.runs[0].line, 40);
}

TEST(TimelineRecorder, RunsReachTheLatestTimeOfWhatTheyMake)
{
    TimelineRecorder recorder;
    // Line 50 runs "twinkles" at 1000; its line 30 runs "twinkle" at 1500,
    // whose line 20 ramps to 2500. Line 51 runs "twinkles" again at 4000,
    // whose line 31 keys at 4200.
    recorder.startRun("twinkles", 1000, scriptLine(50));
    recorder.startRun("twinkle", 1500, scriptLine(30, {50}));
    // The ramp ends at 2500, and this end extends both runs its origin names, twinkle and the
    // outer twinkles.
    recorder.addKey("spark", "alpha", 0, rampKey(1500, 1, 2500, 0, scriptLine(20, {30, 50})));
    recorder.startRun("twinkles", 4000, scriptLine(51));
    recorder.addKey("spark", "alpha", 0, heldKey(4200, 1, scriptLine(31, {51})));
    // This key's origin names no run, so its time of 9000 extends none.
    recorder.addKey("spark", "alpha", 0, heldKey(9000, 0, scriptLine(60)));

    const std::vector<SubScriptRun>& runs = recorder.model().runs;
    ASSERT_EQ(runs.size(), 3u);
    // The two starts of twinkles stay separate runs: the first reaches 2500 through the nested
    // ramp, the second reaches 4200 through its own key.
    const uint32_t spans[][2] = {{1000, 2500}, {1500, 2500}, {4000, 4200}};
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].from, spans[i][0]) << runs[i].name << " " << i;
        EXPECT_EQ(runs[i].to, spans[i][1]) << runs[i].name << " " << i;
    }
    ASSERT_EQ(recorder.model().objects.size(), 1u);
    EXPECT_EQ(recorder.model().objects[0].parameters[0].keys.size(), 3u);
}
