// The Script block: timed commands and sub-script runs.
#include <iostream>

#include "script/ScriptHost.h"
#include "script/ScriptParser.h"
#include "script/ScriptText.h"

namespace {

// Positions of the commands in the parser's pattern table.
enum Command : size_t {
    SetValue, Ramp, CatmullRamp, BezierRamp, Enable, Disable, Reset,
    TrackToDisplay, TrackToScreenBuffer, TrackToBuffer, Start, End, Run, CommandCount
};

// "object.parameter" is cut at its first point; without one, the whole
// token names both.
void splitParameter(const std::string& token, std::string& object, std::string& parameter)
{
    const size_t point = token.find('.');
    if (point == std::string::npos) {
        object = parameter = token;
        return;
    }
    object = token.substr(0, point);
    parameter = token.substr(point + 1);
}

uint32_t timelineTime(int32_t time) { return static_cast<uint32_t>(time); }

}  // namespace

bool ScriptParser::readScript()
{
    BlockLines block;
    if (!source.locateBlock("Script", block)) return false;
    RunStack stack;
    stack.activeSubScripts.push_back(std::string());
    stack.argumentStack.push_back(TokenList());
    return runLines(stack, block, 0);
}

bool ScriptParser::runLines(RunStack& stack, const BlockLines& block, int32_t baseTime)
{
    return interpretBlock(block, [&](TokenList& tokens) {
        if (++stack.interpretedLines > maxInterpretedLines) return failWith("Sub scripts expand to too many lines");
        return substituteArguments(tokens, stack.argumentStack.back()) && runCommand(stack, tokens, baseTime);
    });
}

bool ScriptParser::substituteArguments(TokenList& tokens, const TokenList& arguments)
{
    for (std::string& token : tokens) {
        if (token.empty() || token[0] != '%') continue;
        const size_t index = readIndex(token.substr(1));
        if (index >= arguments.size()) return failWith("Parameter undeclared");
        token = arguments[index];
    }
    return true;
}

bool ScriptParser::runCommand(RunStack& stack, TokenList& tokens, int32_t baseTime)
{
    size_t command = 0;
    while (command < CommandCount && !matchTokens(tokens, commandPatterns[command])) ++command;
    if (command == CommandCount) return failWith("Syntax error");
    const int32_t time = addTimes(timeToMs(tokens[0], tempo), baseTime);
    switch (command) {
    case CatmullRamp: return failWith("Catmull splines are not implemented yet");
    case BezierRamp: return failWith("Bezier splines are not implemented yet");
    case Enable: return switchObjects(tokens, time, true);
    case Disable: return switchObjects(tokens, time, false);
    case Reset: return resetObjects(tokens, time);
    case Start: host.setStartTime(timelineTime(time)); return true;
    case End: host.setEndTime(timelineTime(time)); return true;
    case Run: return runSubScript(stack, tokens, time);
    case SetValue:
    case Ramp: return setOrRamp(command, tokens, time);
    default: return routeTrack(command, tokens, time);
    }
}

bool ScriptParser::setOrRamp(size_t command, const TokenList& tokens, int32_t time)
{
    std::string object;
    std::string parameter;
    splitParameter(tokens[1], object, parameter);
    const float value = readFloat(tokens[3]);
    bool accepted = false;
    if (command == SetValue) {
        accepted = host.setParameter(object, parameter, timelineTime(time), value);
    } else {
        const int32_t endTime = addTimes(time, timeToMs(tokens[7], tempo));
        accepted = host.rampParameter(object, parameter, timelineTime(time), value, timelineTime(endTime),
                                      readFloat(tokens[5]));
    }
    return accepted || failWith("Script error");
}

bool ScriptParser::switchObjects(const TokenList& tokens, int32_t time, bool on)
{
    TokenList items = splitTokens(tokens[2]);
    if (items.empty()) return failWith("No parameters");
    int32_t track = 0;
    size_t first = 0;
    if (isNumber(items[0])) {
        track = readInt(items[0]);
        first = 1;
    }
    for (size_t at = first; at < items.size(); ++at) {
        if (!host.setEnabled(items[at], timelineTime(time), on, track)) return failWith("Script error");
    }
    return true;
}

bool ScriptParser::resetObjects(const TokenList& tokens, int32_t time)
{
    for (const std::string& item : splitTokens(tokens[2])) {
        if (!host.resetObject(item, timelineTime(time))) return failWith("Script error");
    }
    return true;
}

bool ScriptParser::routeTrack(size_t command, const TokenList& tokens, int32_t time)
{
    const int32_t track = readInt(tokens[2]);
    int32_t width = 0;
    int32_t height = 0;
    if (command != TrackToDisplay) width = -1;
    if (command == TrackToBuffer) {
        const TokenList items = splitTokens(tokens[5]);
        if (!items.empty()) width = height = readInt(items[0]);
        if (items.size() >= 2) height = readInt(items[1]);
    }
    return host.setTrackTarget(timelineTime(time), track, width, height) || failWith("Script error");
}

bool ScriptParser::runSubScript(RunStack& stack, const TokenList& tokens, int32_t time)
{
    TokenList items = splitTokens(tokens[2]);
    if (items.empty()) return failWith("Sub script name missing");
    const std::string name = "Sub:" + items[0];
    for (const std::string& active : stack.activeSubScripts) {
        if (active == name) return failWith("Illegal recursive call of sub script");
    }
    BlockLines block;
    if (!source.findBlock(name, block)) return failWith("Sub script not found");
    if (stack.activeSubScripts.size() > maxNesting) return failWith("Sub scripts nested too deeply");
    items.erase(items.begin());
    stack.argumentStack.push_back(std::move(items));
    stack.activeSubScripts.push_back(name);
    const bool succeeded = runLines(stack, block, time);
    stack.argumentStack.pop_back();
    stack.activeSubScripts.pop_back();
    return succeeded;
}
