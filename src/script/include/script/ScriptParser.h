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

    // The tempo "#" times are read at: the default until readHeader has
    // read the script's "bpm" lines.
    const Tempo& tempo() const { return scriptTempo; }
    // The script file it reads, relative to the working directory.
    const std::string& scriptFile() const { return source.fileName(); }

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
    // A line of the Script block or of a sub-script that matched a command.
    struct TimedLine {
        RunStack& stack;
        const TokenList& tokens;
        int32_t time;  // the command's time plus the base time of its level
    };
    // What a command does with its line; false after reporting an error.
    using CommandAction = bool (ScriptParser::*)(const TimedLine& line);
    struct TimedCommand {
        TokenList pattern;
        CommandAction perform;
    };
    using LineHandler = std::function<bool(TokenList&)>;

    bool interpretBlock(const BlockLines& block, const LineHandler& handle);
    // The located diagnostic: the script file, the line number and the text
    // of the line being interpreted.
    void reportError(const std::string& message) const;
    bool failWith(const std::string& message) const;  // reportError, then false

    bool readHeaderLine(const TokenList& tokens);
    bool readResourceLine(TokenList& tokens);
    bool readObjectLine(TokenList& tokens);

    static std::vector<TimedCommand> tokenizedCommands();
    bool runLines(RunStack& stack, const BlockLines& block, int32_t baseTime);
    bool substituteArguments(TokenList& tokens, const TokenList& arguments);
    bool runCommand(RunStack& stack, TokenList& tokens, int32_t baseTime);

    // The timed commands, in the order their patterns are tried.
    bool setValue(const TimedLine& line);
    bool rampValue(const TimedLine& line);
    bool refuseCatmullRamp(const TimedLine& line);
    bool refuseBezierRamp(const TimedLine& line);
    bool enableObjects(const TimedLine& line);
    bool disableObjects(const TimedLine& line);
    bool resetObjects(const TimedLine& line);
    bool routeToDisplay(const TimedLine& line);
    bool routeToWindowSizedBuffer(const TimedLine& line);
    bool routeToBuffer(const TimedLine& line);
    bool setStart(const TimedLine& line);
    bool setEnd(const TimedLine& line);
    bool runSubScript(const TimedLine& line);

    bool switchObjects(const TimedLine& line, bool on);
    bool routeTrack(const TimedLine& line, int32_t width, int32_t height);

    ScriptHost& host;
    ScriptSource source;
    Tempo scriptTempo;
    size_t maxInterpretedLines;
    int32_t lineNumber = 0;
    std::string currentLine;
    std::vector<TimedCommand> commands;
    // Argument texts of created objects: they stay valid while the parser lives.
    std::deque<std::string> objectArguments;
};
