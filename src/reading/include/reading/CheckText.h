#pragma once
#include <cstdint>
#include <string>

#include "loader3ds/Loader3ds.h"
#include "script/Tokenizer.h"

// Texts of the checker, the model inspector and the capture: counts, timeline times as
// a show's author reads them, and where a damaged model stopped.

// "1 mesh", "2 meshes"
std::string countText(uint64_t count, const char* one, const char* many);

// "48", "1.5", "0.428": milliseconds as seconds, with at most three decimals.
std::string secondsNumber(uint64_t ms);
// "48 s", "1.5 s", "0.428 s": the same with its unit.
std::string secondsText(uint32_t ms);
// "#24.0", "#2.2.5": bar and beat at the tempo, the beat to two decimals;
// empty at a tempo of 0.
std::string barsAndBeatsText(uint32_t ms, const Tempo& tempo);
// A duration in the same units: "24 bars 0 beats at 120 bpm"; empty at a
// tempo of 0.
std::string barsAndBeatsCount(uint32_t ms, const Tempo& tempo);
// "#24.0 (48 s)", or the seconds alone at a tempo of 0.
std::string timeText(uint32_t ms, const Tempo& tempo);

// "0x4D4D": a number in hexadecimal with at least `digits` digits.
std::string hex(uint32_t value, int digits);
// "chunk 0x4110 (vertex list)": a chunk id with its name, if it has one.
std::string chunkText(uint16_t id);
// Where and why the loader stopped reading a damaged file early.
std::string earlyStopText(const Loader3ds::ReadStop& stop);
