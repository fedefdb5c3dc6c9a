/*
 * Splits script text into tokens and recognises numbers, times and rand forms among them.
 * TokenSplitter is a character state machine: blanks, tabs and commas separate tokens outside
 * quotes and parentheses, quotes and parentheses group text, and a backslash makes the next
 * grouping character literal. matchTokensDrawingRand matches a token list against a pattern of
 * literal words and %s, %n and %t placeholders. Checking an %n token that holds a rand form
 * replaces it with a value drawn from nextRandom, so the caller sees the drawn number.
 * readRandForm caches its last parse per thread, and fitsPatternWord checks the same placeholders
 * without drawing.
 */
#include "script/Tokenizer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/Numbers.h"
#include "base/Random.h"
#include "script/ScriptText.h"

namespace {

enum class Mode { Outside, InQuotes, InGroup };

class TokenSplitter {
public:
    explicit TokenSplitter(TokenList& output) : tokens(output) { tokens.clear(); }

    // Blanks, tabs and commas separate; quotes and parentheses group; a backslash escapes; any
    // other character is text.
    void take(char c)
    {
        bool end = false;
        if (c == ' ' || c == '\t' || c == ',') {
            end = takeSeparator(c);
        } else if (c == '"' || c == '(' || c == ')') {
            end = takeGrouping(c);
        } else if (c == '\\') {
            // Two backslashes give one literal backslash.
            if (escaped)
                token += '\\';
            escaped = !escaped;
        } else {
            plain = true;
            if (escaped)
                escaped = false;
            else
                token += c;
        }
        if (end)
            endToken();
    }

    void finish()
    {
        if (!token.empty())
            tokens.push_back(token);
    }

private:
    bool takeSeparator(char c)
    {
        escaped = false;
        if (mode != Mode::Outside) {
            token += c;
            return false;
        }
        // Outside a group a separator ends the token only after ordinary text since the last end,
        // so "a ,, b" gives "a" and "b" with no empty tokens.
        return plain;
    }

    bool takeGrouping(char c)
    {
        if (escaped) {
            token += c;
            escaped = false;
        } else if (c == '"') {
            takeQuote(c);
        } else if (c == '(') {
            takeOpening(c);
        } else {
            takeClosing(c);
        }
        // A grouping character ends the token whenever the mode is Outside after it, as after a
        // closing quote or a closing parenthesis.
        return mode == Mode::Outside;
    }

    void takeQuote(char c)
    {
        if (mode == Mode::InQuotes) {
            mode = Mode::Outside;
        } else if (mode == Mode::Outside) {
            mode = Mode::InQuotes;
            quoted = true;
        } else {
            // A quote inside parentheses is kept as text.
            token += c;
        }
    }

    void takeOpening(char c)
    {
        // The text before "(" becomes its own token, so "rand(1,5)" gives "rand" and then "1,5".
        if (mode == Mode::Outside) {
            endToken();
            mode = Mode::InGroup;
            return;
        }
        // Nested parentheses in a group are counted and kept; inside quotes they are kept without
        // counting.
        if (mode == Mode::InGroup)
            ++depth;
        token += c;
    }

    void takeClosing(char c)
    {
        if (mode == Mode::InGroup && depth == 0) {
            mode = Mode::Outside;
            // forced makes an empty group "()" still give a token, the empty string.
            forced = true;
            return;
        }
        token += c;
        if (depth > 0)
            --depth;
    }

    void endToken()
    {
        // A quoted token keeps its blanks; any other token is trimmed.
        if (!quoted)
            token = trimText(token);
        if (!token.empty() || forced)
            tokens.push_back(token);
        token.clear();
        plain = quoted = forced = false;
    }

    TokenList& tokens;
    std::string token;
    Mode mode = Mode::Outside;
    int depth = 0;
    bool escaped = false;
    bool plain = false;
    bool quoted = false;
    bool forced = false;
};

// Decimal text of a drawn value to 5 significant digits, written without an
// exponent so that it reads as a plain number again.
std::string drawnValueText(float value)
{
    // Infinity and NaN are written as 0.
    if (!std::isfinite(value))
        return "0";
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%.5g", static_cast<double>(value));
    const double exact = std::strtod(rounded, nullptr);
    if (exact == 0.0)
        return "0";
    // The decimals are chosen so that 5 significant digits show in fixed notation. Example: 1e-7
    // gives "1e-07" from %.5g, log10 is -7, so 11 decimals are used and the zeros are stripped to
    // "0.0000001"; 123.456 gives "123.46".
    const int decimals = 4 - static_cast<int>(std::floor(std::log10(std::fabs(exact))));
    char text[128];
    std::snprintf(text, sizeof text, "%.*f", decimals > 0 ? decimals : 0, exact);
    std::string result = text;
    if (result.find('.') != std::string::npos) {
        // Trailing zeros are removed only after a point, so 12000 stays as it is.
        result.erase(result.find_last_not_of('0') + 1);
        if (result.back() == '.')
            result.pop_back();
    }
    return result;
}

// A whole number of at most 5 digits is written as it is: the same text as
// drawnValueText gives, without formatting it twice.
std::string drawnValueTextOf(float value)
{
    if (value == 0.0f)
        return "0";
    // Below 100000 a whole value has at most 5 digits, so 5 significant digits show it exactly.
    if (std::fabs(value) < 100000.0f && std::nearbyint(value) == value)
        return std::to_string(static_cast<int32_t>(value));
    return drawnValueText(value);
}

// What a rand form's arguments say: the range in steps.
struct RandRange {
    float step = 1.0f;
    float low = 0.0f;   // in steps
    float high = 0.0f;  // in steps
};

RandRange randRange(const TokenList& arguments)
{
    RandRange range;
    // The arguments are low, high and an optional step, 1 by default; with a step of 0 the range
    // stays all zero.
    range.step = arguments.size() >= 3 ? readFloat(arguments[2]) : 1.0f;
    if (range.step == 0.0f)
        return range;
    // low and high are counted in steps: "rand(0,1,0.25)" gives low 0 and high 4.
    range.low = arguments.empty() ? 0.0f : readFloat(arguments[0]) / range.step;
    range.high = arguments.size() >= 2 ? readFloat(arguments[1]) / range.step : 0.0f;
    return range;
}

std::string drawRandom(const RandRange& range)
{
    if (range.step == 0.0f)
        return "0";
    // count is the number of steps from low to high inclusive, 5 in that example; a count of zero
    // is turned away before the modulo.
    const int32_t count = truncateToInt32(static_cast<double>(range.high - range.low + 1.0f));
    if (count == 0)
        return "0";
    const int32_t k = nextRandom() % count;
    const float value = static_cast<float>(k) + range.low;
    // The drawn step is scaled back, so k 3 in that example gives "0.75".
    return drawnValueTextOf(value * range.step);
}

// Whether a token is a rand form ("rand" followed by one argument text),
// and its range. A script writes the same few forms again and again, so
// the last token read is remembered, one per thread.
bool readRandForm(const std::string& token, RandRange& range)
{
    thread_local std::string lastToken;
    thread_local bool lastIsRand = false;
    thread_local RandRange lastRange;
    // Only a changed token is split again; the empty token is always read again.
    if (token != lastToken || lastToken.empty()) {
        const TokenList parts = splitTokens(token);
        // "rand(1,6)" splits into "rand" and "1,6", and the second part is split again into the
        // arguments.
        lastIsRand = parts.size() == 2 && parts[0] == "rand";
        lastRange = lastIsRand ? randRange(splitTokens(parts[1])) : RandRange();
        lastToken = token;
    }
    range = lastRange;
    return lastIsRand;
}

// "rand" followed by one argument text; draws nothing.
bool isRandForm(const std::string& token)
{
    RandRange range;
    return readRandForm(token, range);
}

// A part of a time token, tested on a copy: a rand form draws but the
// token keeps its text.
bool checkTimePartDrawingRand(std::string_view part)
{
    // A plain number passes without a copy.
    if (isPlainNumber(part))
        return true;
    std::string copy(part);
    return checkNumberDrawingRand(copy);
}

}  // namespace

TokenList splitTokens(const std::string& text)
{
    TokenList tokens;
    TokenSplitter splitter(tokens);
    for (char c : text)
        splitter.take(c);
    splitter.finish();
    return tokens;
}

bool isPlainNumber(std::string_view token)
{
    // A leading minus and one point anywhere are allowed, so "-", "." and "-." count as numbers,
    // while "1.2.3" and "+1" do not.
    if (token.empty())
        return false;
    bool point = false;
    for (size_t at = 0; at < token.size(); ++at) {
        const char c = token[at];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '-' && at == 0)
            continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

bool matchTokensDrawingRand(TokenList& tokens, const TokenList& pattern)
{
    if (tokens.size() != pattern.size())
        return false;
    for (size_t at = 0; at < tokens.size(); ++at) {
        const std::string& word = pattern[at];
        // Only two-character words starting with '%' are placeholders; every other word must match
        // exactly.
        const char placeholder = word.size() == 2 && word[0] == '%' ? word[1] : '\0';
        if (placeholder == 's')
            continue;
        if (placeholder == 'n') {
            // A rand form in an %n place is replaced in the caller's list by its drawn value.
            if (!checkNumberDrawingRand(tokens[at]))
                return false;
        } else if (placeholder == 't') {
            // %t leaves the token as written; its rand parts are drawn on copies.
            if (!checkTimeDrawingRand(tokens[at]))
                return false;
        } else if (tokens[at] != word) {
            return false;
        }
    }
    return true;
}

bool checkNumberDrawingRand(std::string& token)
{
    if (isPlainNumber(token))
        return true;
    RandRange range;
    if (!readRandForm(token, range))
        return false;
    // Afterwards the token is a plain number, so checking it again draws nothing more.
    token = drawRandom(range);
    return true;
}

namespace {

// "#bar.beat" or "@seconds", each part tested with checkPart; without a
// point, "#" tests the whole rest as the bar and again as the beat.
template <typename PartCheck>
bool isTimeWith(std::string_view token, PartCheck checkPart)
{
    if (token.size() < 2)
        return false;
    const std::string_view rest = token.substr(1);
    if (token[0] == '@')
        return checkPart(rest);
    if (token[0] != '#')
        return false;
    const size_t point = rest.find('.');
    if (point == std::string_view::npos)
        return checkPart(rest) && checkPart(rest);
    return checkPart(rest.substr(0, point)) && checkPart(rest.substr(point + 1));
}

}  // namespace

bool checkTimeDrawingRand(const std::string& token)
{
    return isTimeWith(token, checkTimePartDrawingRand);
}

bool isPlainTime(const std::string& token)
{
    return isTimeWith(token, isPlainNumber);
}

bool fitsPatternWord(const std::string& token, const std::string& word)
{
    // isRandForm never draws, so a token can be fitted to a pattern without using up random
    // values.
    const auto isNumber = [](std::string_view text) { return isPlainNumber(text) || isRandForm(std::string(text)); };
    if (word == "%s")
        return true;
    if (word == "%n")
        return isNumber(token);
    if (word == "%t")
        return isTimeWith(token, isNumber);
    return token == word;
}

int32_t addTimes(int32_t first, int32_t second)
{
    // The int64 sum of two int32 values cannot overflow.
    const int64_t sum = static_cast<int64_t>(first) + second;
    return truncateToInt32(static_cast<double>(sum));
}
