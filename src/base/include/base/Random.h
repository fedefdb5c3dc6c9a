#pragma once
#include <cstdint>

// The program-wide random generator: never seeded, so every run draws the
// same sequence. Outputs lie in 0..32767.
int nextRandom();

// Makes the generator draw its sequence from the beginning again, as in a
// fresh process: a show read again then draws what a fresh start draws.
void restartRandomSequence();

// Where the sequence has come to, and a return there: for a reading that
// must draw what a fresh start draws without moving the sequence a show
// playing draws from.
uint32_t randomSequencePosition();
void returnToRandomSequencePosition(uint32_t position);
