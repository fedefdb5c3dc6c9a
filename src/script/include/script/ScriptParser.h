#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "script/ScriptSource.h"
#include "script/Tokenizer.h"

class ScriptHost;

// Reads the show script "data/script.txt" block by block and hands every
// declaration and command to its host.
class ScriptParser {
public:
    // The Script block, with every sub-script run expanded, may interpret at
    // most `lineLimit` lines; a script that asks for more is refused.
    explicit ScriptParser(ScriptHost& host, size_t lineLimit = defaultLineLimit);
    ScriptParser(const ScriptParser&) = delete;
    ScriptParser& operator=(const ScriptParser&) = delete;

    bool readHeader();
    bool readResources();
    bool readObjects();
    bool readScript();

    // Sub-script runs nested deeper than this are refused.
    static constexpr size_t maxNesting = 200;
    static constexpr size_t defaultLineLimit = 2000000;

private:
    // The levels of sub-scripts being interpreted, outermost first.
    struct RunStack {
        std::vector<std::string> activeSubScripts;
        std::vector<TokenList> argumentStack;
        size_t interpretedLines = 0;
    };
    using LineHandler = std::function<bool(TokenList&)>;

    bool interpretBlock(const BlockLines& block, const LineHandler& handle);
    void reportError(const std::string& message) const;

    bool readHeaderLine(const TokenList& tokens);
    bool readResourceLine(TokenList& tokens);
    bool readSwitches(TokenList& tokens, TokenList& items, int& filter, int& wrap) const;
    void declareBuffer(const std::string& name, TokenList& items, int filter, int wrap);
    bool readObjectLine(TokenList& tokens);

    bool runLines(RunStack& stack, const BlockLines& block, int32_t baseTime);
    bool substituteArguments(TokenList& tokens, const TokenList& arguments);
    bool runCommand(RunStack& stack, TokenList& tokens, int32_t baseTime);
    bool setOrRamp(size_t command, const TokenList& tokens, int32_t time);
    bool switchObjects(const TokenList& tokens, int32_t time, bool on);
    bool resetObjects(const TokenList& tokens, int32_t time);
    bool routeTrack(size_t command, const TokenList& tokens, int32_t time);
    bool runSubScript(RunStack& stack, const TokenList& tokens, int32_t time);
    bool failWith(const std::string& message) const;

    ScriptHost& host;
    ScriptSource source;
    Tempo tempo;
    size_t maxInterpretedLines;
    int32_t lineNumber = 0;
    std::string currentLine;
    std::vector<TokenList> commandPatterns;
    // Argument texts of created objects: they stay valid while the parser lives.
    std::deque<std::string> objectArguments;
};
