/*
 * Implements the checking host's timed commands of the Script block and its sub-scripts. Each
 * command forwards to the engine inside a CheckReport group, so whatever the engine reports while
 * refusing becomes one error of the line. That error is explained by notes on the unknown object,
 * parameter or track, or on the earlier key that the refused key comes before. A refusal caused by
 * a declaration that could not be read becomes a use of that error instead. Accepted keys are
 * recorded per line (keyedLines) and per object.parameter (latestKeys), where the order notes read
 * them, and are also passed to the observer. onScriptLine resets the per-line state for each line.
 */
#include "reading/CheckingHost.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "BlockKeywords.h"
#include "CheckWords.h"
#include "NameSuggestions.h"
#include "objects/ObjectKinds.h"
#include "reading/CheckText.h"
#include "script/ScriptText.h"

// What the checker's host records and explains of the timed commands of
// the Script block and its sub-scripts.

namespace {

bool inRange(uint32_t time)
{
    // Times at or past latestShowTime never replace a line's latest time in keyedLines; checkTime
    // warns about a time of exactly latestShowTime.
    return time < latestShowTime;
}

// The curve's span, also where a number it is made of is infinite: its
// value at a few points then tells whether it reaches infinity or no number.
ValueSpan reachedSpan(const RampCurve& curve, float a, float b)
{
    const bool finiteNumbers = std::isfinite(a) && std::isfinite(b) &&
                               (curve.form == CurveForm::Line || (std::isfinite(curve.p) && std::isfinite(curve.q)));
    if (finiteNumbers)
        return curveSpan(curve, a, b);
    // The endpoints start the span, so an infinite endpoint already reaches it. Samples at 1/8 to
    // 7/8 catch values in between, and one NaN sample makes the whole span NaN, which checkFinite
    // reports as not a number.
    ValueSpan span{std::min(a, b), std::max(a, b)};
    for (int step = 1; step < 8; ++step) {
        const double value = curveValue(curve, a, b, step / 8.0);
        if (std::isnan(value))
            return ValueSpan{value, value};
        span.low = std::min(span.low, value);
        span.high = std::max(span.high, value);
    }
    return span;
}

// "1.125", "-0.04", "180": up to 3 significant digits, the way a script writes them.
std::string numberText(double value)
{
    char text[32];
    // %.3g rounds to 3 significant digits and switches to exponent form for large or tiny values:
    // 12345 gives "1.23e+04".
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// "49.7 days"
std::string daysText(uint32_t ms)
{
    // 8640000 ms is a tenth of a day. The value is truncated, not rounded: 4294967295 ms gives 497
    // tenths, "49.7 days".
    const uint32_t tenths = ms / 8640000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " days";
}

// "2 meshes (meshes.0 to meshes.1)": parameter groups are named after the plural.
std::string numbered(uint32_t count, const char* one, const char* many)
{
    const std::string text = countText(count, one, many);
    // Zero items get no index range, since there is no last index.
    if (count == 0)
        return text;
    const std::string prefix = std::string(many) + ".";
    return text + " (" + prefix + "0 to " + prefix + std::to_string(count - 1) + ")";
}

std::string withoutDigits(const std::string& text)
{
    std::string kept;
    // For example, "mesh12" becomes "mesh", so names that differ only in their numbers compare
    // equal.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            kept += c;
    return kept;
}

}  // namespace

// ---- Script commands

// A command the engine may refuse: what it reports is the line's error, with
// the notes `explain` gives, made only when it is refused.
// A command that fails only because a declaration it needs could not be
// read (the error `cause` gives, or -1) is a use of that error, not an
// error of its own.
template <typename Call, typename Explain, typename Cause>
bool CheckingHost::command(Call call, Explain explain, Cause cause)
{
    // Everything the engine reports during the call is gathered here, so even on success any
    // report still comes out as one error of the line.
    checkReport.beginGroup(Level::Error);
    if (call()) {
        checkReport.endGroup();
        return true;
    }
    // A refusal marks what the line would have enabled as possibly used, whichever way it is then
    // explained.
    lineFailed();
    // cause runs only on refusal. explain runs only when no unread declaration is to blame, so its
    // notes never go with a mere use.
    const int unread = cause();
    if (unread >= 0)
        checkReport.endGroupAsUseOf({unread});
    else
        checkReport.endFailedCommand(explain());
    return false;
}

int CheckingHost::unreadTracks(int track) const
{
    // A track the engine created is never unread. Otherwise the cause is the header's tracks line
    // that failed to read, or a missing Header block. errorAt gives -1 when no error was added for
    // that line.
    if (track >= 0 && track < engine.createdTracks())
        return -1;
    const auto unread = unreadHeaderLines.find("tracks");
    if (unread != unreadHeaderLines.end())
        return checkReport.errorAt(unread->second);
    const auto missing = missingBlocks.find("Header");
    return missing == missingBlocks.end() ? -1 : missing->second;
}

int CheckingHost::unreadObject(const std::string& name)
{
    // The lookup follows the same order as unreadTracks: a made object, then a declaration line
    // that failed, then a missing Objects block.
    if (objects.count(name))
        return -1;
    const auto unread = unreadObjectLines.find(name);
    if (unread != unreadObjectLines.end())
        return checkReport.errorAt(unread->second);
    const auto missing = missingBlocks.find("Objects");
    return missing == missingBlocks.end() ? -1 : missing->second;
}

bool CheckingHost::setParameter(const std::string& object, const std::string& parameter, uint32_t time, float value)
{
    // Time warnings are added directly, not through the group, so they stand as warnings even when
    // the command is refused.
    checkTime(time);
    const std::string keyed = object + "." + parameter;
    const bool accepted =
        command([&] { return engine.setParameter(object, parameter, time, value); },
                [&] { return refusedKeyNotes(object, &parameter, keyed, time); }, [&] { return unreadObject(object); });
    if (accepted) {
        // A single key ends where it starts and counts once in keys.
        keyAccepted(keyed, time, time, 1);
        checkFinite("the key of ", keyed, ValueSpan{value, value});
        if (observer)
            observer->keyAccepted({object, parameter, time, value, false, time, value, RampCurve(), parser.origin()});
    }
    return accepted;
}

bool CheckingHost::rampParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                                 uint32_t endTime, float endValue)
{
    return passRamp(object, parameter, time, value, endTime, endValue, RampCurve());
}

bool CheckingHost::curveParameter(const std::string& object, const std::string& parameter, uint32_t time, float value,
                                  uint32_t endTime, float endValue, const RampCurve& curve)
{
    if (!passRamp(object, parameter, time, value, endTime, endValue, curve))
        return false;
    // The curve is counted and range-checked only once accepted, after passRamp's own checks.
    ++curvedRamps;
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
                [&] { return refusedKeyNotes(object, &parameter, keyed, time); }, [&] { return unreadObject(object); });
    if (accepted) {
        // A ramp counts as two keys. Its end time becomes the latest time for the key, so an order
        // note for a later refused key names endTime.
        keyAccepted(keyed, time, endTime, 2);
        checkFinite(curve.form == CurveForm::Line ? "the ramp of " : "the curve of ", keyed,
                    reachedSpan(curve, value, endValue));
        if (observer)
            observer->keyAccepted({object, parameter, time, value, true, endTime, endValue, curve, parser.origin()});
    }
    return accepted;
}

// Where the object's kind declares a range for the parameter, a curve that
// overshoots it (controls or neighbours beyond its ends) is worth a word.
void CheckingHost::checkCurveRange(const std::string& object, const std::string& parameter, float value, float endValue,
                                   const RampCurve& curve)
{
    // An object with no recorded facts, or a kind without a range for the parameter, gets no
    // warning.
    const auto facts = objects.find(object);
    if (facts == objects.end())
        return;
    const ParameterRange* range = findParameterRange(facts->second.kind, parameter);
    if (!range)
        return;
    const ValueSpan span = curveSpan(curve, value, endValue);
    const bool below = span.low < range->low;
    const bool above = span.high > range->high;
    if (!below && !above)
        return;
    // With a range of 0 to 1, a span of -0.2 to 1.1 gives "goes from -0.2 to 1.1", and a span of
    // 0.5 to 1.1 gives "rises to 1.1".
    const std::string reach = below && above ? "goes from " + numberText(span.low) + " to " + numberText(span.high)
                              : below        ? "falls to " + numberText(span.low)
                                             : "rises to " + numberText(span.high);
    checkReport.add(Level::Warning, at("the curve of " + object + "." + parameter + " " + reach +
                                       ", outside the range " + numberText(range->low) + " to " +
                                       numberText(range->high) + " of a " + facts->second.kind + "'s " + parameter));
}

// A number the script writes with too many digits, or a curve thrown far
// enough by its controls, gives the parameter an infinite value (or none).
void CheckingHost::checkFinite(const char* what, const std::string& keyed, const ValueSpan& span)
{
    // The span is compared with the largest float as a double, so ±inf fails the test. A NaN fails
    // both comparisons and falls through as well.
    const double largest = std::numeric_limits<float>::max();
    if (span.low >= -largest && span.high <= largest)
        return;
    const std::string reach = std::isnan(span.low) || std::isnan(span.high) ? "is not a number (nan) somewhere"
                              : span.low < -largest                         ? "reaches -inf"
                                                                            : "reaches inf";
    checkReport.add(Level::Warning,
                    at(what + keyed + " " + reach + ": a parameter holds numbers up to 3.4e38 either side of 0"));
}

bool CheckingHost::setEnabled(const std::string& object, uint32_t time, bool on, int track)
{
    checkTime(time);
    // Switches are keyed by object and track, as in "logo in track 2", so their order is followed
    // per track.
    const std::string keyed = object + " in track " + std::to_string(track);
    const bool accepted = command([&] { return engine.setEnabled(object, time, on, track); },
                                  [&] {
                                      // An invalid track is explained, and blamed in the cause
                                      // lambda below, before the object is looked at.
                                      if (track < 0 || track >= engine.createdTracks())
                                          return trackNotes(track);
                                      return refusedKeyNotes(object, nullptr, keyed, time);
                                  },
                                  [&] {
                                      if (track < 0 || track >= engine.createdTracks())
                                          return unreadTracks(track);
                                      return unreadObject(object);
                                  });
    if (!accepted)
        return false;
    keyAccepted(keyed, time, time, 1);
    if (observer)
        observer->switchAccepted({object, track, time, on, parser.origin()});
    const auto facts = objects.find(object);
    // Switching off never clears enabled or usedTracks; both record only that an accepted switch
    // turned something on.
    if (on && facts != objects.end())
        facts->second.enabled = true;
    if (on)
        usedTracks.insert(track);
    return true;
}

bool CheckingHost::setTrackTarget(uint32_t time, int track, int width, int height)
{
    checkTime(time);
    const std::string keyed = "routing of track " + std::to_string(track);
    const bool accepted = command([&] { return engine.setTrackTarget(time, track, width, height); },
                                  [&] {
                                      if (track < 0 || track >= engine.createdTracks())
                                          return trackNotes(track);
                                      return orderNotes(keyed, time);
                                  },
                                  [&] { return unreadTracks(track); });
    if (accepted) {
        keyAccepted(keyed, time, time, 1);
        if (observer)
            observer->routingAccepted({track, time, width, height, parser.origin()});
    }
    return accepted;
}

bool CheckingHost::resetObject(const std::string& object, uint32_t time)
{
    checkTime(time);
    // The table is read before the call, so the notes and the accepted keys use the same parameter
    // list. A reserved value below 0 marks an object the engine does not know, as in
    // refusedKeyNotes.
    const ParameterTable table = engine.parameterTableOf(object);
    const auto explain = [&] {
        if (table.reserved < 0)
            return objectNotes(object);
        // The first parameter whose latest key ends after `time` explains the refusal; if there is
        // none, there are no notes.
        for (int i = 0; i < table.entryCount; ++i) {
            std::vector<DiagnosticNote> notes = orderNotes(object + "." + table.names[i], time);
            if (!notes.empty())
                return notes;
        }
        return std::vector<DiagnosticNote>();
    };
    const bool accepted =
        command([&] { return engine.resetObject(object, time); }, explain, [&] { return unreadObject(object); });
    // An accepted reset keys every parameter of the object at `time`.
    for (int i = 0; accepted && i < table.entryCount; ++i)
        keyAccepted(object + "." + table.names[i], time, time, 1);
    if (accepted && observer)
        observer->resetAccepted({object, time, parser.origin()});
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
    if (table.reserved < 0)
        return objectNotes(object);
    // parameter is null for a switch, which skips the parameter check.
    if (parameter && !parameterNames(object).contains(*parameter))
        return parameterNotes(object, *parameter);
    return orderNotes(keyed, time);
}

const CandidateNames& CheckingHost::parameterNames(const std::string& object)
{
    // The names are built once per object from the engine's table, each added with 0, and cached
    // in suggestions.
    auto known = suggestions->parameters.find(object);
    if (known == suggestions->parameters.end()) {
        const ParameterTable table = engine.parameterTableOf(object);
        CandidateNames names;
        for (int i = 0; i < table.entryCount; ++i)
            names.add(table.names[i], 0);
        known = suggestions->parameters.emplace(object, std::move(names)).first;
    }
    return known->second;
}

std::vector<DiagnosticNote> CheckingHost::objectNotes(const std::string& object)
{
    const auto declared = objects.find(object);
    if (declared != objects.end()) {
        // The object was declared, but the engine lacks it. The note points at the declaration,
        // and noteUse marks that declaration as used.
        noteUse(declared->second);
        return {noteAt(quoted(object) + " is declared here, but could not be made", declared->second.place)};
    }
    // An object name starting with % was meant as a sub-script argument that was not substituted.
    if (object.compare(0, 1, "%") == 0)
        return {DiagnosticNote{"a " + object +
                               " inside parentheses or quotes is not replaced by an argument; "
                               "a sub-script passes an argument on as a word of its own"}};
    // The closest name is chosen with the line being read; no close name means no note.
    const std::string close = suggestions->objects.closest(object, parser.lineBeingRead());
    if (close.empty())
        return {};
    return {DiagnosticNote{"did you mean " + quoted(close) + "?"}};
}

std::vector<DiagnosticNote> CheckingHost::parameterNotes(const std::string& object, const std::string& parameter)
{
    const CandidateNames& names = parameterNames(object);
    std::vector<DiagnosticNote> notes;
    // For example, "meshes.5.x" and a closest "meshes.1.x" compare equal without digits, so that
    // guess is dropped below.
    std::string close = names.closest(parameter, 0);
    // Another mesh or material number is no better a guess.
    if (withoutDigits(close) == withoutDigits(parameter))
        close.clear();
    if (!close.empty())
        notes.push_back(DiagnosticNote{"did you mean " + quoted(object + "." + close) + "?"});
    const auto facts = objects.find(object);
    // A 3ds model's parameters come from its file, so the note counts meshes and materials instead
    // of listing names.
    if (facts != objects.end() && facts->second.kind == "3ds") {
        const ObjectFacts& model = facts->second;
        notes.push_back(DiagnosticNote{model.modelFile + " has " + numbered(model.meshes, "mesh", "meshes") + " and " +
                                       numbered(model.materials, "material", "materials") + "; vorn --inspect " +
                                       model.modelFile + " lists every parameter"});
    } else if (close.empty()) {
        // Only when no suggestion remains is every parameter listed, separated by commas.
        std::string list;
        for (size_t i = 0; i < names.size(); ++i)
            list += (list.empty() ? "" : ", ") + names[i];
        notes.push_back(DiagnosticNote{"the parameters of " + object + ": " + list});
    }
    return notes;
}

std::vector<DiagnosticNote> CheckingHost::trackNotes(int track) const
{
    const int tracks = engine.createdTracks();
    // For example, 3 tracks gives "the show has 3 tracks, 0 to 2".
    const std::string message = tracks == 0
                                    ? "the show has no tracks"
                                    : "the show has " + countText(static_cast<uint64_t>(tracks), "track", "tracks") +
                                          ", 0 to " + std::to_string(tracks - 1);
    // With a tracks line, the note points at it; otherwise it says that the header has none.
    if (tracksDeclaration)
        return {noteAt(message + "; track " + std::to_string(track) + " is none of them", *tracksDeclaration)};
    return {DiagnosticNote{message + " (the header has no tracks line)"}};
}

// The line of the latest key that a refused one comes before.
std::vector<DiagnosticNote> CheckingHost::orderNotes(const std::string& keyed, uint32_t time)
{
    const auto latest = latestKeys.find(keyed);
    // Only a latest key ending after `time` explains a refusal; an equal time gives no note.
    if (latest == latestKeys.end() || latest->second.time <= time)
        return {};
    const auto line = keyedLines.find(latest->second.line);
    // A line without a kept place yields a note at an empty Diagnostic place.
    const Diagnostic place = line == keyedLines.end() ? Diagnostic() : line->second.place;
    return {noteAt("the line it must follow, keyed up to " + timeText(latest->second.time), place)};
}

void CheckingHost::checkTime(uint32_t time)
{
    // Times arrive unsigned, so a value with the top bit set reads as negative: -1000 ms is
    // 4294966296 ms, which daysText gives as "49.7 days".
    const int32_t signedTime = static_cast<int32_t>(time);
    if (signedTime < 0)
        checkReport.add(Level::Warning, at("a time before the show's beginning (" + std::to_string(signedTime) +
                                           " ms): the player reads it as " + std::to_string(time) + " ms, " +
                                           daysText(time) + " in, so it never comes"));
    else if (time == latestShowTime)
        checkReport.add(Level::Warning, at("a time past 2^31 ms (" + daysText(time) + "): the player holds it at " +
                                           std::to_string(time) + " ms"));
}

// `latest`: where the key's track now ends (a ramp's end).
void CheckingHost::keyAccepted(const std::string& keyed, uint32_t time, uint32_t latest, int count)
{
    keys += count;
    const int32_t line = parser.lineBeingRead();
    auto entry = keyedLines.find(line);
    if (entry == keyedLines.end())
        entry = keyedLines.emplace(line, KeyedLine{at(""), 0}).first;
    // The runs that led to the line's latest key are the ones to name.
    if (inRange(time) && time > entry->second.latest)
        entry->second = KeyedLine{at(""), time};
    // latestKeys keeps the last accepted key per keyed name, not the one with the greatest time;
    // orderNotes reads its end time and line.
    latestKeys[keyed] = LatestKey{latest, line};
}

// ---- Lines of the Script block and its sub-scripts, arguments substituted

void CheckingHost::onScriptLine(const TokenList& tokens)
{
    // Resets the notes waiting for the next error to none, so a previous line's notes never attach
    // to this line.
    checkReport.noteNextError({});
    lineEnables = enabledBy(tokens);
    for (const std::string& token : tokens)
        checkBarWithoutBeat(token);
    const std::string subScript = subScriptRun(tokens);
    if (subScript.empty())
        return;
    noteRun(subScript);
    suggestSubScript(subScript);
}

// "#12" is bar 12 and beat 12; "#12.0" is the start of bar 12.
void CheckingHost::checkBarWithoutBeat(const std::string& token)
{
    if (token.size() < 2 || token[0] != '#' || token.find('.') != std::string::npos || !isPlainTime(token))
        return;
    // timeToMs reads "#12" with the current tempo. A result of 0 or less, as for "#0", gives no
    // warning.
    const int32_t ms = timeToMs(token, parser.tempo());
    if (ms <= 0)
        return;
    const std::string bar = token.substr(1);
    checkReport.add(Level::Warning,
                    at(token + " is bar " + bar + " plus " + bar + " beats, " + timeText(static_cast<uint32_t>(ms)) +
                       "; the start of bar " + bar + " is " + token + ".0"));
}

void CheckingHost::suggestSubScript(const std::string& name)
{
    // A known sub-script needs no hint. Otherwise the closest name waits as a note for the line's
    // next error.
    if (suggestions->subScripts.contains(name))
        return;
    const std::string close = suggestions->subScripts.closest(name, parser.lineBeingRead());
    if (!close.empty())
        checkReport.noteNextError({DiagnosticNote{"did you mean " + quoted(close) + ", the block Sub:" + close + "?"}});
}

// What an enable line (or one a slip away from it, such as "Enable") would
// switch on: the track, then the objects.
std::optional<CheckingHost::Enables> CheckingHost::enabledBy(const TokenList& tokens)
{
    // tokens[0] holds the time. The second word must be "enable" or one slip from it, and at least
    // one word must follow it.
    if (tokens.size() < 3 || !oneSlipApart(tokens[1], "enable"))
        return std::nullopt;
    Enables enables;
    for (size_t at = 2; at < tokens.size(); ++at)
        for (const std::string& item : splitTokens(tokens[at]))
            enables.objects.push_back(item);
    // A plain number in first place is the track: "#1.0 enable 2 logo" gives track 2 and the
    // object logo. Without such a number, track keeps the default from Enables.
    if (!enables.objects.empty() && isPlainNumber(enables.objects.front())) {
        enables.track = readInt(enables.objects.front());
        enables.objects.erase(enables.objects.begin());
    }
    return enables;
}

// A line that fails says nothing of what it would have switched on: its
// objects and track (and the objects its misspelt names probably meant)
// are not reported as never used.
void CheckingHost::lineFailed()
{
    if (!lineEnables)
        return;
    maybeEnabledTracks.insert(lineEnables->track);
    for (const std::string& name : lineEnables->objects) {
        maybeEnabled.insert(name);
        const std::string meant = suggestions->objects.closest(name, parser.lineBeingRead());
        if (!meant.empty())
            maybeEnabled.insert(meant);
    }
}
