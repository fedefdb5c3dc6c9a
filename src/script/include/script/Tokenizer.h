#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Ordered list of texts: the tokens of a line, or the lines of a block.
using TokenList = std::vector<std::string>;

// Beats per minute and beats per bar that "#" times are read with.
struct Tempo {
    float bpm = 60.0f;
    int32_t beatsPerBar = 4;
};

// Cuts a line into tokens: blanks and commas separate, double quotes and
// parentheses group, backslash escapes.
TokenList splitTokens(const std::string& text);

// Compares tokens with a pattern of words "%s" (any token), "%n" (number),
// "%t" (time) or literals. Rand forms in "%n" positions are replaced in place
// by the number they draw.
bool matchTokens(TokenList& tokens, const TokenList& pattern);
bool matchText(const std::string& text, const std::string& pattern);

// A plain decimal number; a rand form is drawn and replaced by its number.
bool isNumber(std::string& token);
// "#bar.beat" or "@seconds"; the token is never changed.
bool isTime(const std::string& token);
// Milliseconds of a token that passed isTime; 0 for anything else.
int32_t timeToMs(const std::string& token, const Tempo& tempo);

// Sum of two times, held at the limits of the signed 32-bit range.
int32_t addTimes(int32_t first, int32_t second);
