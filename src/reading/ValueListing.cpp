/*
 * Lists, as text, each object that is on at a given time, with the line that switched it on and
 * each parameter's value next to the command that set it. valueListing walks the engine's objects
 * in index order and skips those on in no track. For each object that is on, objectLine asks
 * ValueSources::switchedOnBy for each track's switching line, and parameterLines asks
 * ValueSources::sourceOf for each parameter. A null source prints as "default", and every place is
 * written as the script file plus a line number.
 */
#include "reading/ValueListing.h"

#include <algorithm>
#include <vector>

#include "script/ScriptText.h"
#include "script/ShowTime.h"

namespace {

// Between the widest "name = value" of an object and the sources.
constexpr size_t sourceGap = 3;

std::string placeText(const std::string& scriptFile, int32_t line)
{
    return scriptFile + ":" + std::to_string(line);
}

// "data/script.txt:48, run at data/script.txt:33": the line, then each run
// line that led there, innermost first.
std::string originText(const std::string& scriptFile, const ValueSources::Lines& origin, const char* kind = "")
{
    // The kind suffix comes before the run chain, giving "data/script.txt:31 (ramp), run at
    // data/script.txt:33".
    std::string text = placeText(scriptFile, origin.line) + kind;
    for (const int32_t run : *origin.runs)
        text += ", run at " + placeText(scriptFile, run);
    return text;
}

std::string sourceText(const std::string& scriptFile, const ValueSources::Source* source)
{
    if (!source)
        return "default";
    // A plain key adds no suffix, so only ramps and resets are marked.
    switch (source->kind) {
    case ValueSources::Kind::Ramp: return originText(scriptFile, source->origin, " (ramp)");
    case ValueSources::Kind::Reset: return originText(scriptFile, source->origin, " (reset)");
    case ValueSources::Kind::Key: break;
    }
    return originText(scriptFile, source->origin);
}

// "cam (camera) on in track 0 (data/script.txt:20)", "... on in tracks 0 (...) and 2 (...)"
std::string objectLine(const Engine& show, const ValueSources& sources, int object, const std::vector<int>& tracks,
                       uint32_t t, const std::string& scriptFile)
{
    std::string line = show.objectName(object) + " (" + show.objectKind(object) + ") on in " +
                       (tracks.size() == 1 ? "track " : "tracks ");
    for (size_t i = 0; i < tracks.size(); ++i) {
        // The last pair of tracks is joined by "and" and the others by commas: tracks {0, 1, 2}
        // give "tracks 0, 1 and 2".
        if (i > 0)
            line += i + 1 == tracks.size() ? " and " : ", ";
        line += std::to_string(tracks[i]);
        // A track with no recorded switching line shows just its number.
        if (const ValueSources::Lines* origin = sources.switchedOnBy(object, tracks[i], t))
            line += " (" + originText(scriptFile, *origin) + ")";
    }
    return line;
}

std::string parameterLines(const Engine& show, const ValueSources& sources, int object, uint32_t t,
                           const std::string& scriptFile)
{
    const ParameterTable table = show.parameterTableAt(object);
    // Only the parameters that both the table names and the engine counts are listed.
    const int count = std::min(table.entryCount, show.parameterCount(object));
    std::vector<std::string> settings;
    size_t widest = 0;
    for (int k = 0; k < count; ++k) {
        settings.push_back(std::string(table.names[k]) + " = " +
                           scriptNumberText(show.parameterTrack(object, k).valueAt(t)));
        // Every setting is measured before any is written, so that all the sources start in one
        // column. For "pos.x = -4.125" (14 chars) and "pos.z = 1" (9 chars), the first gets 3
        // spaces and the second 14 - 9 + 3 = 8.
        widest = std::max(widest, settings.back().size());
    }
    std::string lines;
    for (int k = 0; k < count; ++k) {
        const std::string& setting = settings[static_cast<size_t>(k)];
        lines += "  " + setting + std::string(widest - setting.size() + sourceGap, ' ') +
                 sourceText(scriptFile, sources.sourceOf(object, k, t)) + "\n";
    }
    return lines;
}

}  // namespace

std::string valueListing(const Engine& show, const ValueSources& sources, uint32_t t, const std::string& scriptFile)
{
    std::string listing = "at " + timeText(t, show.tempo()) + "\n";
    bool anyOn = false;
    for (int object = 0; object < show.objectCount(); ++object) {
        const std::vector<int> tracks = show.tracksOn(object, t);
        // An object that is on in no track is left out together with its parameters.
        if (tracks.empty())
            continue;
        anyOn = true;
        listing += objectLine(show, sources, object, tracks, t, scriptFile) + "\n";
        listing += parameterLines(show, sources, object, t, scriptFile);
    }
    // The time line alone would be ambiguous, so an empty listing says so.
    if (!anyOn)
        listing += "no object is on\n";
    return listing;
}
