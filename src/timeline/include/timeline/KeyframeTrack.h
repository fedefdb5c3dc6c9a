#pragma once
#include <cstdint>
#include <vector>

// One float quantity over the timeline: plain keys and linear ramps.
struct Keyframe {
    uint32_t time;   // where the key's segment begins
    float value;     // value at time
    int32_t flag;    // always 0 here; evaluation never starts a segment at a flagged key
    float slope;     // value per millisecond until the next key; 0 for a plain key
};

class KeyframeTrack {
public:
    KeyframeTrack();  // holds the key (0, 0.0)

    bool addKey(uint32_t time, float value);
    bool addRamp(uint32_t time, float value, uint32_t endTime, float endValue);

    // Successive calls must pass non-decreasing times.
    float valueAt(uint32_t time);

    int count() const { return static_cast<int>(keys.size()); }

private:
    std::vector<Keyframe> keys;  // in append order; start keys are in time order
    int cursor = 0;              // never decreases; at most count() - 1
    uint32_t lastTime = 0;
};
