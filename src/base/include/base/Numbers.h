#pragma once
#include <cstdint>
#include <string>

// Truncation toward zero, defined for every input: NaN gives 0, values
// beyond the range give its nearest limit.
int32_t truncateToInt32(double value);
// A double narrowed to float; values beyond the float range become infinite.
float narrowToFloat(double value);

// "1 mesh", "2 meshes": a count and the word for that many.
std::string countText(uint64_t count, const char* one, const char* many);
