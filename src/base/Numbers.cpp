/*
 * Converts doubles to narrower types by clamping, so no out-of-range cast happens, and formats a
 * count with its singular or plural noun.
 */
#include "base/Numbers.h"

#include <cfloat>
#include <cmath>
#include <limits>

int32_t truncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Out-of-range values, infinities included, clamp to the int32 limits. The cast truncates
    // toward zero, so -2.7 gives -2.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float narrowToFloat(double value)
{
    // Values beyond the float range become signed infinities before the cast is reached.
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string countText(uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
