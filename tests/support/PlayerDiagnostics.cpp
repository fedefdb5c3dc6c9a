/*
 * Splits the captured text into lines and compares them one for one with the expected entries.
 */
#include "support/PlayerDiagnostics.h"

#include <sstream>

namespace {

bool lineMatches(const std::string& line, const std::string& expected)
{
    const bool prefixOnly = expected.size() >= 2 && expected.compare(expected.size() - 2, 2, ": ") == 0;
    if (!prefixOnly)
        return line == expected;
    // Strictly longer: a prefix entry needs some library text after it, so "x: " alone does not
    // match "x: ".
    return line.size() > expected.size() && line.compare(0, expected.size(), expected) == 0;
}

}  // namespace

::testing::AssertionResult diagnosticLines(const std::string& text, const std::vector<std::string>& expected)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Text that does not end in a newline fails, as does any extra or missing line; empty text
    // matches only an empty list.
    const bool whole = text.empty() || text.back() == '\n';
    bool matches = whole && lines.size() == expected.size();
    for (size_t i = 0; matches && i < lines.size(); ++i)
        matches = lineMatches(lines[i], expected[i]);
    if (matches)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "stderr was:\n" << text;
}
