#pragma once
#include <cstdint>

// The program's random generator: never seeded, so every run draws the
// same sequence. Each thread draws a sequence of its own, from the
// beginning, so that a show read on one thread while another draws does
// not move the drawing's sequence. Outputs lie in 0..32767.
int nextRandom();

// Makes the generator draw its sequence from the beginning again, as in a
// fresh process: a show read again then draws what a fresh start draws.
void restartRandomSequence();

// Where this thread's sequence has come to, and a return there: for a
// reading that must draw what a fresh start draws without moving the
// sequence a show playing draws from, and for a show read on another
// thread, whose drawing goes on from where its reading left the sequence.
uint32_t randomSequencePosition();
void returnToRandomSequencePosition(uint32_t position);
