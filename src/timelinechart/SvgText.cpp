/*
 * Turns script text and numbers into SVG text. xmlText escapes markup in what terminalSafe
 * returns, appendNumber writes coordinates with std::to_chars, which ignores the locale, and
 * numberText and valueText return strings.
 */
#include "SvgText.h"

#include <charconv>
#include <cmath>

#include "base/Diagnostics.h"

std::string xmlText(const std::string& text)
{
    const std::string safe = terminalSafe(text);
    std::string out;
    out.reserve(safe.size());
    for (size_t at = 0; at < safe.size(); ++at) {
        const char c = safe[at];
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // Tab and newline become character references so they survive in attribute values, where
        // XML would turn them into spaces.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        default:
            // U+FFFE and U+FFFF are valid UTF-8 but no XML characters.
            if (static_cast<unsigned char>(c) == 0xEF && safe.compare(at, 2, "\xEF\xBF") == 0 && at + 2 < safe.size() &&
                (static_cast<unsigned char>(safe[at + 2]) & 0xFE) == 0xBE) {
                // U+FFFE or U+FFFF is written as its escaped bytes, and its two remaining bytes
                // are skipped.
                out += "\\xef\\xbf\\x";
                out += static_cast<unsigned char>(safe[at + 2]) == 0xBE ? "be" : "bf";
                at += 2;
                break;
            }
            out += c;
        }
    }
    return out;
}

void appendNumber(std::string& out, double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // Hundredths, without a trailing zero or a negative zero.
    const long long hundredths = std::llround(std::fmin(std::fmax(value, -1e12), 1e12) * 100.0);
    char digits[32];
    const long long whole = hundredths / 100;
    long long fraction = std::llabs(hundredths % 100);
    // Division truncates toward zero, so -0.07 gives whole 0 and fraction 7 and needs its sign
    // here. By contrast, -3.5 gives -3 and 50 and prints -3.5.
    if (hundredths < 0 && whole == 0)
        out += '-';
    out.append(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
    if (fraction == 0)
        return;
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0)
        out += static_cast<char>('0' + fraction % 10);
}

std::string numberText(double value)
{
    std::string out;
    appendNumber(out, value);
    return out;
}

std::string valueText(float value)
{
    char digits[32];
    // The shortest form that reads back as the same float.
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
