#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Diagnostics.h"
#include "script/ScriptSource.h"
#include "script/Tokenizer.h"
#include "timeline/Curves.h"

class ScriptHost;

// A line of the script file; line 0 is none.
struct ScriptPlace {
    int32_t line = 0;
    std::string text;
};

// Where a timed command comes from: its line and, for a line of a
// sub-script, the run of each level that led there, innermost first.
struct CommandOrigin {
    struct Run {
        std::string subScript;  // "Sub:fade"
        ScriptPlace place;      // its run line
    };
    ScriptPlace place;
    std::vector<Run> runs;
};

// The blocks whose lines are statements, each with its own patterns.
enum class StatementBlock { Header, Resources, Objects, Script };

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

    // Off unless asked for: after a line's error the reader goes on with the
    // next line (and the Script block with the next line after a failed
    // sub-script run), so that every problem of a block is reported; each
    // reader still returns false when any of its lines failed. Only an
    // expansion beyond the line limit ends the Script block at once.
    void goOnAfterErrors() { goOn = true; }

    // Off unless asked for: notes for each line that matches no statement
    // of its block (`tokens` as the patterns were tried on them), added to
    // its "Syntax error".
    using SyntaxExplainer = std::function<std::vector<DiagnosticNote>(StatementBlock block, const TokenList& tokens)>;
    void explainSyntaxErrors(SyntaxExplainer explainer) { syntaxExplainer = std::move(explainer); }

    // Off unless asked for: the lines (numbered from 1) are read as the given
    // texts wherever blocks are searched and read, as if the file said so,
    // and a block also ends before each of the lines `endsBefore`. For
    // block keywords a reader takes as meant.
    void readLinesAs(const std::map<int, std::string>& texts, const std::set<int>& endsBefore = {});
    // The processed lines of the file; empty when it cannot be read.
    std::vector<std::string> scriptLines();

    // The statement patterns of a block, in the order they are tried.
    static std::vector<TokenList> statementPatterns(StatementBlock block);

    // Sees every line of the Script block and of its sub-scripts, with the
    // arguments substituted, before the line is interpreted.
    using LineObserver = std::function<void(const TokenList& tokens)>;
    void observeScriptLines(LineObserver observer) { scriptLineObserver = std::move(observer); }

    // Sees every sub-script run that starts, with its name ("Sub:fade") and
    // its run time, before the first of its lines; origin() is then the run
    // line's.
    using RunObserver = std::function<void(const std::string& subScript, int32_t time)>;
    void observeRuns(RunObserver observer) { runObserver = std::move(observer); }

    // The line being interpreted and the runs that led there.
    CommandOrigin origin() const;
    // A diagnostic at the line being interpreted, with a note for each
    // sub-script run that led there (the innermost first); without a place
    // between lines.
    Diagnostic locate(const std::string& message) const;
    // The number of that line in the file; 0 between lines.
    int32_t lineBeingRead() const { return current.line; }

    // The header keys, in the order they are looked up.
    static std::vector<std::string> headerKeys();
    // The names of the sub-scripts the script holds, without "Sub:".
    std::vector<std::string> subScriptNames();
    // The files of the Resources block's image lines, in order, found
    // without interpreting a line (nothing is drawn, nothing reported): the
    // pictures readResources will have its host decode.
    std::vector<std::string> pictureFiles();

    // Sub-script runs nested deeper than this are refused.
    static constexpr size_t maxNesting = 200;
    static constexpr size_t defaultLineLimit = 2000000;

private:
    using Place = ScriptPlace;
    // The levels of sub-scripts being interpreted, outermost first: the
    // Script block's level has the empty name, no arguments and no run line.
    struct RunStack {
        std::vector<std::string> activeSubScripts;
        std::vector<TokenList> argumentStack;
        std::vector<Place> runLines;  // the run line that started each level
        size_t interpretedLines = 0;
    };
    // A line of the Script block or of a sub-script that matched a command.
    struct TimedLine {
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
    void reportError(const std::string& message, const std::vector<DiagnosticNote>& notes = {}) const;
    bool failWith(const std::string& message) const;  // reportError, then false
    bool syntaxError(StatementBlock block, const TokenList& tokens) const;

    bool readHeaderLine(const TokenList& tokens);
    bool readResourceLine(TokenList& tokens);
    bool readObjectLine(TokenList& tokens);

    static std::vector<TimedCommand> tokenizedCommands();
    bool runLines(const BlockLines& block, int32_t baseTime);
    bool substituteArguments(TokenList& tokens, const TokenList& arguments);
    DiagnosticNote missingArgumentNote(const std::string& token, const TokenList& arguments) const;
    bool runCommand(TokenList& tokens, int32_t baseTime);

    // The timed commands, in the order their patterns are tried.
    bool setValue(const TimedLine& line);
    bool rampValue(const TimedLine& line);
    bool catmullRamp(const TimedLine& line);
    bool bezierRamp(const TimedLine& line);
    bool enableObjects(const TimedLine& line);
    bool disableObjects(const TimedLine& line);
    bool resetObjects(const TimedLine& line);
    bool routeToDisplay(const TimedLine& line);
    bool routeToWindowSizedBuffer(const TimedLine& line);
    bool routeToBuffer(const TimedLine& line);
    bool setStart(const TimedLine& line);
    bool setEnd(const TimedLine& line);
    bool runSubScript(const TimedLine& line);

    bool curvedRamp(const TimedLine& line, CurveForm form);
    bool passRamp(const TimedLine& line, const RampCurve& curve);
    bool switchObjects(const TimedLine& line, bool on);
    bool routeTrack(const TimedLine& line, int32_t width, int32_t height);

    ScriptHost& host;
    ScriptSource source;
    Tempo scriptTempo;
    size_t maxInterpretedLines;
    bool goOn = false;
    bool expansionExhausted = false;  // the Script block asked for more lines than the limit
    Place current;
    RunStack runs;  // while the Script block is read
    LineObserver scriptLineObserver;
    RunObserver runObserver;
    SyntaxExplainer syntaxExplainer;
    std::vector<TimedCommand> commands;
    // Argument texts of created objects: they stay valid while the parser lives.
    std::deque<std::string> objectArguments;
};
