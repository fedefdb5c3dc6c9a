#pragma once
#include <string>

// The show's soundtrack at the given tempo (4 beats to the bar): 24 bars of
// music and one bar of silence, as a 16-bit mono WAV file at 44100 Hz.
// Every bar and beat begins exactly on its sample, so events that the
// script puts on bar lines land on the kick.
bool writeSoundtrack(const std::string& path, float beatsPerMinute);
