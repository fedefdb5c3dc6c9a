/*
 * Sits between the script parser and the Engine: each header field, resource, object and command
 * goes on to the engine unchanged, while the host records what it needs to explain the engine's
 * refusals. Declarations are kept by name with their place and whether the engine made them, so a
 * later use can point back to a failed declaration or suggest a close name. Accepted keys are
 * tracked per keyed track and per line, so a refused out-of-order key can name the line it must
 * follow. checkWholeShow runs last and reports unused objects and tracks, keys after the end and
 * silent music.
 */
#include "CheckingHost.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "CheckText.h"
#include "NameSuggestions.h"
#include "loader3ds/Loader3ds.h"
#include "objects/ObjectKinds.h"
#include "resources/ResourceStore.h"
#include "script/ScriptText.h"

namespace {

// The script's times are signed 32-bit: a later one is held at this.
constexpr uint32_t heldTime = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

bool inRange(uint32_t time)
{
    // heldTime itself is excluded; every larger value turns negative as int32_t, so this is false
    // for held and for negative script times alike.
    return time < heldTime;
}

// "49.7 days"
std::string daysText(uint32_t ms)
{
    // 8640000 ms is a tenth of a day, and the division truncates: 4294967295 ms gives 497 tenths,
    // so "49.7 days".
    const uint32_t tenths = ms / 8640000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " days";
}

bool isPowerOfTwo(int n)
{
    // n & (n - 1) clears the lowest set bit, leaving zero only for a single bit: 64 & 63 is 0, 48
    // & 47 is 32. n > 0 keeps out 0 and negatives.
    return n > 0 && (n & (n - 1)) == 0;
}

// Values that read as "no" to a person; the player switches fullscreen on for them too.
bool readsAsOff(const std::string& value)
{
    std::string lower;
    // Each char goes through unsigned char so bytes above 127 never reach tolower as negative
    // values; "OFF" and "No" match.
    for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const offWords[] = {"no", "n", "off", "false", "none", "window", "windowed"};
    for (const char* word : offWords)
        if (lower == word) return true;
    return isPlainNumber(value) && readDouble(value) == 0.0;
}

// "1.125", "-0.04", "180": up to 3 significant digits, the way a script writes them.
std::string numberText(double value)
{
    char text[32];
    // Three significant digits with trailing zeros dropped: 180 gives "180" and 0.5 gives "0.5",
    // while 1234 switches to "1.23e+03".
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

std::string quoted(const std::string& name)
{
    return "'" + name + "'";
}

// "2 meshes (meshes.0 to meshes.1)": parameter groups are named after the plural.
std::string numbered(uint32_t count, const char* one, const char* many)
{
    const std::string text = countText(count, one, many);
    // With no items there is no range to show, and count - 1 would wrap. For 2 meshes the result
    // ends " (meshes.0 to meshes.1)".
    if (count == 0) return text;
    const std::string prefix = std::string(many) + ".";
    return text + " (" + prefix + "0 to " + prefix + std::to_string(count - 1) + ")";
}

std::string withoutDigits(const std::string& text)
{
    std::string kept;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) kept += c;
    return kept;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

Diagnostic withMessage(Diagnostic place, const std::string& message)
{
    // The place is taken by value, so the caller's stored Diagnostic keeps its own message.
    place.message = message;
    return place;
}

}  // namespace

CheckingHost::CheckingHost(Engine& show)
    : engine(show), parser(*this), report([this](const std::string& message) { return parser.locate(message); })
{
    // The parser keeps going after errors, so one run reports every problem in the script, and the
    // report locates each message through the parser.
    parser.goOnAfterErrors();
    parser.observeScriptLines([this](const TokenList& tokens) { onScriptLine(tokens); });
}

std::string CheckingHost::timeText(uint32_t ms) const
{
    // Uses the parser's tempo at the time of the call, so the text follows the tempo in force
    // where the line is read.
    return ::timeText(ms, parser.tempo());
}

DiagnosticNote CheckingHost::noteAt(const std::string& message, const Diagnostic& place) const
{
    return DiagnosticNote{message, place.file, place.line, place.lineText};
}

// ---- Header

void CheckingHost::setHeaderField(int code, const std::string& text)
{
    // The music and tracks lines are remembered for notes and warnings raised later; at("")
    // records the current place with no message.
    if (code == HeaderMusic) musicDeclaration = at("");
    if (code == HeaderTracks) tracksDeclaration = at("");
    // The warning is only advice: the engine still receives the field unchanged.
    if (code == HeaderFullscreen && readsAsOff(text))
        report.add(Severity::Warning, at("fullscreen = " + text + " switches fullscreen on, as any value does; "
                                         "leave the line out for a window"));
    engine.setHeaderField(code, text);
}

void CheckingHost::explainHeaderKeys(size_t firstProblem)
{
    const std::vector<std::string> headerKeys = ScriptParser::headerKeys();
    for (size_t i = firstProblem; i < report.problems().size(); ++i) {
        const Diagnostic& place = report.problems()[i].place;
        const TokenList tokens = splitTokens(place.lineText);
        // Only problems on a real line (not 0) shaped "key = value" with an unknown key get a
        // note, either the closest key or the full key list.
        if (place.line == 0 || tokens.size() != 3 || tokens[1] != "=" || contains(headerKeys, tokens[0])) continue;
        const std::string close = closestName(tokens[0], headerKeys);
        std::string known;
        for (const std::string& key : headerKeys) known += (known.empty() ? "" : ", ") + key;
        report.addNote(static_cast<int>(i), DiagnosticNote{close.empty() ? "the header keys are " + known
                                                                         : "did you mean " + quoted(close) + "?"});
    }
}

// ---- Resources

bool CheckingHost::addImage(const std::string& name, const std::string& file, int filter, int wrap)
{
    // Warnings the engine gives while loading are gathered into one group; its index becomes the
    // declaration's problem, which later uses add notes to.
    report.beginGroup(Severity::Warning);
    const bool added = engine.addImage(name, file, filter, wrap);
    declareResource(name, report.endGroup());
    return added;
}

bool CheckingHost::addReference(const std::string& name, const std::string& target)
{
    report.beginGroup(Severity::Warning);
    const bool added = engine.addReference(name, target);
    // If the target finds no resource, the group carries a note naming its failed declaration or a
    // close name.
    declareResource(name, report.endGroup(resourceNotes({target})));
    return added;
}

bool CheckingHost::addBuffer(const std::string& name, int width, int height, int filter, int wrap)
{
    report.beginGroup(Severity::Warning);
    const bool added = engine.addBuffer(name, width, height, filter, wrap);
    const int problem = report.endGroup();
    const VideoSettings window = engine.getVideoSettings();
    // A buffer exactly the window's size is exempt; any other needs both sides a power of two, the
    // texture side coming from the larger one.
    const bool windowSized = width == window.width && height == window.height;
    if (!windowSized && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        const std::string side = std::to_string(nextPowerOfTwo(std::max(width, height)));
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        report.add(Severity::Warning, at("buffer " + name + " is " + size + ", not a power of two a side: it fills "
                                         "only part of its " + side + " x " + side + " texture"));
    }
    // The size warning was added after the group closed, so it is not the problem later uses
    // attach their notes to.
    declareResource(name, problem);
    return added;
}

void CheckingHost::declareResource(const std::string& name, int problem)
{
    const auto first = resources.find(name);
    // A repeated name is warned about with a note to the first declaration and is not recorded, so
    // lookups keep the first entry.
    if (first != resources.end()) {
        Diagnostic twice = at(quoted(name) + " is declared already: every use finds the first declaration");
        twice.notes.push_back(noteAt("the first declaration", first->second.place));
        report.add(Severity::Warning, twice);
        return;
    }
    const Declaration declaration{at(""), problem, engine.hasResource(name)};
    resources.emplace(name, declaration);
    // Only resources the engine made are offered as suggestions.
    if (declaration.made) madeResources.push_back(name);
}

// For each name that finds no resource: the declaration that failed to load
// it, or the declared name it probably meant.
std::vector<DiagnosticNote> CheckingHost::resourceNotes(const std::vector<std::string>& names)
{
    std::vector<DiagnosticNote> notes;
    for (const std::string& name : names) {
        // Empty names and names that resolve are skipped; an unknown name with no close match gets
        // no note at all.
        if (name.empty() || engine.hasResource(name)) continue;
        if (const std::optional<DiagnosticNote> failed = failedDeclarationNote(name)) {
            notes.push_back(*failed);
            continue;
        }
        const std::string close = closestName(name, madeResources);
        if (!close.empty())
            notes.push_back(DiagnosticNote{quoted(name) + " is not declared; did you mean " + quoted(close) + "?"});
    }
    return notes;
}

// A resource declared but not made: its declaration, which in turn notes this use.
std::optional<DiagnosticNote> CheckingHost::failedDeclarationNote(const std::string& name)
{
    const auto declared = resources.find(name);
    // Only a name declared but not made qualifies; noteUse also adds "used here" to that
    // declaration's warning.
    if (declared == resources.end() || declared->second.made) return std::nullopt;
    noteUse(declared->second);
    return noteAt(quoted(name) + " is declared here, but could not be loaded", declared->second.place);
}

// The declaration's warning lists the lines that use what it could not make.
void CheckingHost::noteUse(const Declaration& declaration)
{
    // A negative problem means the declaration raised no group, so there is nothing to attach the
    // use to.
    if (declaration.problem >= 0) report.addNote(declaration.problem, noteAt("used here", at("")));
}

// ---- Objects

void CheckingHost::createObject(const std::string& name, const std::string& kind, int argc,
                                const char* const* argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    ObjectFacts facts;
    facts.kind = kind;
    std::vector<ModelTexture> textures;
    // Only a 3ds object with exactly one argument is read, before the engine makes it, to fill in
    // its meshes, materials and textures.
    if (kind == "3ds" && argc == 1) {
        facts.modelFile = arguments[0];
        textures = modelTextures(facts.modelFile, facts);
    }
    const int madeBefore = engine.objectCount();
    report.beginGroup(Severity::Warning);
    engine.createObject(name, kind, argc, argv);
    // Whether the object was made is judged by the engine's object count growing across the call.
    facts.made = engine.objectCount() > madeBefore;
    std::vector<DiagnosticNote> notes;
    // A layer's arguments are all treated as resource names.
    if (kind == "layer") notes = resourceNotes(arguments);
    for (const ModelTexture& texture : textures) {
        if (engine.hasResource(texture.name)) continue;
        const std::optional<DiagnosticNote> failed = failedDeclarationNote(texture.name);
        // With a failed declaration, the texture note stays plain and the declaration's note
        // follows it; otherwise it advises what to declare.
        notes.push_back(modelTextureNote(texture, !failed));
        if (failed) notes.push_back(*failed);
    }
    facts.problem = report.endGroup(notes);
    facts.place = at("");
    if (!facts.damage.empty())
        report.add(Severity::Warning, at(facts.modelFile + " is damaged: " + facts.damage +
                                         "; only what was read before is drawn (vorn --inspect " + facts.modelFile +
                                         " shows it)"));
    // A first name is recorded; one whose first object was not made is replaced; one already made
    // is warned about and kept out of madeObjects.
    const auto first = objects.find(name);
    if (first == objects.end()) {
        objects.emplace(name, facts);
        objectOrder.push_back(name);
    } else if (!first->second.made) {
        first->second = facts;  // the engine has only this one
    } else {
        Diagnostic twice = at("an object named " + quoted(name) +
                              " is declared already: commands reach that one, and this one is never drawn");
        twice.notes.push_back(noteAt("the first declaration", first->second.place));
        report.add(Severity::Warning, twice);
        return;
    }
    if (facts.made) madeObjects.push_back(name);
}

// The texture names the model's materials look up, read with the loader the
// model object uses; none when it cannot be read.
std::vector<CheckingHost::ModelTexture> CheckingHost::modelTextures(const std::string& file,
                                                                    ObjectFacts& facts) const
{
    Loader3ds model;
    // An unreadable model yields no textures and leaves the mesh and material counts as they were.
    if (!model.LoadFile(file.c_str())) return {};
    facts.meshes = model.MeshCount();
    facts.materials = model.MaterialCount();
    if (model.EarlyStop().early) facts.damage = earlyStopText(model.EarlyStop());
    std::vector<ModelTexture> textures;
    for (uint32_t n = 0; n < model.MaterialCount(); ++n) {
        const Material& material = model.MaterialAt(n);
        const TextureMap& map = material.textureMap1;
        // The fixed-size file name may fill its array with no terminator, so strnlen bounds the
        // length at the array's size.
        textures.push_back(ModelTexture{std::string(map.fileName, strnlen(map.fileName, sizeof map.fileName)),
                                        "material " + std::to_string(n) + " (" + material.Name() + ") of " + file});
    }
    return textures;
}

// `advise`: say what to declare; otherwise a note on the declaration follows.
DiagnosticNote CheckingHost::modelTextureNote(const ModelTexture& texture, bool advise) const
{
    if (texture.name.empty())
        return DiagnosticNote{texture.about + " has no texture map: it is drawn without a picture"};
    const std::string found = texture.about + " has the texture map " + quoted(texture.name);
    if (!advise) return DiagnosticNote{found};
    const std::string close = closestName(texture.name, madeResources);
    return DiagnosticNote{found + (close.empty() ? "; declare a resource of exactly that name"
                                                 : "; did you mean " + quoted(close) + "?")};
}

// ---- Script commands

// A command the engine may refuse: what it reports is the line's error, with
// the notes `explain` gives, made only when it is refused.
template <typename Call, typename Explain>
bool CheckingHost::command(Call call, Explain explain)
{
    // The group is an error; explain runs only when the engine refuses, so its lookups and noteUse
    // side effects happen only then.
    report.beginGroup(Severity::Error);
    if (call()) {
        report.endGroup();
        return true;
    }
    report.endFailedCommand(explain());
    return false;
}

bool CheckingHost::setParameter(const std::string& object, const std::string& parameter, uint32_t time, float value)
{
    // Time warnings do not stop the command from being passed on.
    checkTime(time);
    const std::string keyed = object + "." + parameter;
    const bool accepted = command([&] { return engine.setParameter(object, parameter, time, value); },
                                  [&] { return refusedKeyNotes(object, &parameter, keyed, time); });
    // A set counts as one key; passRamp counts two, start and end.
    if (accepted) keyAccepted(keyed, time, time, 1);
    return accepted;
}

bool CheckingHost::rampParameter(const std::string& object, const std::string& parameter, uint32_t time,
                                 float value, uint32_t endTime, float endValue)
{
    // A plain ramp goes through the default RampCurve but is not counted in curvedRamps and is not
    // range-checked.
    return passRamp(object, parameter, time, value, endTime, endValue, RampCurve());
}

bool CheckingHost::curveParameter(const std::string& object, const std::string& parameter, uint32_t time,
                                  float value, uint32_t endTime, float endValue, const RampCurve& curve)
{
    if (!passRamp(object, parameter, time, value, endTime, endValue, curve)) return false;
    ++curvedRamps;
    // Only accepted curves are range-checked.
    checkCurveRange(object, parameter, value, endValue, curve);
    return true;
}

bool CheckingHost::passRamp(const std::string& object, const std::string& parameter, uint32_t time, float value,
                            uint32_t endTime, float endValue, const RampCurve& curve)
{
    checkTime(time);
    checkTime(endTime);
    const std::string keyed = object + "." + parameter;
    const bool accepted =
        command([&] { return engine.curveParameter(object, parameter, time, value, endTime, endValue, curve); },
                [&] { return refusedKeyNotes(object, &parameter, keyed, time); });
    if (accepted) keyAccepted(keyed, time, endTime, 2);
    return accepted;
}

// Where the object's kind declares a range for the parameter, a curve that
// overshoots it (controls or neighbours beyond its ends) is worth a word.
void CheckingHost::checkCurveRange(const std::string& object, const std::string& parameter, float value,
                                   float endValue, const RampCurve& curve)
{
    const auto facts = objects.find(object);
    if (facts == objects.end()) return;
    const ParameterRange* range = findParameterRange(facts->second.kind, parameter);
    if (!range) return;
    const ValueSpan span = curveSpan(curve, value, endValue);
    // For a range of 0 to 1 and a span of -0.2 to 0.9, only below holds and the text reads "falls
    // to -0.2".
    const bool below = span.low < range->low;
    const bool above = span.high > range->high;
    if (!below && !above) return;
    const std::string reach = below && above ? "goes from " + numberText(span.low) + " to " + numberText(span.high)
                              : below        ? "falls to " + numberText(span.low)
                                             : "rises to " + numberText(span.high);
    report.add(Severity::Warning,
               at("the curve of " + object + "." + parameter + " " + reach + ", outside the range " +
                  numberText(range->low) + " to " + numberText(range->high) + " of a " + facts->second.kind + "'s " +
                  parameter));
}

bool CheckingHost::setEnabled(const std::string& object, uint32_t time, bool on, int track)
{
    checkTime(time);
    // Switches are keyed per object and per track, apart from its parameter keys.
    const std::string keyed = object + " in track " + std::to_string(track);
    const bool accepted = command([&] { return engine.setEnabled(object, time, on, track); },
                                  [&] {
                                      // A track outside 0 to createdTracks() - 1 is explained by
                                      // trackNotes before any ordering is looked at.
                                      if (track < 0 || track >= engine.createdTracks()) return trackNotes(track);
                                      return refusedKeyNotes(object, nullptr, keyed, time);
                                  });
    if (!accepted) return false;
    keyAccepted(keyed, time, time, 1);
    const auto facts = objects.find(object);
    // Only switching on marks the object enabled and the track used; switching off changes
    // neither.
    if (on && facts != objects.end()) facts->second.enabled = true;
    if (on) usedTracks.insert(track);
    return true;
}

bool CheckingHost::setTrackTarget(uint32_t time, int track, int width, int height)
{
    checkTime(time);
    const std::string keyed = "routing of track " + std::to_string(track);
    const bool accepted = command([&] { return engine.setTrackTarget(time, track, width, height); },
                                  [&] {
                                      if (track < 0 || track >= engine.createdTracks()) return trackNotes(track);
                                      return orderNotes(keyed, time);
                                  });
    if (accepted) keyAccepted(keyed, time, time, 1);
    return accepted;
}

bool CheckingHost::resetObject(const std::string& object, uint32_t time)
{
    checkTime(time);
    // The table is read before the reset; a negative reserved field means the object is unknown,
    // and the explanation names the first parameter whose latest key comes later.
    const ParameterTable table = engine.parameterTableOf(object);
    const auto explain = [&] {
        if (table.reserved < 0) return objectNotes(object);
        for (int i = 0; i < table.entryCount; ++i) {
            std::vector<DiagnosticNote> notes = orderNotes(object + "." + table.names[i], time);
            if (!notes.empty()) return notes;
        }
        return std::vector<DiagnosticNote>();
    };
    const bool accepted = command([&] { return engine.resetObject(object, time); }, explain);
    // A reset keys every parameter at the same time, one key each.
    for (int i = 0; accepted && i < table.entryCount; ++i)
        keyAccepted(object + "." + table.names[i], time, time, 1);
    return accepted;
}

void CheckingHost::setStartTime(uint32_t time)
{
    checkTime(time);
    engine.setStartTime(time);
}

void CheckingHost::setEndTime(uint32_t time)
{
    checkTime(time);
    engine.setEndTime(time);
    // Remembered so keys past the end can point at this line.
    endCommand = at("");
}

TextureRecord CheckingHost::findResource(const std::string& name)
{
    return engine.findResource(name);
}

VideoSettings CheckingHost::getVideoSettings()
{
    return engine.getVideoSettings();
}

// Why a key of an object's parameter (or a switch of the object) was refused.
std::vector<DiagnosticNote> CheckingHost::refusedKeyNotes(const std::string& object, const std::string* parameter,
                                                          const std::string& keyed, uint32_t time)
{
    const ParameterTable table = engine.parameterTableOf(object);
    if (table.reserved < 0) return objectNotes(object);
    if (parameter) {
        // The entry count is clamped at 0, so a negative count gives an empty name list.
        const std::vector<std::string> names(table.names, table.names + std::max(table.entryCount, 0));
        if (!contains(names, *parameter)) return parameterNotes(object, *parameter);
    }
    return orderNotes(keyed, time);
}

std::vector<DiagnosticNote> CheckingHost::objectNotes(const std::string& object)
{
    const auto declared = objects.find(object);
    if (declared != objects.end()) {
        noteUse(declared->second);
        return {noteAt(quoted(object) + " is declared here, but could not be made", declared->second.place)};
    }
    // A name beginning with "%" is an argument that was not replaced.
    if (object.compare(0, 1, "%") == 0)
        return {DiagnosticNote{"a " + object + " inside parentheses or quotes is not replaced by an argument; "
                               "a sub-script passes an argument on as a word of its own"}};
    const std::string close = closestName(object, madeObjects);
    if (close.empty()) return {};
    return {DiagnosticNote{"did you mean " + quoted(close) + "?"}};
}

std::vector<DiagnosticNote> CheckingHost::parameterNotes(const std::string& object, const std::string& parameter)
{
    const ParameterTable table = engine.parameterTableOf(object);
    const std::vector<std::string> names(table.names, table.names + std::max(table.entryCount, 0));
    std::vector<DiagnosticNote> notes;
    std::string close = closestName(parameter, names);
    // Another mesh or material number is no better a guess.
    if (withoutDigits(close) == withoutDigits(parameter)) close.clear();
    // For a 3ds object the counts note is always added; for others the full parameter list is
    // given only when no close name was found.
    if (!close.empty()) notes.push_back(DiagnosticNote{"did you mean " + quoted(object + "." + close) + "?"});
    const auto facts = objects.find(object);
    if (facts != objects.end() && facts->second.kind == "3ds") {
        const ObjectFacts& model = facts->second;
        notes.push_back(DiagnosticNote{model.modelFile + " has " + numbered(model.meshes, "mesh", "meshes") +
                                       " and " + numbered(model.materials, "material", "materials") +
                                       "; vorn --inspect " + model.modelFile + " lists every parameter"});
    } else if (close.empty()) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        notes.push_back(DiagnosticNote{"the parameters of " + object + ": " + list});
    }
    return notes;
}

std::vector<DiagnosticNote> CheckingHost::trackNotes(int track) const
{
    const int tracks = engine.createdTracks();
    const std::string message =
        tracks == 0 ? "the show has no tracks"
                    : "the show has " + countText(static_cast<uint64_t>(tracks), "track", "tracks") + ", 0 to " +
                          std::to_string(tracks - 1);
    // With a tracks line, the note points at it; otherwise the message says the header has none.
    if (tracksDeclaration) return {noteAt(message + "; track " + std::to_string(track) + " is none of them",
                                          *tracksDeclaration)};
    return {DiagnosticNote{message + " (the header has no tracks line)"}};
}

// The line of the latest key that a refused one comes before.
std::vector<DiagnosticNote> CheckingHost::orderNotes(const std::string& keyed, uint32_t time)
{
    const auto latest = latestKeys.find(keyed);
    // No note when the keyed track has no earlier key or its latest key is not later than the
    // refused time.
    if (latest == latestKeys.end() || latest->second.time <= time) return {};
    const auto line = keyedLines.find(latest->second.line);
    // If the key's line was never recorded, the note has an empty place.
    const Diagnostic place = line == keyedLines.end() ? Diagnostic() : line->second.place;
    return {noteAt("the line it must follow, keyed up to " + timeText(latest->second.time), place)};
}

void CheckingHost::checkTime(uint32_t time)
{
    // The cast turns every value above heldTime negative: 4294967196 reads as -100 and is warned
    // about as 49.7 days in.
    const int32_t signedTime = static_cast<int32_t>(time);
    if (signedTime < 0)
        report.add(Severity::Warning, at("a time before the show's beginning (" + std::to_string(signedTime) +
                                         " ms): the player reads it as " + std::to_string(time) + " ms, " +
                                         daysText(time) + " in, so it never comes"));
    else if (time == heldTime)
        report.add(Severity::Warning, at("a time past 2^31 ms (" + daysText(time) + "): the player holds it at " +
                                         std::to_string(time) + " ms"));
}

// `latest`: where the key's track now ends (a ramp's end).
void CheckingHost::keyAccepted(const std::string& keyed, uint32_t time, uint32_t latest, int count)
{
    // keys totals accepted keys over the whole script.
    keys += count;
    const int32_t line = parser.lineBeingRead();
    auto entry = keyedLines.find(line);
    // Each line gets an entry on its first key with latest 0; later keys replace place and latest
    // only with a later in-range time.
    if (entry == keyedLines.end()) entry = keyedLines.emplace(line, KeyedLine{at(""), 0}).first;
    // The runs that led to the line's latest key are the ones to name.
    if (inRange(time) && time > entry->second.latest) entry->second = KeyedLine{at(""), time};
    // The keyed track's latest is overwritten with this key's end time and line, for orderNotes to
    // compare against.
    latestKeys[keyed] = LatestKey{latest, line};
}

// ---- Lines of the Script block and its sub-scripts, arguments substituted

void CheckingHost::onScriptLine(const TokenList& tokens)
{
    // Any note left pending from the previous line is cleared first.
    report.noteNextError({});
    for (const std::string& token : tokens) checkBarWithoutBeat(token);
    suggestSubScript(tokens);
}

// "#12" is bar 12 and beat 12; "#12.0" is the start of bar 12.
void CheckingHost::checkBarWithoutBeat(const std::string& token)
{
    // Only "#" tokens with no "." that read as a plain time; a time of 0 ms or less gets no
    // warning.
    if (token.size() < 2 || token[0] != '#' || token.find('.') != std::string::npos || !isPlainTime(token)) return;
    const int32_t ms = timeToMs(token, parser.tempo());
    if (ms <= 0) return;
    const std::string bar = token.substr(1);
    report.add(Severity::Warning, at(token + " is bar " + bar + " plus " + bar + " beats, " +
                                     timeText(static_cast<uint32_t>(ms)) + "; the start of bar " + bar + " is " +
                                     token + ".0"));
}

void CheckingHost::suggestSubScript(const TokenList& tokens)
{
    // Only lines of three tokens with "run" in the middle; the first word of the third token is
    // the sub-script name.
    if (tokens.size() != 3 || tokens[1] != "run") return;
    const TokenList items = splitTokens(tokens[2]);
    if (items.empty()) return;
    // The sub-script names are fetched once, on the first run line.
    if (!subScripts) subScripts = parser.subScriptNames();
    if (contains(*subScripts, items[0])) return;
    const std::string close = closestName(items[0], *subScripts);
    if (!close.empty())
        report.noteNextError({DiagnosticNote{"did you mean " + quoted(close) + ", the block Sub:" + close + "?"}});
}

// ---- The whole show

void CheckingHost::checkWholeShow(uint32_t musicMs)
{
    // The report is finished before the whole-show checks add their warnings.
    report.finish();
    checkNeverShown();
    checkKeysAfterEnd();
    const uint32_t end = engine.endTime();
    // Only when the music's length is known, the show runs longer and there is a music line: music
    // of 60000 ms and an end of 75000 ms leave 15000 ms silent.
    if (musicMs > 0 && end > musicMs && musicDeclaration)
        report.add(Severity::Warning,
                   withMessage(*musicDeclaration, "the music lasts " + secondsText(musicMs) + ", the show " +
                                                      secondsText(end) + ": its last " + secondsText(end - musicMs) +
                                                      " are silent"));
}

void CheckingHost::checkNeverShown()
{
    // objectOrder keeps declaration order, so the warnings follow the script.
    for (const std::string& name : objectOrder) {
        const ObjectFacts& facts = objects.at(name);
        if (facts.made && !facts.enabled)
            report.add(Severity::Warning,
                       withMessage(facts.place, quoted(name) + " is never enabled, so it is never drawn"));
    }
    // Unused tracks are warned about only when there is a tracks line to point at.
    if (!tracksDeclaration) return;
    for (int track = 0; track < engine.createdTracks(); ++track) {
        if (usedTracks.count(track) == 0)
            report.add(Severity::Warning, withMessage(*tracksDeclaration, "track " + std::to_string(track) +
                                                                              " is never used: no object is enabled "
                                                                              "in it"));
    }
}

void CheckingHost::checkKeysAfterEnd()
{
    const uint32_t end = engine.endTime();
    // An end time of 0 skips the check.
    if (end == 0) return;
    for (const auto& [line, keyed] : keyedLines) {
        // Each line is judged by its latest in-range key alone.
        if (keyed.latest <= end) continue;
        Diagnostic late = withMessage(keyed.place, "keyed at " + timeText(keyed.latest) + ", after the show's end at " +
                                                       timeText(end) + ": it never shows");
        if (endCommand) late.notes.push_back(noteAt("the show ends here", *endCommand));
        report.add(Severity::Warning, late);
    }
}
