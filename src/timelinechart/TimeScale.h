#pragma once
#include <cstdint>
#include <string>

#include "timelinechart/TimelineChart.h"

// Maps timeline milliseconds to the picture's x and chooses the ticks of
// the time axis.
class TimeScale {
public:
    TimeScale(uint32_t fromMs, uint32_t toMs, double left, double right);

    double x(double ms) const { return left + (ms - from) * pixelsPerMs; }
    // x kept inside the plot: far-off times stay numbers every renderer draws.
    double clampedX(double ms) const;
    bool visible(double ms) const { return ms >= from && ms <= to; }

    double fromMs() const { return from; }
    double toMs() const { return to; }
    double plotLeft() const { return left; }
    double plotRight() const { return right; }
    double perMs() const { return pixelsPerMs; }

private:
    double from;
    double to;
    double left;
    double right;
    double pixelsPerMs;
};

// Steps of the axis: bar lines and their numbers every `barStep` bars,
// beat ticks when beats are far enough apart, seconds every `secondsStepMs`.
struct AxisSteps {
    double msPerBeat = 0;  // 0: no bars (a tempo of 0)
    int beatsPerBar = 0;
    long long barStep = 1;    // bars between two bar lines
    long long labelStep = 1;  // bars between two numbered bar lines
    bool beats = false;
    double secondsStepMs = 1000;
};
AxisSteps axisSteps(const ChartTempo& tempo, const TimeScale& scale);

// "0:31", "1:02:05", "0:31.5" (with tenths when the step is below a second).
std::string clockText(double ms, bool tenths);
// The tooltips' default time text: "0:31.250".
std::string preciseClockText(uint32_t ms);
