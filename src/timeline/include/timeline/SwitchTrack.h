#pragma once
#include <cstdint>
#include <vector>

// From `time` on, the track is in `state` (non-zero: on).
struct SwitchEvent {
    uint32_t time;
    int32_t state;
};

// An integer state that changes at given times and holds in between.
class SwitchTrack {
public:
    SwitchTrack();  // holds the event (0, 0): off from the start

    // Refuses, returning false and leaving the track unchanged, an event
    // earlier than the last; reporting that is the caller's business.
    bool addEvent(uint32_t time, int32_t state);

    // The state at any time; calls may come in any order.
    int32_t stateAt(uint32_t time) const;

    uint32_t lastTime() const { return events.back().time; }
    int count() const { return static_cast<int>(events.size()); }

private:
    std::vector<SwitchEvent> events;  // in time order, never empty
};
