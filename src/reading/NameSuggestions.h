#pragma once
#include <string>
#include <vector>

#include "base/Diagnostics.h"

// Levenshtein distance between two texts, counting bytes: the fewest
// insertions, deletions and replacements that turn one into the other.
size_t editDistance(const std::string& a, const std::string& b);

// The same texts but for the letter case of ASCII letters.
bool sameIgnoringCase(const std::string& a, const std::string& b);
// The text with its ASCII letters in lower case.
std::string lowerCase(const std::string& text);

// A name that may have been meant, and the script line that declares it
// (0 for none).
struct NameCandidate {
    std::string name;
    int line = 0;
};

// The candidate a misspelt name most likely meant, ranked as a person
// would: one that differs only in letter case first; then the closest
// within an edit distance of 1 for names of up to three characters, 2 for
// longer ones; of equally close ones the one declared nearest to
// `nearLine`, then the first. Empty when none is that close.
std::string closestName(const std::string& name, const std::vector<NameCandidate>& candidates, int nearLine);
std::string closestName(const std::string& name, const std::vector<std::string>& candidates);

// Whether a written word is a slip of a keyword: the same but for letter
// case, or one insertion, deletion, replacement or swap of neighbours away
// (letter case ignored).
bool oneSlipApart(const std::string& written, const std::string& keyword);

// For a file that does not exist: a file in the same folder whose name
// differs only in letter case or by one edit, as a path written the same
// way ("data/logo.png" for "data/logo.PNG"); empty when there is none.
std::string similarFile(const std::string& path);
// That file as a note: "data/logo.PNG does not exist; data/logo.png does".
std::vector<DiagnosticNote> similarFileNotes(const std::string& path);
