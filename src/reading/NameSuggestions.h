#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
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

// Names kept for near lookups, numbered in the order added. A lookup by
// edit distance walks a trie of the names and leaves a branch as soon as
// its beginning is too far from every beginning of the name looked up, so
// it costs what the close names share with it, not the count of names.
class NameIndex {
public:
    // The furthest a lookup by edit distance reaches.
    static constexpr size_t mostEdits = 2;

    NameIndex();
    void add(const std::string& name);
    size_t size() const { return names.size(); }
    const std::string& operator[](size_t number) const { return names[number]; }
    bool contains(const std::string& name) const;
    // The numbers of the names that are the same but for the letter case of
    // ASCII letters, the name itself among them, in the order added.
    std::vector<size_t> sameIgnoringCase(const std::string& name) const;
    // Calls found(number, distance) for every name within `most` (up to
    // mostEdits) edits of `name`, the name itself among them, in no
    // particular order.
    void within(const std::string& name, size_t most, const std::function<void(size_t, size_t)>& found) const;

private:
    static constexpr uint32_t none = UINT32_MAX;
    struct Node {
        uint32_t firstChild = none;
        uint32_t nextSibling = none;
        uint32_t firstName = none;  // the latest name that ends here; the others follow in nextSame
        unsigned char letter = 0;
    };

    std::vector<Node> nodes;  // the root first
    std::vector<std::string> names;
    std::vector<uint32_t> nextSame;  // per name: the one of the same text added before it, or none
    std::unordered_map<std::string, std::vector<size_t>> byLowerCase;
};

// The names a misspelt one may have meant, each with the script line that
// declares it, added as they are declared.
class CandidateNames {
public:
    CandidateNames() = default;
    explicit CandidateNames(const std::vector<NameCandidate>& candidates);
    void add(const std::string& name, int line);
    bool contains(const std::string& name) const { return index.contains(name); }
    size_t size() const { return index.size(); }
    const std::string& operator[](size_t number) const { return index[number]; }

    // The candidate a misspelt name most likely meant, ranked as a person
    // would: one that differs only in letter case first; then the closest
    // within an edit distance of 1 for names of up to three characters, 2
    // for longer ones; of equally close ones the one declared nearest to
    // `nearLine`, then the first. Empty when none is that close.
    std::string closest(const std::string& name, int nearLine) const;

private:
    NameIndex index;
    std::vector<int> lines;  // per name
};

// CandidateNames::closest over a list of candidates.
std::string closestName(const std::string& name, const std::vector<NameCandidate>& candidates, int nearLine);
std::string closestName(const std::string& name, const std::vector<std::string>& candidates);

// Whether a written word is a slip of a keyword: the same but for letter
// case, or one insertion, deletion, replacement or swap of neighbours away
// (letter case ignored).
bool oneSlipApart(const std::string& written, const std::string& keyword);

// The files of the folders that missing files are looked for in, each
// folder listed once.
class SimilarFiles {
public:
    // For a file that does not exist: a file in the same folder whose name
    // differs only in letter case or by one edit (the first such name in
    // byte order), as a path written the same way ("data/logo.png" for
    // "data/logo.PNG"); empty when there is none.
    std::string of(const std::string& path);
    // That file as a note: "data/logo.PNG does not exist; data/logo.png does".
    std::vector<DiagnosticNote> notes(const std::string& path);

private:
    const NameIndex& folderFiles(const std::string& folder);

    std::map<std::string, NameIndex> folders;  // the regular files of each, in byte order
};

// What the checker's host suggests names and files from: the sub-scripts
// of the script, the resources and objects made so far, the parameters of
// each object looked up, and the folders of missing files.
struct SuggestionSources {
    CandidateNames subScripts;
    CandidateNames resources;
    CandidateNames objects;
    std::map<std::string, CandidateNames> parameters;  // by object
    SimilarFiles files;
};
