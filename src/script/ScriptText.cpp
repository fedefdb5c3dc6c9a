/*
 * Turns script text into clean strings and numbers. trimmedPart strips blanks and one pair of
 * surrounding quotes without copying; trimText and processLine build on it, and processLine also
 * cuts off a "//" comment. readInt and readIndex read digits by hand and saturate instead of
 * overflowing, ignoring any text after the digits. readDouble finds the extent of a decimal number
 * with an optional exponent, reads short plain decimals itself and passes the rest to strtod.
 * scriptNumberText writes the shortest fixed-point text that readFloat turns back into the same
 * float.
 */
#include "script/ScriptText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/Numbers.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Adds vertical tab and form feed to the blanks; only the sign skipping uses it.
bool isSpace(char c)
{
    return isBlank(c) || c == '\v' || c == '\f';
}

// Skips leading white space and an optional sign; tells whether it was minus.
size_t skipSign(std::string_view text, bool& negative)
{
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    // One sign only: "--5" counts as negative, skips one minus, and then finds no digits.
    negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    return at;
}

size_t skipDigits(std::string_view text, size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// Reads the digits at `at` saturating at `limit`.
uint64_t readDigits(std::string_view text, size_t at, uint64_t limit)
{
    uint64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        // Stopping at the limit keeps value below it before each multiply, so the uint64 never
        // overflows.
        if (value >= limit)
            return limit;
    }
    return value;
}

// Digits with at most one point, as most script numbers are written, read
// without strtod: with at most 15 digits the digits form an integer that a
// double holds exactly, and with at most 22 decimals the power of ten is
// exact too, so the one division rounds as strtod does. False for any other
// text in [start, end).
bool readShortDecimal(std::string_view text, size_t start, size_t end, double& value)
{
    // decimals never exceeds digitCount, which stops at 15, so the index stays inside the table.
    static const double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t digits = 0;
    int digitCount = 0;
    int decimals = 0;
    bool point = false;
    for (size_t at = start; at < end; ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // A second point, a sign or an exponent letter fails here. Example "3.25": digits 325,
        // decimals 2, value 325 / 100.
        if (!isDigit(c) || ++digitCount > 15)
            return false;
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        decimals += point ? 1 : 0;
    }
    value = static_cast<double>(digits) / powersOfTen[decimals];
    return true;
}

// trimText without copying: the part of `text` that remains.
std::string_view trimmedPart(std::string_view text)
{
    size_t first = 0;
    size_t end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    // A lone quote is both the first and the last character and leaves nothing; a quoted "abc"
    // gives abc.
    if (end - first >= 1 && text[first] == '"' && text[end - 1] == '"') {
        if (end - first == 1)
            return std::string_view();
        ++first;
        --end;
    }
    return text.substr(first, end - first);
}

}  // namespace

std::string trimText(const std::string& text)
{
    return std::string(trimmedPart(text));
}

std::string processLine(std::string_view physicalLine)
{
    const std::string_view text = trimmedPart(physicalLine);
    // The text is trimmed both before and after the comment is cut, so "x = 1 // note" gives "x =
    // 1".
    const size_t comment = text.find("//");
    if (comment == std::string_view::npos)
        return std::string(text);
    return std::string(trimmedPart(text.substr(0, comment)));
}

int32_t readInt(const std::string& text)
{
    bool negative = false;
    size_t at = skipSign(text, negative);
    // The negative limit is one greater, so -2147483648 is reachable. "-3000000000" gives
    // -2147483648, "99999999999" gives 2147483647, "12abc" gives 12, and text without digits gives
    // 0.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    const int64_t magnitude = static_cast<int64_t>(readDigits(text, at, limit));
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

size_t readIndex(const std::string& text)
{
    bool negative = false;
    size_t at = skipSign(text, negative);
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    const uint64_t value = readDigits(text, at, limit);
    // Reaching the uint32 maximum counts as failure, as does any negative value other than zero;
    // both give the size_t maximum.
    if (value == limit || (negative && value != 0))
        return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(value);
}

double readDouble(std::string_view text)
{
    bool negative = false;
    const size_t start = skipSign(text, negative);
    size_t end = skipDigits(text, start);
    // Digits on either side of the point count: "-.5" reads, while "." or "-" alone gives 0.
    bool hasDigits = end > start;
    if (end < text.size() && text[end] == '.') {
        const size_t fractionEnd = skipDigits(text, end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0.0;
    // An exponent is taken only with digits after it, so "1e" reads as 1. When one is taken,
    // readShortDecimal fails on the letter and strtod reads the number.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+'))
            ++exponent;
        const size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    double magnitude = 0.0;
    if (!readShortDecimal(text, start, end, magnitude))
        magnitude = std::strtod(std::string(text.substr(start, end - start)).c_str(), nullptr);
    return negative ? -magnitude : magnitude;
}

float readFloat(std::string_view text)
{
    return narrowToFloat(readDouble(text));
}

std::string scriptNumberText(float value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // -0.0f equals 0.0f and also gives "0".
    if (value == 0.0f)
        return "0";
    // The fewest decimals that read back exactly; a float needs at most 150.
    std::string text;
    // Example 0.1f: 0 decimals gives "0", which reads back as 0, and 1 decimal gives "0.1", which
    // reads back as 0.1f. The buffer holds a float's up to 39 integer digits plus 150 decimals.
    for (int decimals = 0; decimals <= 150; ++decimals) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
        text = buffer;
        if (readFloat(text) == value)
            break;
    }
    return text;
}
