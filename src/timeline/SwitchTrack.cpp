#include "timeline/SwitchTrack.h"

#include <algorithm>

SwitchTrack::SwitchTrack()
{
    events.push_back({0, 0});
}

bool SwitchTrack::addEvent(uint32_t time, int32_t state)
{
    if (time < lastTime())
        return false;
    events.push_back({time, state});
    return true;
}

// The event in force at t is the one before the first later event that
// starts after t; of events at the same time the last one decides.
int32_t SwitchTrack::stateAt(uint32_t t) const
{
    const auto startsAfter = [](uint32_t time, const SwitchEvent& event) { return time < event.time; };
    const auto next = std::upper_bound(events.begin() + 1, events.end(), t, startsAfter);
    return (next - 1)->state;
}
