#include "script/ScriptParser.h"

#include <algorithm>

#include "base/Diagnostics.h"
#include "script/ScriptHost.h"
#include "script/ScriptText.h"

namespace {

// Texture filter and wrap mode of a resource, as the OpenGL values the host
// expects; the defaults hold for every resource line.
struct TextureOptions {
    static constexpr int nearest = 0x2600;
    static constexpr int linear = 0x2601;
    static constexpr int clamp = 0x2900;
    static constexpr int repeat = 0x2901;

    int filter = linear;
    int wrap = clamp;
};

// Header keys handed to the host with their field codes. "bpm" is not
// among them: the parser keeps the tempo itself.
struct HeaderKey {
    const char* key;
    HeaderField field;
};
const HeaderKey headerKeyTable[] = {
    {"title", HeaderTitle},
    {"music", HeaderMusic},
    {"fullscreen", HeaderFullscreen},
    {"tracks", HeaderTracks},
};

// The statement patterns of the declaration blocks, in the order they are tried.
const char* const headerPattern = "%s = %s";
const char* const resourcePatterns[] = {"%s = image %s", "%s = reference %s", "%s = buffer %s"};
const char* const objectPattern = "%s = %s %s";

// A switch of a resource line and the texture option it sets.
struct ResourceSwitch {
    const char* name;
    int TextureOptions::*option;
    int value;
};
const ResourceSwitch resourceSwitches[] = {
    {"-repeat", &TextureOptions::wrap, TextureOptions::repeat},
    {"-clamp", &TextureOptions::wrap, TextureOptions::clamp},
    {"-nearest", &TextureOptions::filter, TextureOptions::nearest},
    {"-linear", &TextureOptions::filter, TextureOptions::linear},
};

const HeaderKey* findHeaderKey(const std::string& key)
{
    for (const HeaderKey& entry : headerKeyTable) {
        if (key == entry.key)
            return &entry;
    }
    return nullptr;
}

// Applies a resource switch; false when the item is none.
bool applySwitch(const std::string& item, TextureOptions& options)
{
    for (const ResourceSwitch& entry : resourceSwitches) {
        if (item != entry.name)
            continue;
        options.*entry.option = entry.value;
        return true;
    }
    return false;
}

// The items of a resource line's fourth token: the first is the file (or
// the target, or the width); the others are switches, applied to `options`,
// or numbers, left for the buffer size (a rand form among them is drawn
// here, once). Reports an item that is neither.
bool readResourceItems(const TokenList& tokens, TokenList& items, TextureOptions& options)
{
    if (tokens.size() < 4)
        return true;
    items = splitTokens(trimText(tokens[3]));
    for (size_t at = 1; at < items.size(); ++at) {
        items[at] = trimText(items[at]);
        if (checkNumberDrawingRand(items[at]) || applySwitch(items[at], options))
            continue;
        report("Unknown switch: " + items[at]);
        return false;
    }
    return true;
}

// A buffer is the window's size unless its items give a width (and a height).
void readBufferSize(TokenList& items, const VideoSettings& video, int& width, int& height)
{
    width = video.width;
    height = video.height;
    if (!items.empty() && checkNumberDrawingRand(items[0]))
        width = height = readInt(items[0]);
    // readResourceItems has drawn a rand form in the second item already.
    if (items.size() >= 2 && isPlainNumber(items[1]))
        height = readInt(items[1]);
}

}  // namespace

ScriptParser::ScriptParser(ScriptHost& scriptHost, size_t lineLimit)
    : host(scriptHost), source("data/script.txt"), maxInterpretedLines(lineLimit), commands(tokenizedCommands())
{
}

void ScriptParser::reportError(const std::string& message, const std::vector<DiagnosticNote>& notes) const
{
    Diagnostic diagnostic = locate(message);
    diagnostic.notes.insert(diagnostic.notes.begin(), notes.begin(), notes.end());
    report(diagnostic);
}

CommandOrigin ScriptParser::origin() const
{
    CommandOrigin origin;
    origin.place = current;
    // runLines[k] started level k + 1.
    for (size_t k = runs.runLines.size(); k-- > 0;)
        origin.runs.push_back({runs.activeSubScripts[k + 1], runs.runLines[k]});
    return origin;
}

Diagnostic ScriptParser::locate(const std::string& message) const
{
    Diagnostic diagnostic;
    diagnostic.message = message;
    if (current.line == 0)
        return diagnostic;
    diagnostic.file = source.fileName();
    diagnostic.line = current.line;
    diagnostic.lineText = current.text;
    for (const CommandOrigin::Run& run : origin().runs)
        diagnostic.notes.push_back(
            DiagnosticNote{run.subScript + " is run here", source.fileName(), run.place.line, run.place.text});
    return diagnostic;
}

std::vector<std::string> ScriptParser::headerKeys()
{
    std::vector<std::string> keys;
    for (const HeaderKey& entry : headerKeyTable)
        keys.push_back(entry.key);
    keys.push_back("bpm");
    return keys;
}

std::vector<std::string> ScriptParser::subScriptNames()
{
    static const std::string prefix = "Sub:";
    std::vector<std::string> names;
    if (!source.open())
        return names;
    for (int at = 0; at < source.lineCount(); ++at) {
        const std::string& text = source.line(at);
        if (text.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string name = text.substr(prefix.size());
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> ScriptParser::pictureFiles()
{
    std::vector<std::string> files;
    BlockLines block;
    if (!source.findBlock("Resources", block))
        return files;
    for (int at = block.first; at < block.end; ++at) {
        const TokenList tokens = source.tokens(at);
        if (tokens.size() != 4 || tokens[1] != "=" || tokens[2] != "image")
            continue;
        const TokenList items = splitTokens(trimText(tokens[3]));
        files.push_back(items.empty() ? std::string() : items[0]);
    }
    return files;
}

bool ScriptParser::failWith(const std::string& message) const
{
    reportError(message);
    return false;
}

bool ScriptParser::syntaxError(StatementBlock block, const TokenList& tokens) const
{
    reportError("Syntax error", syntaxExplainer ? syntaxExplainer(block, tokens) : std::vector<DiagnosticNote>());
    return false;
}

std::vector<TokenList> ScriptParser::statementPatterns(StatementBlock block)
{
    std::vector<TokenList> patterns;
    switch (block) {
    case StatementBlock::Header: return {splitTokens(headerPattern)};
    case StatementBlock::Resources:
        for (const char* pattern : resourcePatterns)
            patterns.push_back(splitTokens(pattern));
        return patterns;
    case StatementBlock::Objects: return {splitTokens(objectPattern)};
    case StatementBlock::Script:
        for (const TimedCommand& command : tokenizedCommands())
            patterns.push_back(command.pattern);
        return patterns;
    }
    return patterns;
}

void ScriptParser::readLinesAs(const std::map<int, std::string>& texts, const std::set<int>& endsBefore)
{
    std::map<int, std::string> byIndex;
    for (const auto& [line, text] : texts)
        byIndex.emplace(line - 1, text);
    std::set<int> endsByIndex;
    for (int line : endsBefore)
        endsByIndex.insert(line - 1);
    source.replaceLines(byIndex, endsByIndex);
}

std::vector<std::string> ScriptParser::scriptLines()
{
    std::vector<std::string> lines;
    if (!source.open())
        return lines;
    for (int at = 0; at < source.lineCount(); ++at)
        lines.push_back(source.line(at));
    return lines;
}

// Afterwards the line being interpreted is again the one before the block:
// none for a block of its own, the run line for a sub-script.
bool ScriptParser::interpretBlock(const BlockLines& block, const LineHandler& handle)
{
    const Place outer = current;
    bool allHandled = true;
    for (int at = block.first; at < block.end && !expansionExhausted; ++at) {
        const std::string& text = source.line(at);
        if (text.empty())
            continue;
        current = Place{at + 1, text};
        TokenList tokens = source.tokens(at);
        if (handle(tokens))
            continue;
        allHandled = false;
        if (!goOn)
            break;
    }
    current = outer;
    return allHandled;
}

bool ScriptParser::readHeader()
{
    BlockLines block;
    if (!source.locateBlock("Header", block))
        return false;
    return interpretBlock(block, [this](TokenList& tokens) { return readHeaderLine(tokens); });
}

bool ScriptParser::readHeaderLine(const TokenList& tokens)
{
    static const TokenList pattern = splitTokens(headerPattern);
    TokenList line = tokens;
    if (!matchTokensDrawingRand(line, pattern))
        return syntaxError(StatementBlock::Header, tokens);
    if (line[0] == "bpm") {
        scriptTempo.bpm = readFloat(line[2]);
        if (scriptTempo.bpm < 0.0f)
            return failWith("Invalid BPM count");
        return true;
    }
    const HeaderKey* key = findHeaderKey(line[0]);
    if (key == nullptr)
        return failWith("Undeclared identifier");
    host.setHeaderField(key->field, line[2]);
    return true;
}

bool ScriptParser::readResources()
{
    BlockLines block;
    if (!source.locateBlock("Resources", block))
        return false;
    return interpretBlock(block, [this](TokenList& tokens) { return readResourceLine(tokens); });
}

bool ScriptParser::readResourceLine(TokenList& tokens)
{
    static const TokenList imagePattern = splitTokens(resourcePatterns[0]);
    static const TokenList referencePattern = splitTokens(resourcePatterns[1]);
    static const TokenList bufferPattern = splitTokens(resourcePatterns[2]);
    TextureOptions options;
    TokenList items;
    if (!readResourceItems(tokens, items, options))
        return false;
    const std::string file = items.empty() ? std::string() : items[0];
    // A resource that cannot be made is left out and the show goes on.
    if (matchTokensDrawingRand(tokens, imagePattern)) {
        const NonFatalScope leftOut;
        host.addImage(tokens[0], file, options.filter, options.wrap);
    } else if (matchTokensDrawingRand(tokens, referencePattern)) {
        const NonFatalScope leftOut;
        host.addReference(tokens[0], file);
    } else if (matchTokensDrawingRand(tokens, bufferPattern)) {
        int width = 0;
        int height = 0;
        readBufferSize(items, host.getVideoSettings(), width, height);
        const NonFatalScope leftOut;
        host.addBuffer(tokens[0], width, height, options.filter, options.wrap);
    } else {
        return syntaxError(StatementBlock::Resources, tokens);
    }
    return true;
}

bool ScriptParser::readObjects()
{
    BlockLines block;
    if (!source.locateBlock("Objects", block))
        return false;
    return interpretBlock(block, [this](TokenList& tokens) { return readObjectLine(tokens); });
}

bool ScriptParser::readObjectLine(TokenList& tokens)
{
    static const TokenList pattern = splitTokens(objectPattern);
    if (!matchTokensDrawingRand(tokens, pattern))
        return syntaxError(StatementBlock::Objects, tokens);
    std::vector<const char*> arguments;
    for (const std::string& word : splitTokens(tokens[3])) {
        objectArguments.push_back(word);
        arguments.push_back(objectArguments.back().c_str());
    }
    // An object that cannot be made is left out and the show goes on.
    const NonFatalScope leftOut;
    host.createObject(tokens[0], tokens[2], static_cast<int>(arguments.size()), arguments.data());
    return true;
}
