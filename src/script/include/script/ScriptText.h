#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Removes outer blanks (space, tab, CR, LF), then one pair of enclosing
// double quotes. A lone double quote becomes empty.
std::string trimText(const std::string& text);

// A physical script line as every reader sees it: trimmed, cut at the first
// "//" (also inside quotes), trimmed again.
std::string processLine(std::string_view physicalLine);

// Decimal conversions of script text. They read leading blanks, an optional
// sign and the digits up to the first other character; text without leading
// digits reads as 0. Results saturate at the limits of their type.
int32_t readInt(const std::string& text);
double readDouble(std::string_view text);  // also a fraction and an exponent
float readFloat(std::string_view text);

// A value as the script writes numbers (a sign, digits and a point; no
// exponent): the shortest text that readFloat reads back as exactly this
// value. Infinities and NaN, which no script number gives, as "inf", "nan".
std::string scriptNumberText(float value);

// Index written after "%": huge (SIZE_MAX) for a negative number.
size_t readIndex(const std::string& text);
