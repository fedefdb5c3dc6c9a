#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Diagnostics.h"
#include "script/Tokenizer.h"

// A line that stands where a block keyword belongs and is one slip away
// from it: a block name ("objects", "Scirpt", "sub:fade" for a sub-script
// that is run) where that block is missing, or an "End" ("end", "Edn", or
// "Ende" as the last line before the next block name) that closes a block.
// Or no End at all: a block name inside a block (`missing`).
struct KeywordSlip {
    int line = 0;  // counted from 1
    std::string written;
    std::string keyword;   // "Objects", "Sub:fade", "End"
    std::string block;     // the block the keyword opens or closes
    bool missing = false;  // the block ends without End before the name line `line`
    bool opensBlock() const { return keyword != "End"; }
};

// The slips of a script's processed lines, in file order, read top down as
// a person reads blocks: a name line opens a block, the next End closes it.
std::vector<KeywordSlip> findKeywordSlips(const std::vector<std::string>& lines);

// The lines to read as the keywords meant, by line number.
std::map<int, std::string> keywordsAsMeant(const std::vector<KeywordSlip>& slips);
// The name lines before which a block without End ends, by line number.
std::set<int> blockEndsBefore(const std::vector<KeywordSlip>& slips);

// For one of the four blocks every script has, missing from `lines`: where
// it was expected (after the block before it, or before the block after
// it) and the line outside every block that comes closest to its name.
std::vector<DiagnosticNote> missingBlockNotes(const std::string& name, const std::vector<std::string>& lines,
                                              const std::string& file);

// The sub-script a run line names ("fade" for "#0.0 run (fade logo)"); empty
// for any other line.
std::string subScriptRun(const TokenList& tokens);

// A line that names a block: one of the four, or "Sub:" and a name.
bool isBlockName(const std::string& text);

// The four blocks every script has, in the order the player reads them.
const std::vector<std::string>& requiredBlocks();
