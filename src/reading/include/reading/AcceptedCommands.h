#pragma once
#include <cstdint>
#include <string>

#include "script/ScriptParser.h"
#include "timeline/Curves.h"

// The timed commands the show's engine accepted, one by one in the order the
// script reader expands them, each with the line that made it. For modes
// that show where a value, a switch or a routing comes from.

// A key, or a ramp from `value` at `time` to `endValue` at `endTime`.
struct AcceptedKey {
    std::string object;
    std::string parameter;
    uint32_t time = 0;
    float value = 0.0f;
    bool ramp = false;
    uint32_t endTime = 0;
    float endValue = 0.0f;
    RampCurve curve;  // straight unless the ramp is curved
    CommandOrigin origin;
};

struct AcceptedSwitch {
    std::string object;
    int track = 0;
    uint32_t time = 0;
    bool on = false;
    CommandOrigin origin;
};

// Width 0: the display; -1 (height 0): a buffer of the window's size.
struct AcceptedRouting {
    int track = 0;
    uint32_t time = 0;
    int width = 0;
    int height = 0;
    CommandOrigin origin;
};

// Every parameter of the object back to its default at `time`.
struct AcceptedReset {
    std::string object;
    uint32_t time = 0;
    CommandOrigin origin;
};

// A sub-script run that starts: `origin` is its run line's.
struct StartedRun {
    std::string subScript;  // "Sub:fade"
    uint32_t time = 0;
    CommandOrigin origin;
};

class AcceptedCommandObserver {
public:
    virtual ~AcceptedCommandObserver() = default;
    virtual void keyAccepted(const AcceptedKey&) {}
    virtual void switchAccepted(const AcceptedSwitch&) {}
    virtual void routingAccepted(const AcceptedRouting&) {}
    virtual void resetAccepted(const AcceptedReset&) {}
    virtual void runStarted(const StartedRun&) {}
};
