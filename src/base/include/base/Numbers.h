#pragma once
#include <cstdint>

// Truncation toward zero, defined for every input: NaN gives 0, values
// beyond the range give its nearest limit.
int32_t truncateToInt32(double value);
// A double narrowed to float; values beyond the float range become infinite.
float narrowToFloat(double value);
