#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/Tokenizer.h"

// Body of a block: the processed lines [first, end) of the file, counted
// from 0; the line at index i is line i + 1 of the file.
struct BlockLines {
    int first = 0;
    int end = 0;
};

// The script file, read once and kept as processed lines. Every block search
// behaves as a scan from the first line: the first line equal to the name
// wins, and the body runs to the next "End" line or to the end of the file.
class ScriptSource {
public:
    explicit ScriptSource(std::string fileName);
    ScriptSource(const ScriptSource&) = delete;
    ScriptSource& operator=(const ScriptSource&) = delete;

    const std::string& fileName() const { return path; }
    const std::string& line(int index) const { return lines[static_cast<size_t>(index)]; }
    int lineCount() const { return static_cast<int>(lines.size()); }
    // The tokens of a line. A line asked for a second time (a line of a
    // sub-script run again) keeps its tokens from then on.
    TokenList tokens(int index);

    // Reads the file unless it has been read; reports a file that is missing,
    // unreadable or not a regular file.
    bool open();
    // The block named `name`, without a message of its own when it is missing.
    bool findBlock(const std::string& name, BlockLines& block);
    // findBlock, reporting a missing block.
    bool locateBlock(const std::string& name, BlockLines& block);

    // Reads the lines at the given indexes as the given texts from here on,
    // and ends a block before each index of `endsBefore` as before an End
    // line; before the file is read, from when it is.
    void replaceLines(const std::map<int, std::string>& texts, const std::set<int>& endsBefore = {});

    // Longest physical line kept; the characters after it are dropped.
    static constexpr size_t maxLineLength = 1999;

private:
    void index();
    // Block names the parser asks for are indexed; any other name is scanned for.
    static bool isIndexedName(const std::string& name);
    int firstLineEqualTo(const std::string& name) const;

    std::string path;
    bool loaded = false;
    std::vector<std::string> lines;
    struct Cut {
        bool seen = false;  // tokens asked for before
        bool kept = false;  // tokens hold them
        TokenList tokens;
    };
    std::vector<Cut> cuts;  // parallel to lines
    std::map<int, std::string> replacedLines;
    std::set<int> blockBreaks;                              // indexes a block ends before, as at an End line
    std::unordered_map<std::string_view, int> firstLineOf;  // first line of each indexed name
    std::vector<int> nextEnd;                               // for each index, the first "End" line at or after it
};
