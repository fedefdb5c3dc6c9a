#include "reading/CheckingHost.h"

#include <cctype>

#include "CheckWords.h"
#include "NameSuggestions.h"
#include "reading/CheckText.h"
#include "script/ScriptText.h"

namespace {

// Values that read as "no" to a person; the player switches fullscreen on for them too.
bool readsAsOff(const std::string& value)
{
    std::string lower;
    for (char c : value)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const offWords[] = {"no", "n", "off", "false", "none", "window", "windowed"};
    for (const char* word : offWords)
        if (lower == word)
            return true;
    return isPlainNumber(value) && readDouble(value) == 0.0;
}

}  // namespace

CheckingHost::CheckingHost(Engine& show)
    : engine(show), parser(*this), checkReport([this](const std::string& message) { return parser.locate(message); })
{
    parser.goOnAfterErrors();
    parser.observeScriptLines([this](const TokenList& tokens) { onScriptLine(tokens); });
}

std::string CheckingHost::timeText(uint32_t ms) const
{
    return ::timeText(ms, parser.tempo());
}

DiagnosticNote CheckingHost::noteAt(const std::string& message, const Diagnostic& place) const
{
    return DiagnosticNote{message, place.file, place.line, place.lineText};
}

// ---- Header

void CheckingHost::setHeaderField(int code, const std::string& text)
{
    if (code == HeaderMusic)
        musicDeclaration = at("");
    if (code == HeaderTracks)
        tracksDeclaration = at("");
    if (code == HeaderFullscreen && readsAsOff(text))
        checkReport.add(Level::Warning, at("fullscreen = " + text +
                                           " switches fullscreen on, as any value does; "
                                           "leave the line out for a window"));
    engine.setHeaderField(code, text);
}

void CheckingHost::noteMusicFile()
{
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
        std::string known;
        for (const std::string& key : headerKeys)
            known += (known.empty() ? "" : ", ") + key;
        checkReport.addNote(static_cast<int>(i), DiagnosticNote{close.empty() ? "the header keys are " + known
                                                                              : "did you mean " + quoted(close) + "?"});
    }
}

// ---- The whole show

void CheckingHost::checkWholeShow(uint32_t musicMs)
{
    checkReport.finish();
    checkNeverShown();
    checkKeysAfterEnd();
    const uint32_t end = engine.endTime();
    if (musicMs > 0 && end > musicMs && musicDeclaration)
        checkReport.add(Level::Warning,
                        withMessage(*musicDeclaration, "the music lasts " + secondsText(musicMs) + ", the show " +
                                                           secondsText(end) + ": its last " +
                                                           secondsText(end - musicMs) + " are silent"));
}

void CheckingHost::checkNeverShown()
{
    for (const std::string& name : objectOrder) {
        const ObjectFacts& facts = objects.at(name);
        if (facts.made && !facts.enabled)
            checkReport.add(Level::Warning,
                            withMessage(facts.place, quoted(name) + " is never enabled, so it is never drawn"));
    }
    if (!tracksDeclaration)
        return;
    for (int track = 0; track < engine.createdTracks(); ++track) {
        if (usedTracks.count(track) == 0)
            checkReport.add(Level::Warning, withMessage(*tracksDeclaration, "track " + std::to_string(track) +
                                                                                " is never used: no object is enabled "
                                                                                "in it"));
    }
}

void CheckingHost::checkKeysAfterEnd()
{
    const uint32_t end = engine.endTime();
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
