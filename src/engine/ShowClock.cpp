#include "engine/ShowClock.h"

#include <algorithm>

void ShowClock::start(uint32_t t, uint32_t tick)
{
    anchorTime = t;
    anchorTick = tick;
    isRunning = true;
}

void ShowClock::moveTo(uint32_t t, uint32_t tick)
{
    anchorTime = t;
    anchorTick = tick;
}

void ShowClock::pause(uint32_t tick)
{
    anchorTime = timeAt(tick);
    anchorTick = tick;
    isRunning = false;
}

void ShowClock::resume(uint32_t tick)
{
    if (!isRunning)
        start(anchorTime, tick);
}

uint32_t ShowClock::timeAt(uint32_t tick) const
{
    return static_cast<uint32_t>(unwrappedTimeAt(tick));
}

uint32_t ShowClock::timeAt(uint32_t tick, uint32_t latest) const
{
    return static_cast<uint32_t>(std::min<uint64_t>(unwrappedTimeAt(tick), latest));
}

// The ticks since the anchor are counted modulo 2^32, so a tick count that
// wrapped round since the anchor still gives the ticks that passed.
uint64_t ShowClock::unwrappedTimeAt(uint32_t tick) const
{
    if (!isRunning)
        return anchorTime;
    return uint64_t{anchorTime} + static_cast<uint32_t>(tick - anchorTick);
}
