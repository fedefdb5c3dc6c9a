// The Script block: timed commands and sub-script runs.
#include "script/ScriptHost.h"
#include "script/ScriptParser.h"
#include "script/ScriptText.h"

namespace {

struct ObjectParameter {
    std::string object;
    std::string parameter;
};

// "object.parameter" is cut at its first point; without one, the whole
// token names both.
ObjectParameter splitParameter(const std::string& token)
{
    // "cube.alpha" gives cube and alpha; "a.b.c" gives a and b.c; "fade" gives fade for both.
    const size_t point = token.find('.');
    if (point == std::string::npos)
        return {token, token};
    return {token.substr(0, point), token.substr(point + 1)};
}

uint32_t timelineTime(int32_t time)
{
    // Times from 0 to 2^31 - 1 keep their value; the cast only changes the type to the timeline's
    // unsigned one.
    return static_cast<uint32_t>(time);
}

// What a curve's list holds, for the error messages and their notes.
struct CurveWords {
    const char* name;    // "Bezier"
    const char* values;  // what p and q are
};

// The list of a curved ramp ("... using bezier (p q)") when it holds
// several words: its "%n" words are replaced one by one when the ramp is
// read, not the list as a whole. A list of one word is an ordinary token.
bool isCurveList(const TokenList& tokens, size_t at)
{
    // Index 10 of exactly 11 tokens is the %s after "using bezier" or "using catmull" in the
    // curved ramp patterns, so only that position of those lines is left for curvedRamp.
    return at == 10 && tokens.size() == 11 && tokens[8] == "using" &&
           (tokens[9] == "bezier" || tokens[9] == "catmull") && splitTokens(tokens[10]).size() > 1;
}

CurveWords curveWords(CurveForm form)
{
    if (form == CurveForm::Catmull)
        return {"Catmull", "the value before the ramp's first value and the value after its second"};
    return {"Bezier", "the two control values"};
}

}  // namespace

std::vector<ScriptParser::TimedCommand> ScriptParser::tokenizedCommands()
{
    // Tried in this order; the first pattern that matches decides.
    static const struct {
        const char* pattern;
        CommandAction perform;
    } commandTable[] = {
        {"%t %s = %n", &ScriptParser::setValue},
        {"%t %s = %n to %n in %t", &ScriptParser::rampValue},
        {"%t %s = %n to %n in %t using catmull %s", &ScriptParser::catmullRamp},
        {"%t %s = %n to %n in %t using bezier %s", &ScriptParser::bezierRamp},
        {"%t enable %s", &ScriptParser::enableObjects},
        {"%t disable %s", &ScriptParser::disableObjects},
        {"%t reset %s", &ScriptParser::resetObjects},
        {"%t track %n to display", &ScriptParser::routeToDisplay},
        {"%t track %n to buffer", &ScriptParser::routeToWindowSizedBuffer},
        {"%t track %n to buffer %s", &ScriptParser::routeToBuffer},
        {"%t start", &ScriptParser::setStart},
        {"%t end", &ScriptParser::setEnd},
        {"%t run %s", &ScriptParser::runSubScript},
    };
    std::vector<TimedCommand> commands;
    // Each pattern string is split into tokens once here, so runCommand compares token lists
    // rather than text.
    for (const auto& command : commandTable)
        commands.push_back({splitTokens(command.pattern), command.perform});
    return commands;
}

bool ScriptParser::readScript()
{
    BlockLines block;
    if (!source.locateBlock("Script", block))
        return false;
    // The empty name and empty argument list form the top-level frame, so argumentStack.back()
    // always exists and a "%n" in the Script block finds no arguments.
    runs = RunStack();
    runs.activeSubScripts.push_back(std::string());
    runs.argumentStack.push_back(TokenList());
    expansionExhausted = false;
    const bool allRun = runLines(block, 0);
    // The run state is cleared again after the run, whether it succeeded or not.
    runs = RunStack();
    return allRun;
}

bool ScriptParser::runLines(const BlockLines& block, int32_t baseTime)
{
    return interpretBlock(block, [&](TokenList& tokens) {
        // The count is kept in runs, shared by all nested runs, so it limits the total number of
        // lines that sub-scripts expand to.
        if (++runs.interpretedLines > maxInterpretedLines) {
            expansionExhausted = true;
            return failWith("Sub scripts expand to too many lines");
        }
        // Arguments are replaced before the observer sees the line, so it gets the tokens as they
        // will run.
        if (!substituteArguments(tokens, runs.argumentStack.back()))
            return false;
        if (scriptLineObserver)
            scriptLineObserver(tokens);
        return runCommand(tokens, baseTime);
    });
}

bool ScriptParser::substituteArguments(TokenList& tokens, const TokenList& arguments)
{
    for (size_t at = 0; at < tokens.size(); ++at) {
        std::string& token = tokens[at];
        if (token.empty() || token[0] != '%' || isCurveList(tokens, at))
            continue;
        // With arguments {cube, 2.5}, "%1" becomes 2.5 and "%2" fails. A replaced token is not
        // scanned again, since the loop moves on to the next position.
        const size_t index = readIndex(token.substr(1));
        if (index >= arguments.size()) {
            reportError("Parameter undeclared", {missingArgumentNote(token, arguments)});
            return false;
        }
        token = arguments[index];
    }
    return true;
}

// Says which argument is missing and what the run gives.
DiagnosticNote ScriptParser::missingArgumentNote(const std::string& token, const TokenList& arguments) const
{
    // runLines is empty only outside any sub-script run, that is in the Script block itself.
    if (runs.runLines.empty())
        return DiagnosticNote{token + " stands for an argument of a sub-script run; the Script block has none"};
    std::string given;
    for (size_t i = 0; i < arguments.size(); ++i)
        given += (i == 0 ? " (" : ", ") + ("%" + std::to_string(i)) + " = " + arguments[i];
    const std::string count = std::to_string(arguments.size()) + (arguments.size() == 1 ? " argument" : " arguments");
    return DiagnosticNote{token + " is missing: the run gives " + count + (given.empty() ? "" : given + ")")};
}

// Each pattern is matched against the same tokens, so a rand form in a
// "%n" position is drawn once, by the first pattern that tests it.
bool ScriptParser::runCommand(TokenList& tokens, int32_t baseTime)
{
    for (const TimedCommand& command : commands) {
        if (!matchTokensDrawingRand(tokens, command.pattern))
            continue;
        // The line's time is its first token read in milliseconds at scriptTempo, plus the start
        // time of the run it belongs to.
        const TimedLine line{tokens, addTimes(timeToMs(tokens[0], scriptTempo), baseTime)};
        return (this->*command.perform)(line);
    }
    // No pattern matched, so the line is reported as a syntax error.
    return syntaxError(StatementBlock::Script, tokens);
}

bool ScriptParser::setValue(const TimedLine& line)
{
    const ObjectParameter target = splitParameter(line.tokens[1]);
    const float value = readFloat(line.tokens[3]);
    return host.setParameter(target.object, target.parameter, timelineTime(line.time), value) ||
           failWith("Script error");
}

bool ScriptParser::rampValue(const TimedLine& line)
{
    return passRamp(line, RampCurve());
}

bool ScriptParser::catmullRamp(const TimedLine& line)
{
    return curvedRamp(line, CurveForm::Catmull);
}

bool ScriptParser::bezierRamp(const TimedLine& line)
{
    return curvedRamp(line, CurveForm::Bezier);
}

// The list holds exactly two numbers (rand forms drawn). Unlike other
// grouped lists, its "%n" words are replaced by the run's arguments, so a
// sub-script can pass the values on one by one (see isCurveList).
bool ScriptParser::curvedRamp(const TimedLine& line, CurveForm form)
{
    const CurveWords words = curveWords(form);
    const DiagnosticNote expected{std::string("using ") + line.tokens[9] +
                                  " (p q) takes two numbers in parentheses: " + words.values};
    // The list's words are replaced with the current run's arguments here: "(%0 0.5)" with
    // arguments {0.2} gives 0.2 and 0.5.
    TokenList values = splitTokens(line.tokens[10]);
    if (!substituteArguments(values, runs.argumentStack.back()))
        return false;
    if (values.size() != 2) {
        reportError(std::string(words.name) + " ramp needs two values, got " + std::to_string(values.size()),
                    {expected});
        return false;
    }
    for (std::string& value : values) {
        // The check takes the value by reference, so a rand form is replaced by its drawn number
        // before it is read.
        if (checkNumberDrawingRand(value))
            continue;
        reportError(std::string(words.name) + " ramp value is not a number: " + value, {expected});
        return false;
    }
    return passRamp(line, RampCurve{form, readFloat(values[0]), readFloat(values[1])});
}

bool ScriptParser::passRamp(const TimedLine& line, const RampCurve& curve)
{
    const ObjectParameter target = splitParameter(line.tokens[1]);
    const float value = readFloat(line.tokens[3]);
    const float endValue = readFloat(line.tokens[5]);
    const uint32_t time = timelineTime(line.time);
    // The end time is the start time plus the duration after "in": a line at 1000 ms with a 500 ms
    // duration ends at 1500.
    const uint32_t endTime = timelineTime(addTimes(line.time, timeToMs(line.tokens[7], scriptTempo)));
    const bool accepted =
        curve.form == CurveForm::Line
            ? host.rampParameter(target.object, target.parameter, time, value, endTime, endValue)
            : host.curveParameter(target.object, target.parameter, time, value, endTime, endValue, curve);
    return accepted || failWith("Script error");
}

bool ScriptParser::enableObjects(const TimedLine& line)
{
    return switchObjects(line, true);
}

bool ScriptParser::disableObjects(const TimedLine& line)
{
    return switchObjects(line, false);
}

// The list may start with a track number (a rand form there is drawn).
bool ScriptParser::switchObjects(const TimedLine& line, bool on)
{
    TokenList items = splitTokens(line.tokens[2]);
    if (items.empty())
        return failWith("No parameters");
    int32_t track = 0;
    size_t first = 0;
    // "2 cube sphere" switches cube and sphere on track 2; "cube sphere" uses track 0.
    if (checkNumberDrawingRand(items[0])) {
        track = readInt(items[0]);
        first = 1;
    }
    for (size_t at = first; at < items.size(); ++at) {
        // The first object the host rejects stops the loop; objects already switched stay
        // switched.
        if (!host.setEnabled(items[at], timelineTime(line.time), on, track))
            return failWith("Script error");
    }
    return true;
}

bool ScriptParser::resetObjects(const TimedLine& line)
{
    // An empty list resets nothing and succeeds.
    for (const std::string& item : splitTokens(line.tokens[2])) {
        if (!host.resetObject(item, timelineTime(line.time)))
            return failWith("Script error");
    }
    return true;
}

bool ScriptParser::routeToDisplay(const TimedLine& line)
{
    return routeTrack(line, 0, 0);
}

bool ScriptParser::routeToWindowSizedBuffer(const TimedLine& line)
{
    return routeTrack(line, -1, 0);
}

// Sizes are read without a number test: a word reads as 0, the display.
bool ScriptParser::routeToBuffer(const TimedLine& line)
{
    // Token 5 is the list after "buffer": "512" gives 512 x 512, "640 480" gives 640 x 480, and an
    // empty list gives -1 x 0, as routeToWindowSizedBuffer does.
    const TokenList items = splitTokens(line.tokens[5]);
    int32_t width = -1;
    int32_t height = 0;
    if (!items.empty())
        width = height = readInt(items[0]);
    if (items.size() >= 2)
        height = readInt(items[1]);
    return routeTrack(line, width, height);
}

bool ScriptParser::routeTrack(const TimedLine& line, int32_t width, int32_t height)
{
    const int32_t track = readInt(line.tokens[2]);
    return host.setTrackTarget(timelineTime(line.time), track, width, height) || failWith("Script error");
}

bool ScriptParser::setStart(const TimedLine& line)
{
    host.setStartTime(timelineTime(line.time));
    return true;
}

bool ScriptParser::setEnd(const TimedLine& line)
{
    host.setEndTime(timelineTime(line.time));
    return true;
}

bool ScriptParser::runSubScript(const TimedLine& line)
{
    TokenList items = splitTokens(line.tokens[2]);
    if (items.empty())
        return failWith("Sub script name missing");
    // From the list "intro cube 2", the block searched for is "Sub:intro" and the arguments are
    // {cube, 2}.
    const std::string name = "Sub:" + items[0];
    // Every sub-script on the current run chain is checked, so indirect recursion through other
    // sub-scripts is refused too.
    for (const std::string& active : runs.activeSubScripts) {
        if (active == name)
            return failWith("Illegal recursive call of sub script");
    }
    BlockLines block;
    if (!source.findBlock(name, block))
        return failWith("Sub script not found");
    // The count includes the top-level frame pushed by readScript.
    if (runs.activeSubScripts.size() > maxNesting)
        return failWith("Sub scripts nested too deeply");
    if (runObserver)
        runObserver(name, line.time);
    items.erase(items.begin());
    // All three stacks are pushed together and popped together after the run, on failure as well,
    // so the caller's arguments and chain are in place again.
    runs.argumentStack.push_back(std::move(items));
    runs.activeSubScripts.push_back(name);
    runs.runLines.push_back(current);
    // The run's time is passed as the base, so the sub-script's times count from the line that
    // runs it.
    const bool succeeded = runLines(block, line.time);
    runs.argumentStack.pop_back();
    runs.activeSubScripts.pop_back();
    runs.runLines.pop_back();
    return succeeded;
}
