#pragma once
#include <cstdint>

// A show's clock: timeline time in milliseconds, moved on by the ticks of a
// wall clock (milliseconds too) while it runs. Its owner reads the wall
// clock and hands the ticks in; nothing here reads one.
//
// The time is anchored: it is anchorTime at anchorTick, and while running
// it is anchorTime plus the ticks since anchorTick, in unsigned 32-bit
// arithmetic as the ticks themselves are counted. The player's timeline
// time, the tick count minus the tick at which time 0 lies, is such a
// clock anchored at the show's start.
class ShowClock {
public:
    // Runs from time t at tick.
    void start(uint32_t t, uint32_t tick);
    // The time is t at tick, running on from there or standing still as before.
    void moveTo(uint32_t t, uint32_t tick);
    // Stands still at the time it has at tick.
    void pause(uint32_t tick);
    // Runs on from the time it stood still at, from tick.
    void resume(uint32_t tick);

    bool running() const { return isRunning; }
    // The time at tick: the ticks since the anchor wrap it round past
    // 2^32 - 1 ms, as the player's clock does.
    uint32_t timeAt(uint32_t tick) const;
    // The same, held at `latest` instead of passing it.
    uint32_t timeAt(uint32_t tick, uint32_t latest) const;

private:
    // The anchor's time plus the ticks since, without wrapping.
    uint64_t unwrappedTimeAt(uint32_t tick) const;

    uint32_t anchorTime = 0;
    uint32_t anchorTick = 0;
    bool isRunning = false;  // until started, it stands still at time 0
};
