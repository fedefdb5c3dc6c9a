/*
 * Maps timeline milliseconds to x in the plot, picks the axis steps, chooses the span a chart
 * covers and formats clock times. `drawnSpan` settles the start and end times. A `TimeScale` over
 * them gives pixels per millisecond, from which `axisSteps` derives how far apart bar lines, bar
 * numbers, beat ticks and second ticks are. The axis walks those steps, and `clockText` gives the
 * labels.
 */
#include "TimeScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Latest time anything in the model happens.
uint32_t latestTime(const TimelineModel& model)
{
    // Starting from `startMs` means a model with nothing in it ends at its start.
    uint32_t latest = model.startMs;
    for (const TrackLane& lane : model.tracks) {
        for (const EnabledSpan& span : lane.spans)
            latest = std::max({latest, span.from, span.to});
        for (const RoutingChange& change : lane.routing)
            latest = std::max(latest, change.time);
    }
    for (const ObjectParameters& object : model.objects)
        for (const ParameterRow& row : object.parameters)
            for (const ParameterKey& key : row.keys)
                latest = std::max({latest, key.time, key.ramp ? key.endTime : 0u});
    for (const SubScriptRun& run : model.runs)
        latest = std::max({latest, run.from, run.to});
    return latest;
}

// The smallest of 1, 2, 4, 8 ... bars that is at least `pixels` wide.
long long barsAtLeast(double pixelsPerBar, double pixels)
{
    long long bars = 1;
    // The 2^40 cap ends the doubling when `pixelsPerBar` is 0 or tiny. At 1.5 px a bar and 6 px,
    // it tries 1, 2, 4 and returns 4 (6 px).
    while (bars < (1LL << 40) && bars * pixelsPerBar < pixels)
        bars *= 2;
    return bars;
}

}  // namespace

TimeScale::TimeScale(uint32_t fromMs, uint32_t toMs, double plotLeft, double plotRight)
    : from(fromMs),
      to(toMs),
      left(plotLeft),
      right(plotRight),
      pixelsPerMs((plotRight - plotLeft) / std::max(1.0, static_cast<double>(toMs) - fromMs))
{
}

double TimeScale::clampedX(double ms) const
{
    return std::clamp(x(ms), left, right);
}

void drawnSpan(const TimelineModel& model, uint32_t& fromMs, uint32_t& toMs)
{
    fromMs = model.drawFromMs.value_or(0);
    // The end is `drawToMs` if given, else `endMs` if positive, else the latest time in the model.
    toMs = model.drawToMs ? *model.drawToMs : model.endMs > 0 ? model.endMs : latestTime(model);
    // An empty or reversed span becomes 1000 ms from `fromMs`. Near the top of `uint32_t`, it ends
    // at `UINT32_MAX` and the next test moves the start 1000 ms before that.
    if (toMs <= fromMs)
        toMs = fromMs <= UINT32_MAX - 1000 ? fromMs + 1000 : UINT32_MAX;
    if (toMs <= fromMs)
        fromMs = toMs - 1000;
}

AxisSteps axisSteps(const ChartTempo& tempo, const TimeScale& scale)
{
    AxisSteps steps;
    // A tempo of 0 gives infinity here, and the test below rejects it.
    const double msPerBeat = 60000.0 / tempo.beatsPerMinute;
    if (tempo.beatsPerMinute > 0 && tempo.beatsPerBar > 0 && std::isfinite(msPerBeat) && msPerBeat >= 1e-3) {
        steps.msPerBeat = msPerBeat;
        steps.beatsPerBar = tempo.beatsPerBar;
        // At 120 bpm, 4 beats a bar and 0.05 px/ms: 500 ms a beat, 2000 ms a bar, 100 px a bar. So
        // `barStep` and `labelStep` are 1, and beats (25 px) are ticked.
        const double pixelsPerBar = msPerBeat * tempo.beatsPerBar * scale.perMs();
        steps.barStep = barsAtLeast(pixelsPerBar, 6);
        steps.labelStep = barsAtLeast(pixelsPerBar, 28);
        steps.beats = msPerBeat * scale.perMs() >= 5;
    }
    static const double secondSteps[] = {100,   200,    500,    1000,   2000,    5000,    10000,   15000,    30000,
                                         60000, 120000, 300000, 600000, 1800000, 3600000, 7200000, 21600000, 86400000};
    // The largest step, a day, is used when even it is under 64 px.
    steps.secondsStepMs = secondSteps[sizeof secondSteps / sizeof *secondSteps - 1];
    for (double step : secondSteps) {
        // This takes the first step at least 64 px wide. At 0.05 px/ms, 1000 ms is 50 px, so 2000
        // ms (100 px) is chosen.
        if (step * scale.perMs() >= 64) {
            steps.secondsStepMs = step;
            break;
        }
    }
    return steps;
}

std::string clockText(double ms, bool tenths)
{
    // Rounding to tenths first turns 59,960 ms into 600 tenths, so the text reads "1:00" and not
    // "0:60".
    const long long total = std::llround(ms / 100.0);  // tenths of a second
    const long long seconds = total / 10;
    char text[48];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    std::string result = text;
    if (tenths)
        result += "." + std::to_string(total % 10);
    return result;
}

std::string preciseClockText(uint32_t ms)
{
    char text[32];
    // Whole seconds come from `clockText` and the milliseconds are added: 31,250 gives "0:31" and
    // ".250".
    std::snprintf(text, sizeof text, "%s.%03u", clockText((ms / 1000) * 1000.0, false).c_str(), ms % 1000);
    return text;
}
