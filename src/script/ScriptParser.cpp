#include "script/ScriptParser.h"

#include <iostream>

#include "script/ScriptHost.h"
#include "script/ScriptText.h"

namespace {

// OpenGL texture parameter values handed to the host.
constexpr int textureNearest = 0x2600;
constexpr int textureLinear = 0x2601;
constexpr int textureClamp = 0x2900;
constexpr int textureRepeat = 0x2901;

const char* const commandPatternTexts[] = {
    "%t %s = %n",
    "%t %s = %n to %n in %t",
    "%t %s = %n to %n in %t using catmull %s",
    "%t %s = %n to %n in %t using bezier %s",
    "%t enable %s",
    "%t disable %s",
    "%t reset %s",
    "%t track %n to display",
    "%t track %n to buffer",
    "%t track %n to buffer %s",
    "%t start",
    "%t end",
    "%t run %s",
};

int headerCode(const std::string& key)
{
    static const char* const keys[] = {"title", "music", "fullscreen", "tracks"};
    for (int code = 0; code < 4; ++code) {
        if (key == keys[code]) return code;
    }
    return -1;
}

// Applies a resource switch; false when the item is none.
bool applySwitch(const std::string& item, int& filter, int& wrap)
{
    if (item == "-repeat") wrap = textureRepeat;
    else if (item == "-clamp") wrap = textureClamp;
    else if (item == "-nearest") filter = textureNearest;
    else if (item == "-linear") filter = textureLinear;
    else return false;
    return true;
}

}  // namespace

ScriptParser::ScriptParser(ScriptHost& scriptHost, size_t lineLimit)
    : host(scriptHost), source("data/script.txt"), maxInterpretedLines(lineLimit)
{
    for (const char* pattern : commandPatternTexts) commandPatterns.push_back(splitTokens(pattern));
}

void ScriptParser::reportError(const std::string& message) const
{
    std::cerr << source.fileName() << "(" << lineNumber << "): " << message << std::endl;
    std::cerr << "   " << currentLine << std::endl;
}

bool ScriptParser::failWith(const std::string& message) const
{
    reportError(message);
    return false;
}

bool ScriptParser::interpretBlock(const BlockLines& block, const LineHandler& handle)
{
    for (int at = block.first; at < block.end; ++at) {
        const std::string& text = source.line(at);
        if (text.empty()) continue;
        currentLine = text;
        lineNumber = at + 1;
        TokenList tokens = splitTokens(text);
        if (!handle(tokens)) return false;
    }
    return true;
}

bool ScriptParser::readHeader()
{
    BlockLines block;
    if (!source.locateBlock("Header", block)) return false;
    return interpretBlock(block, [this](TokenList& tokens) { return readHeaderLine(tokens); });
}

bool ScriptParser::readHeaderLine(const TokenList& tokens)
{
    static const TokenList pattern = splitTokens("%s = %s");
    TokenList line = tokens;
    if (!matchTokens(line, pattern)) return failWith("Syntax error");
    if (line[0] == "bpm") {
        tempo.bpm = readFloat(line[2]);
        if (tempo.bpm < 0.0f) return failWith("Invalid BPM count");
        return true;
    }
    const int code = headerCode(line[0]);
    if (code < 0) return failWith("Undeclared identifier");
    host.setHeaderField(code, line[2]);
    return true;
}

bool ScriptParser::readResources()
{
    BlockLines block;
    if (!source.locateBlock("Resources", block)) return false;
    return interpretBlock(block, [this](TokenList& tokens) { return readResourceLine(tokens); });
}

bool ScriptParser::readSwitches(TokenList& tokens, TokenList& items, int& filter, int& wrap) const
{
    if (tokens.size() < 4) return true;
    items = splitTokens(trimText(tokens[3]));
    for (size_t at = 1; at < items.size(); ++at) {
        items[at] = trimText(items[at]);
        if (isNumber(items[at]) || applySwitch(items[at], filter, wrap)) continue;
        std::cerr << "Unknown switch: " << items[at] << std::endl;
        return false;
    }
    return true;
}

void ScriptParser::declareBuffer(const std::string& name, TokenList& items, int filter, int wrap)
{
    const VideoSettings video = host.getVideoSettings();
    int width = video.width;
    int height = video.height;
    if (!items.empty() && isNumber(items[0])) width = height = readInt(items[0]);
    if (items.size() >= 2 && isNumber(items[1])) height = readInt(items[1]);
    host.addBuffer(name, width, height, filter, wrap);
}

bool ScriptParser::readResourceLine(TokenList& tokens)
{
    static const TokenList imagePattern = splitTokens("%s = image %s");
    static const TokenList referencePattern = splitTokens("%s = reference %s");
    static const TokenList bufferPattern = splitTokens("%s = buffer %s");
    int filter = textureLinear;
    int wrap = textureClamp;
    TokenList items;
    if (!readSwitches(tokens, items, filter, wrap)) return false;
    const std::string file = items.empty() ? std::string() : items[0];
    if (matchTokens(tokens, imagePattern)) {
        host.addImage(tokens[0], file, filter, wrap);
    } else if (matchTokens(tokens, referencePattern)) {
        host.addReference(tokens[0], file);
    } else if (matchTokens(tokens, bufferPattern)) {
        declareBuffer(tokens[0], items, filter, wrap);
    } else {
        return failWith("Syntax error");
    }
    return true;
}

bool ScriptParser::readObjects()
{
    BlockLines block;
    if (!source.locateBlock("Objects", block)) return false;
    return interpretBlock(block, [this](TokenList& tokens) { return readObjectLine(tokens); });
}

bool ScriptParser::readObjectLine(TokenList& tokens)
{
    static const TokenList pattern = splitTokens("%s = %s %s");
    if (!matchTokens(tokens, pattern)) return failWith("Syntax error");
    std::vector<const char*> arguments;
    for (const std::string& word : splitTokens(tokens[3])) {
        objectArguments.push_back(word);
        arguments.push_back(objectArguments.back().c_str());
    }
    host.createObject(tokens[0], tokens[2], static_cast<int>(arguments.size()), arguments.data());
    return true;
}
