/*
 * Stands between the script parser and the engine while a show is checked. It forwards header
 * fields and declarations to the engine and gathers a CheckReport of problems, each with
 * explaining notes. takeKeywordsAsMeant must run before any block is read: it finds block keywords
 * slipped in spelling or case and makes the parser read them as meant. beforeBlock and afterBlock
 * then surround each block, reporting those slips and recording the index of any "Could not find"
 * error. The records filled during reading, such as missingBlocks, the unread-line maps, objects
 * and keyedLines, are only read by checkWholeShow, so it must be called last.
 */
#include "reading/CheckingHost.h"

#include <algorithm>
#include <cctype>

#include "BlockKeywords.h"
#include "CheckWords.h"
#include "NameSuggestions.h"
#include "SyntaxNotes.h"
#include "reading/CheckText.h"
#include "script/ScriptText.h"

namespace {

// Values that read as "no" to a person; the player switches fullscreen on for them too.
bool readsAsOff(const std::string& value)
{
    // Compared in lower case, so "OFF" and "Windowed" match too.
    std::string lower;
    for (char c : value)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const offWords[] = {"no", "n", "off", "false", "none", "window", "windowed"};
    for (const char* word : offWords)
        if (lower == word)
            return true;
    // A plain number equal to zero, such as "0" or "0.0", also reads as off.
    return isPlainNumber(value) && readDouble(value) == 0.0;
}

}  // namespace

CheckingHost::CheckingHost(Engine& show)
    : engine(show),
      parser(*this),
      checkReport([this](const std::string& message) { return parser.locate(message); }),
      suggestions(std::make_unique<SuggestionSources>())
{
    // Reading goes on after errors so one check lists all problems. Script lines and syntax errors
    // come back through this host.
    parser.goOnAfterErrors();
    parser.observeScriptLines([this](const TokenList& tokens) { onScriptLine(tokens); });
    parser.explainSyntaxErrors(
        [this](StatementBlock block, const TokenList& tokens) { return explainSyntaxError(block, tokens); });
}

CheckingHost::~CheckingHost() = default;

void CheckingHost::observeCommands(AcceptedCommandObserver& commandObserver)
{
    observer = &commandObserver;
    // A run's time reaches the engine as its commands' times do.
    parser.observeRuns([this](const std::string& subScript, int32_t time) {
        // The run's time is cast to unsigned, as the engine receives it.
        observer->runStarted({subScript, static_cast<uint32_t>(time), parser.origin()});
    });
}

std::string CheckingHost::timeText(uint32_t ms) const
{
    return ::timeText(ms, parser.tempo());
}

std::vector<DiagnosticNote> CheckingHost::missingFileNotes(const std::string& file)
{
    return suggestions->files.notes(file);
}

DiagnosticNote CheckingHost::noteAt(const std::string& message, const Diagnostic& place) const
{
    // Only the place's file, line and line text are kept; its message is replaced.
    return DiagnosticNote{message, place.file, place.line, place.lineText};
}

// ---- Header

void CheckingHost::setHeaderField(int code, const std::string& text)
{
    // The current line is kept as the declaration of the music or tracks, so later warnings about
    // them point at it.
    if (code == HeaderMusic)
        musicDeclaration = at("");
    if (code == HeaderTracks)
        tracksDeclaration = at("");
    if (code == HeaderFullscreen && readsAsOff(text))
        checkReport.add(Level::Warning, at("fullscreen = " + text +
                                           " switches fullscreen on, as any value does; "
                                           "leave the line out for a window"));
    // The field is forwarded even after the warning, as the player would take it.
    engine.setHeaderField(code, text);
}

void CheckingHost::noteMusicFile()
{
    // Only a named music file with a recorded declaration line is checked against the show folder.
    if (!engine.musicFile().empty() && musicDeclaration)
        noteFile(engine.musicFile(), *musicDeclaration);
}

void CheckingHost::explainHeaderKeys(size_t firstProblem)
{
    const std::vector<std::string> headerKeys = ScriptParser::headerKeys();
    for (size_t i = firstProblem; i < checkReport.problems().size(); ++i) {
        const Diagnostic& place = checkReport.problems()[i].place;
        const TokenList tokens = splitTokens(place.lineText);
        if (place.line == 0 || tokens.size() != 3 || tokens[1] != "=" || contains(headerKeys, tokens[0]))
            continue;
        const std::string close = closestName(tokens[0], headerKeys);
        noteUnreadHeaderLine(tokens[0], place.line);
        std::string known;
        for (const std::string& key : headerKeys)
            known += (known.empty() ? "" : ", ") + key;
        // The note is the closest key, or the full list of keys when none is close.
        checkReport.addNote(static_cast<int>(i), DiagnosticNote{close.empty() ? "the header keys are " + known
                                                                              : "did you mean " + quoted(close) + "?"});
    }
}

// A header line that could not be read, under the key it probably meant.
void CheckingHost::noteUnreadHeaderLine(const std::string& key, int32_t line)
{
    const std::vector<std::string> headerKeys = ScriptParser::headerKeys();
    // An exact key is kept. Otherwise the closest key is used, and a line with no close key is not
    // recorded. emplace keeps the first line for each key.
    const std::string meant = contains(headerKeys, key) ? key : closestName(key, headerKeys);
    if (!meant.empty())
        unreadHeaderLines.emplace(meant, line);
}

// ---- Lines that match no statement

std::vector<DiagnosticNote> CheckingHost::explainSyntaxError(StatementBlock block, const TokenList& tokens)
{
    const Diagnostic line = at("");
    const bool declares = block == StatementBlock::Objects || block == StatementBlock::Resources;
    // The first token up to '=' is the name, so "name=value" and "name = value" give the same
    // name.
    const std::string name = tokens.empty() ? "" : tokens[0].substr(0, tokens[0].find('='));
    if (declares && !name.empty())
        (block == StatementBlock::Objects ? unreadObjectLines : unreadResourceLines).emplace(name, line.line);
    if (block == StatementBlock::Header && !name.empty())
        noteUnreadHeaderLine(name, line.line);
    if (block == StatementBlock::Script)
        lineFailed();
    // A block name read as a statement means the block before it has no End.
    if (isBlockName(line.lineText))
        return {
            DiagnosticNote{"the block before this line has no End, so its name line is read as a statement of "
                           "that block: put End before it"}};
    return explainSyntax(block, tokens, line.lineText);
}

// ---- Block keywords

void CheckingHost::takeKeywordsAsMeant()
{
    // scriptText is a copy of the script lines. Line numbers are 1-based, hence line - 1 below.
    scriptText = parser.scriptLines();
    slips = findKeywordSlips(scriptText);
    for (const KeywordSlip& slip : slips)
        slipKeywords.insert(slip.keyword);
    const std::map<int, std::string> meant = keywordsAsMeant(slips);
    parser.readLinesAs(meant, blockEndsBefore(slips));
    // The copy is corrected so beforeBlock's search for a block name finds slipped keywords as
    // meant.
    for (const auto& [line, keyword] : meant)
        scriptText[static_cast<size_t>(line - 1)] = keyword;
    static const std::string prefix = "Sub:";
    for (size_t at = 0; at < scriptText.size(); ++at)
        if (scriptText[at].compare(0, prefix.size(), prefix) == 0)
            suggestions->subScripts.add(scriptText[at].substr(prefix.size()), static_cast<int>(at) + 1);
}

void CheckingHost::beforeBlock(const std::string& name)
{
    for (const KeywordSlip& slip : slips)
        if (slip.block == name && slip.opensBlock())
            reportSlip(slip);
    // When no line equals the block name, the notes go onto the next error reported, which is the
    // parser's complaint about the block.
    if (!scriptText.empty() && !contains(scriptText, name))
        checkReport.noteNextError(missingBlockNotes(name, scriptText, parser.scriptFile()));
}

void CheckingHost::afterBlock(const std::string& name)
{
    // Finished first so that the problem list holds this block's errors.
    checkReport.finish();
    const std::vector<Problem>& problems = checkReport.problems();
    const std::string missing = "Could not find " + name + " block from " + parser.scriptFile();
    for (size_t at = 0; at < problems.size(); ++at)
        if (problems[at].place.message == missing)
            missingBlocks[name] = static_cast<int>(at);
    for (const KeywordSlip& slip : slips) {
        // Slips that open a block were reported before it, and End slips are reported here. Slips
        // in a run sub-script's block are reported after the Script block, since noteRun fills
        // runBlocks while it is read.
        const bool ofSubScript = name == "Script" && runBlocks.count(slip.block);
        if ((slip.block == name && !slip.opensBlock()) || ofSubScript)
            reportSlip(slip);
    }
}

void CheckingHost::reportSlip(const KeywordSlip& slip)
{
    const std::string keyword = slip.opensBlock() ? "block name" : "End";
    Diagnostic error;
    error.message =
        sameIgnoringCase(slip.written, slip.keyword) ? keyword + " in the wrong case" : "misspelt " + keyword;
    error.file = parser.scriptFile();
    error.line = slip.line;
    error.lineText = slip.written;
    const std::string block = "the " + slip.block + " block";
    // A keyword missing its End replaces the case or spelling message.
    if (slip.missing) {
        error.message = "block name inside " + block + ", which has no End";
        error.notes.push_back(DiagnosticNote{"put End on a line of its own before this one"});
    } else {
        error.notes.push_back(DiagnosticNote{"did you mean " + quoted(slip.keyword) + "?"});
    }
    if (!slip.opensBlock())
        error.notes.push_back(
            DiagnosticNote{"the player reads this line as a statement of " + block + ": Syntax error"});
    else if (contains(requiredBlocks(), slip.block))
        error.notes.push_back(DiagnosticNote{"the player finds no " + slip.block + " block: Could not find " +
                                             slip.block + " block from " + parser.scriptFile()});
    // Adds one note for each recorded run of the slipped sub-script.
    for (const Diagnostic& run : slipRuns[slip.block])
        error.notes.push_back(
            noteAt("the player finds no " + slip.block + " block for this run: Sub script not found", run));
    checkReport.add(Level::Error, error);
}

// The runs of a sub-script whose block the reader found only through a
// slip are noted on the slip.
void CheckingHost::noteRun(const std::string& subScript)
{
    const std::string block = "Sub:" + subScript;
    runBlocks.insert(block);
    if (!slipKeywords.count(block))
        return;
    const Diagnostic run = at("");
    // Keyed by block alone, so only the first run seen for each block is kept.
    if (slipRunLines.emplace(block, run.line).second)
        slipRuns[block].push_back(run);
}

// ---- The whole show

void CheckingHost::checkWholeShow(uint32_t musicMs)
{
    checkReport.finish();
    checkNeverShown();
    checkKeysAfterEnd();
    const uint32_t end = engine.endTime();
    // For example, music of 60000 ms and an end at 75000 ms give a warning that the last 15000 ms
    // are silent. It is raised only when the music loaded and its line was recorded.
    if (musicMs > 0 && end > musicMs && musicDeclaration)
        checkReport.add(Level::Warning,
                        withMessage(*musicDeclaration, "the music lasts " + secondsText(musicMs) + ", the show " +
                                                           secondsText(end) + ": its last " +
                                                           secondsText(end - musicMs) + " are silent"));
}

void CheckingHost::checkNeverShown()
{
    if (missingBlocks.count("Script"))
        return;  // nothing is enabled without one; its error says it all
    for (const std::string& name : objectOrder) {
        const ObjectFacts& facts = objects.at(name);
        // Objects that failed, were enabled, or may be enabled are not warned about.
        if (facts.made && !facts.enabled && !maybeEnabled.count(name))
            checkReport.add(Level::Warning,
                            withMessage(facts.place, quoted(name) + " is never enabled, so it is never drawn"));
    }
    // Without a recorded tracks line there is nowhere to place these warnings.
    if (!tracksDeclaration)
        return;
    for (int track = 0; track < engine.createdTracks(); ++track) {
        if (usedTracks.count(track) == 0 && !maybeEnabledTracks.count(track))
            checkReport.add(Level::Warning, withMessage(*tracksDeclaration, "track " + std::to_string(track) +
                                                                                " is never used: no object is enabled "
                                                                                "in it"));
    }
}

void CheckingHost::checkKeysAfterEnd()
{
    const uint32_t end = engine.endTime();
    // An end time of 0 means there is no end to compare keys against.
    if (end == 0)
        return;
    for (const auto& [line, keyed] : keyedLines) {
        if (keyed.latest <= end)
            continue;
        Diagnostic late = withMessage(keyed.place, "keyed at " + timeText(keyed.latest) + ", after the show's end at " +
                                                       timeText(end) + ": it never shows");
        if (endCommand)
            late.notes.push_back(noteAt("the show ends here", *endCommand));
        checkReport.add(Level::Warning, late);
    }
}
