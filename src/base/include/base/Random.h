#pragma once

// The program-wide random generator: never seeded, so every run draws the
// same sequence. Outputs lie in 0..32767.
int nextRandom();
