// The notes on a line that matches no statement, over every statement of
// every block: each slip a person makes in a statement is explained; where
// one change undoes the slip, the fix-it line is the statement as it was;
// any fix-it line reads as a statement of that block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SyntaxNotes.h"
#include "script/ScriptParser.h"
#include "script/Tokenizer.h"

namespace {

const StatementBlock blocks[] = {StatementBlock::Header, StatementBlock::Resources, StatementBlock::Objects,
                                 StatementBlock::Script};

bool isPlaceholder(const std::string& word)
{
    return word == "%s" || word == "%n" || word == "%t";
}

// A valid line of a pattern: its free words filled with words that fit, a
// list or a header value with blanks last.
TokenList sampleWords(StatementBlock block, const TokenList& pattern)
{
    TokenList words;
    for (size_t at = 0; at < pattern.size(); ++at) {
        const std::string& word = pattern[at];
        if (word == "%t")
            words.push_back("#1.0");
        else if (word == "%n")
            words.push_back("2");
        else if (word != "%s")
            words.push_back(word);
        else if (at == 0)
            words.push_back(block == StatementBlock::Header ? "title" : "sky");
        else if (at + 1 == pattern.size())
            words.push_back(block == StatementBlock::Header ? "\"a b\"" : "(a b)");
        else
            words.push_back(at == 2 ? "layer" : "logo.alpha");
    }
    return words;
}

std::string joined(const TokenList& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

struct Slip {
    std::string line;
    bool undoneByOneChange;  // one change gives the statement back, and no other reading is as close
};

// The slips of a statement's words: a word left out, doubled, swapped with
// the next, in capitals, "=" without blanks, a time without its "#", a
// group or quote without its brackets, the line cut short.
std::vector<Slip> slipsOf(const TokenList& pattern, const TokenList& words)
{
    std::vector<Slip> slips;
    const auto add = [&slips](const TokenList& changed, bool undone) { slips.push_back({joined(changed), undone}); };
    for (size_t at = 0; at < words.size(); ++at) {
        const bool literal = !isPlaceholder(pattern[at]);
        const bool last = at + 1 == words.size();
        TokenList changed = words;
        changed.erase(changed.begin() + static_cast<long>(at));
        add(changed, literal);
        // A free word doubled before a last free word may as well be the
        // first of a list without its brackets.
        const bool beforeAList = at + 2 == words.size() && isPlaceholder(pattern[at]) && pattern[at + 1] == "%s";
        changed = words;
        changed.insert(changed.begin() + static_cast<long>(at), words[at]);
        add(changed, !last && !beforeAList);
        if (!last && words[at] != words[at + 1]) {
            changed = words;
            std::swap(changed[at], changed[at + 1]);
            add(changed, true);
        }
        changed = words;
        changed[at][0] = static_cast<char>(std::toupper(static_cast<unsigned char>(changed[at][0])));
        add(changed, literal);
        if (words[at] == "=" && at > 0 && !last) {
            changed = words;
            changed[at - 1] += "=" + changed[at + 1];
            changed.erase(changed.begin() + static_cast<long>(at), changed.begin() + static_cast<long>(at) + 2);
            add(changed, true);
        }
        if (words[at][0] == '#' || words[at][0] == '(' || words[at][0] == '"') {
            changed = words;
            changed[at] = words[at][0] == '#' ? words[at].substr(1) : words[at].substr(1, words[at].size() - 2);
            add(changed, true);
        }
        if (at > 0)
            add(TokenList(words.begin(), words.begin() + static_cast<long>(at)), false);
    }
    return slips;
}

bool matchesAPattern(StatementBlock block, const TokenList& words)
{
    for (const TokenList& pattern : ScriptParser::statementPatterns(block)) {
        bool fits = words.size() == pattern.size();
        for (size_t at = 0; fits && at < words.size(); ++at)
            fits = fitsPatternWord(words[at], pattern[at]);
        if (fits)
            return true;
    }
    return false;
}

// A header line is a statement only with a key the header knows.
bool readsAsStatement(StatementBlock block, const std::string& line)
{
    const TokenList words = splitTokens(line);
    const std::vector<std::string> keys = ScriptParser::headerKeys();
    return matchesAPattern(block, words) &&
           (block != StatementBlock::Header || std::find(keys.begin(), keys.end(), words[0]) != keys.end());
}

TEST(SyntaxNotes, EverySlipIsExplainedAndEveryFixReads)
{
    const std::string fixPrefix = "did you mean: ";
    for (const StatementBlock block : blocks) {
        // Each slip with the statements it is a slip of: one that two
        // statements of the block can make ("sky = (a b)") has no one fix.
        std::map<std::string, std::set<std::string>> statementsOf;
        std::vector<std::pair<std::string, Slip>> slips;
        for (const TokenList& pattern : ScriptParser::statementPatterns(block)) {
            const TokenList words = sampleWords(block, pattern);
            const std::string statement = joined(words);
            ASSERT_TRUE(readsAsStatement(block, statement)) << statement;
            EXPECT_TRUE(explainSyntax(block, splitTokens(statement), statement).empty()) << statement;
            for (const Slip& slip : slipsOf(pattern, words)) {
                statementsOf[slip.line].insert(statement);
                slips.emplace_back(statement, slip);
            }
        }
        for (const auto& [statement, slip] : slips) {
            const TokenList tokens = splitTokens(slip.line);
            if (tokens.empty() || matchesAPattern(block, tokens))
                continue;
            const std::vector<DiagnosticNote> notes = explainSyntax(block, tokens, slip.line);
            EXPECT_FALSE(notes.empty()) << slip.line;
            std::string fix;
            for (const DiagnosticNote& note : notes) {
                EXPECT_EQ(note.message.find("''"), std::string::npos) << slip.line << ": " << note.message;
                if (note.message.compare(0, fixPrefix.size(), fixPrefix) == 0)
                    fix = note.message.substr(fixPrefix.size());
            }
            if (slip.undoneByOneChange && statementsOf[slip.line].size() == 1) {
                EXPECT_EQ(fix, statement) << slip.line;
            } else if (!fix.empty()) {
                EXPECT_TRUE(readsAsStatement(block, fix)) << slip.line << ": " << fix;
            }
        }
    }
}

}  // namespace
