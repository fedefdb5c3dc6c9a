#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Whether text consists of exactly one line per expected entry. An entry
// ending in ": " is a fixed text that a library's error text must follow;
// any other entry is the whole line.
::testing::AssertionResult diagnosticLines(const std::string& text, const std::vector<std::string>& expected);
