/*
 * A per-thread linear congruential generator with a fixed start, so a thread's sequence can be
 * restarted, saved and resumed exactly.
 */
#include "base/Random.h"

#include <cstdint>

namespace {
const uint32_t initialState = 1;
thread_local uint32_t randomState = initialState;
}  // namespace

int nextRandom()
{
    randomState = randomState * 214013u + 2531011u;
    // Takes bits 16 to 30 of the state, giving values from 0 to 32767.
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}

void restartRandomSequence()
{
    randomState = initialState;
}

uint32_t randomSequencePosition()
{
    return randomState;
}

void returnToRandomSequencePosition(uint32_t position)
{
    randomState = position;
}
