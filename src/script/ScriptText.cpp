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
bool isSpace(char c)
{
    return isBlank(c) || c == '\v' || c == '\f';
}

// Skips leading white space and an optional sign; tells whether it was minus.
size_t skipSign(const std::string& text, bool& negative)
{
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    return at;
}

size_t skipDigits(const std::string& text, size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// Reads the digits at `at` saturating at `limit`.
uint64_t readDigits(const std::string& text, size_t at, uint64_t limit)
{
    uint64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        if (value >= limit)
            return limit;
    }
    return value;
}

}  // namespace

std::string trimText(const std::string& text)
{
    size_t first = 0;
    size_t end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    if (end - first >= 1 && text[first] == '"' && text[end - 1] == '"') {
        if (end - first == 1)
            return std::string();
        ++first;
        --end;
    }
    return text.substr(first, end - first);
}

std::string processLine(const std::string& physicalLine)
{
    std::string text = trimText(physicalLine);
    size_t comment = text.find("//");
    if (comment == std::string::npos)
        return text;
    return trimText(text.substr(0, comment));
}

int32_t readInt(const std::string& text)
{
    bool negative = false;
    size_t at = skipSign(text, negative);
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
    if (value == limit || (negative && value != 0))
        return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(value);
}

double readDouble(const std::string& text)
{
    bool negative = false;
    const size_t start = skipSign(text, negative);
    size_t end = skipDigits(text, start);
    bool hasDigits = end > start;
    if (end < text.size() && text[end] == '.') {
        const size_t fractionEnd = skipDigits(text, end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+'))
            ++exponent;
        const size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    const double magnitude = std::strtod(text.substr(start, end - start).c_str(), nullptr);
    return negative ? -magnitude : magnitude;
}

float readFloat(const std::string& text)
{
    return narrowToFloat(readDouble(text));
}

std::string scriptNumberText(float value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    if (value == 0.0f)
        return "0";
    // The fewest decimals that read back exactly; a float needs at most 150.
    std::string text;
    for (int decimals = 0; decimals <= 150; ++decimals) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
        text = buffer;
        if (readFloat(text) == value)
            break;
    }
    return text;
}
