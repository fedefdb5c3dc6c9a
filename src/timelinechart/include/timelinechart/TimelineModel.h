#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Diagnostics.h"
#include "timeline/Curves.h"

// What the timeline picture shows of a show, as plain records. Times are
// milliseconds of timeline time, as the script reader hands them over.

// A line of a script file.
struct SourcePlace {
    std::string file;
    int line = 0;
};

// The `run` lines that led to a line of a sub-script, innermost first: one
// list, shared by its copies, for everything made under the same runs.
class RunLines {
public:
    RunLines() = default;
    RunLines(std::vector<SourcePlace> places)
        : lines(places.empty() ? nullptr : std::make_shared<const std::vector<SourcePlace>>(std::move(places)))
    {
    }
    RunLines(std::initializer_list<SourcePlace> places) : RunLines(std::vector<SourcePlace>(places)) {}

    const std::vector<SourcePlace>& places() const { return lines ? *lines : none(); }
    auto begin() const { return places().begin(); }
    auto end() const { return places().end(); }
    auto rbegin() const { return places().rbegin(); }
    auto rend() const { return places().rend(); }
    size_t size() const { return places().size(); }
    bool empty() const { return places().empty(); }
    const SourcePlace& operator[](size_t at) const { return places()[at]; }

private:
    static const std::vector<SourcePlace>& none()
    {
        static const std::vector<SourcePlace> empty;
        return empty;
    }

    std::shared_ptr<const std::vector<SourcePlace>> lines;
};

// Where something came from: the line that made it and, when that line
// belongs to a sub-script, the `run` lines that led there.
struct Origin {
    SourcePlace line;
    RunLines runs;
};

// One key of a parameter: a value held from `time` on, or a ramp from
// `value` at `time` to `endValue` at `endTime` along `curve`, after which
// `endValue` holds.
struct ParameterKey {
    uint32_t time = 0;
    float value = 0.0f;
    bool ramp = false;
    uint32_t endTime = 0;
    float endValue = 0.0f;
    RampCurve curve;
    Origin origin;
};

// A keyed parameter: `initialValue` (its default) holds until the first key.
// Keys come in the order they were accepted, which is time order.
struct ParameterRow {
    std::string name;
    float initialValue = 0.0f;
    std::vector<ParameterKey> keys;
};

struct ObjectParameters {
    std::string object;
    std::vector<ParameterRow> parameters;
};

// A time during which an object is switched on in a track. An open span has
// no disable after it and lasts to the end of the picture.
struct EnabledSpan {
    std::string object;
    uint32_t from = 0;
    uint32_t to = 0;
    bool open = false;
    Origin enabledAt;
    Origin disabledAt;  // line 0 for an open span
};

// Where a track draws from `time` on: width 0 the display, -1 a buffer of the
// window's size, otherwise a buffer of width by height.
struct RoutingChange {
    uint32_t time = 0;
    int width = 0;
    int height = 0;
    Origin origin;
};

// Before its first routing change a track draws to the display.
struct TrackLane {
    std::vector<EnabledSpan> spans;
    std::vector<RoutingChange> routing;
};

// One run of a sub-script: from its run time to the latest time of what it
// made (equal when it made nothing). `origin.line` is the `run` line.
struct SubScriptRun {
    std::string name;
    uint32_t from = 0;
    uint32_t to = 0;
    Origin origin;
};

// The music's loudness, one level (0 silent to 1 full) per `stepMs`; level 0
// covers the music from `originMs` of timeline time on.
struct LoudnessEnvelope {
    uint32_t originMs = 0;
    uint32_t stepMs = 0;
    std::vector<float> levels;
};

struct ChartTempo {
    float beatsPerMinute = 60.0f;
    int beatsPerBar = 4;
};

struct TimelineModel {
    std::string title;
    ChartTempo tempo;
    uint32_t startMs = 0;
    uint32_t endMs = 0;  // 0: the show has no end
    // The span drawn; without them, from 0 to the end (or to the latest
    // time anything happens when the show has no end).
    std::optional<uint32_t> drawFromMs;
    std::optional<uint32_t> drawToMs;
    LoudnessEnvelope loudness;  // no levels: no music
    std::vector<TrackLane> tracks;
    std::vector<ObjectParameters> objects;
    std::vector<SubScriptRun> runs;
    std::vector<Diagnostic> errors;  // listed at the bottom
};
