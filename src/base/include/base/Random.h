#pragma once

// The program-wide random generator: never seeded, so every run draws the
// same sequence. Outputs lie in 0..32767.
int nextRandom();

// Makes the generator draw its sequence from the beginning again, as in a
// fresh process: a show read again then draws what a fresh start draws.
void restartRandomSequence();
