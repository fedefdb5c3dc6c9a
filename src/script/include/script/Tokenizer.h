#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/ShowTime.h"

// Ordered list of texts: the tokens of a line, or the lines of a block.
using TokenList = std::vector<std::string>;

// Cuts a line into tokens: blanks and commas separate, double quotes and
// parentheses group, backslash escapes.
TokenList splitTokens(const std::string& text);

// A plain decimal number: digits, at most one point, a minus sign only in
// front. Draws nothing and changes nothing.
bool isPlainNumber(std::string_view token);

// The test of a "%n" position: a plain number passes, and so does a rand
// form, which is replaced in place by a number drawn from the program-wide
// random generator.
bool checkNumberDrawingRand(std::string& token);

// The test of a "%t" position: "#bar.beat" or "@seconds". The token is never
// changed, but a rand form in it is tested like a "%n" token and so draws a
// number, which is thrown away.
bool checkTimeDrawingRand(const std::string& token);

// A time whose parts are plain numbers. Draws nothing.
bool isPlainTime(const std::string& token);

// Compares tokens with a pattern of words "%s" (any token), "%n" (number),
// "%t" (time) or literals. The "%n" and "%t" positions are checked in order
// as above, up to the first that fails: rand forms in "%n" positions are
// replaced in place by the number they draw.
bool matchTokensDrawingRand(TokenList& tokens, const TokenList& pattern);

// Whether a token would pass a pattern word ("%s", "%n", "%t" or a
// literal), a rand form counted as a number. Draws nothing.
bool fitsPatternWord(const std::string& token, const std::string& word);

// Sum of two times, held at the limits of the signed 32-bit range.
int32_t addTimes(int32_t first, int32_t second);
