#pragma once
#include <string>

// Pieces of SVG text.

// Text from a script as XML character data or an attribute value: markup
// characters escaped, control bytes and bytes outside UTF-8 shown as \xNN,
// and nothing XML forbids left in.
std::string xmlText(const std::string& text);

// A coordinate or size with at most two decimals, as SVG reads it whatever
// the locale ("12.5", "-3", "0.07").
void appendNumber(std::string& out, double value);
std::string numberText(double value);

// A value as short as it reads back exactly ("0.7", "-25", "1e+30").
std::string valueText(float value);
