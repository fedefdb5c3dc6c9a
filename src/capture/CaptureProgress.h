#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "base/LiveStatus.h"

// How far a capture has come, on standard error: a bar rewritten in place
// when that is a terminal, otherwise a plain line every few seconds.
class CaptureProgress {
public:
    CaptureProgress(uint64_t totalFrames, bool terminal);

    void framesDone(uint64_t done);
    // Ends the bar's line, so that what follows starts on a line of its own.
    void end();
    double secondsSoFar() const;

private:
    using Clock = std::chrono::steady_clock;

    uint64_t total;
    bool terminal;
    Clock::time_point started;
    LiveStatus status;
};

// "frame 120 of 2880, 4%, 25.3 frames/s, 1:49 left" after `seconds` of capturing.
std::string progressText(uint64_t done, uint64_t total, double seconds);
// The same behind a bar of `barWidth` characters.
std::string progressBar(uint64_t done, uint64_t total, double seconds, int barWidth);
// "1:49", or "1:02:03" from an hour on.
std::string clockTime(double seconds);
