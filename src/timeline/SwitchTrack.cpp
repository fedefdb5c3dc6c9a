#include "timeline/SwitchTrack.h"

#include "TimeOrder.h"

SwitchTrack::SwitchTrack()
{
    addEvent(0, 0);
}

bool SwitchTrack::addEvent(uint32_t time, int32_t state)
{
    if (time < lastTime) {
        reportTimeOrder();
        return false;
    }
    events.push_back({time, state});
    lastTime = time;
    return true;
}

int32_t SwitchTrack::stateAt(uint32_t t)
{
    const int last = count() - 1;
    if (last < 0)
        return 0;
    while (cursor < last) {
        if (events[cursor].time <= t && events[cursor + 1].time > t)
            return events[cursor].state;
        ++cursor;
    }
    return events[last].state;
}
