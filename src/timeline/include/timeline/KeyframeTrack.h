#pragma once
#include <cstdint>
#include <vector>

#include "timeline/Curves.h"

// A key: a value that holds, or a ramp that starts, at a time.
struct Keyframe {
    uint32_t time;  // where the key's segment begins
    float value;    // value at time
    float slope;    // value per millisecond until the next key; 0 for a plain key or a curve
};

// One float quantity over the timeline: plain keys, linear ramps and curved ramps.
class KeyframeTrack {
public:
    KeyframeTrack();  // holds the key (0, 0.0)

    // Both refuse, returning false and leaving the track unchanged, a start
    // earlier than lastTime(); reporting that is the caller's business.
    bool addKey(uint32_t time, float value);
    // A linear change from value at time to endValue at endTime, after which
    // endValue holds.
    bool addRamp(uint32_t time, float value, uint32_t endTime, float endValue);
    // The same along a curve; a RampCurve of zeros is the straight ramp.
    bool addCurve(uint32_t time, float value, uint32_t endTime, float endValue, const RampCurve& curve);

    // The value at any time; calls may come in any order.
    float valueAt(uint32_t time) const;
    // The index of the key whose segment is in use at that time, counting
    // keys in append order from the key every track starts with; a ramp or
    // a curve appends two keys, its start and its end.
    int keyIndexAt(uint32_t time) const;

    // No key may start before this: the last key's time, or a ramp's end.
    uint32_t lastTime() const { return keys.back().time; }
    int count() const { return static_cast<int>(keys.size()); }

private:
    std::vector<Keyframe> keys;  // in append order, never empty
    // curves[i]: the path from key i to key i + 1; a line follows the slope.
    std::vector<RampCurve> curves;
    // reach[i]: the latest time among keys 1 to i + 1. Keys are in time order
    // except where a ramp ends before it starts; reach is in order regardless.
    std::vector<uint32_t> reach;
};
