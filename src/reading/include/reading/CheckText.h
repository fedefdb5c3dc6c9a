#pragma once
#include <cstdint>
#include <string>

#include "base/Numbers.h"  // countText
#include "loader3ds/Loader3ds.h"
#include "script/ShowTime.h"

// Texts of the checker and the model inspector: counts (countText), and
// where a damaged model stopped. Times are written as script/ShowTime.h writes them.

// "512 MiB", "1 GiB", "1.5 GiB": memory in binary units.
std::string memoryText(uint64_t bytes);

// "0x4D4D": a number in hexadecimal with at least `digits` digits.
std::string hex(uint32_t value, int digits);
// "chunk 0x4110 (vertex list)": a chunk id with its name, if it has one.
std::string chunkText(uint16_t id);
// Where and why the loader stopped reading a damaged file early.
std::string earlyStopText(const Loader3ds::ReadStop& stop);
