#pragma once
#include <string>
#include <vector>

// Levenshtein distance between two texts, counting bytes: the fewest
// insertions, deletions and replacements that turn one into the other.
size_t editDistance(const std::string& a, const std::string& b);

// The candidate a misspelt name most likely meant: the closest within an
// edit distance of 1 for names of up to four characters, 2 for longer ones;
// of equally close ones the first. Empty when none is that close.
std::string closestName(const std::string& name, const std::vector<std::string>& candidates);
