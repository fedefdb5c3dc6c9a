#pragma once
#include <cstdint>
#include <vector>

// An integer state that changes at given times and holds in between.
struct SwitchEvent {
    uint32_t time;
    int32_t state;
};

class SwitchTrack {
public:
    SwitchTrack();  // holds the event (0, 0): off from the start

    bool addEvent(uint32_t time, int32_t state);

    // Successive calls must pass non-decreasing times.
    int32_t stateAt(uint32_t time);

    int count() const { return static_cast<int>(events.size()); }

private:
    std::vector<SwitchEvent> events;  // in non-decreasing time order
    uint32_t lastTime = 0;
    int cursor = 0;                   // never decreases; at most count() - 1
};
