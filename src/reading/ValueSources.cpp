/*
 * Records which script line, and which chain of run lines, produced each key, ramp, reset and
 * switch the engine accepted, so that a value at a time can be traced back to its line. The
 * key-accepting methods append source indices per object and parameter, in the order the commands
 * arrive. sourceOf then maps the engine's key index at t onto that list, past the two keys that
 * precede every command. Each accepted command's line also counts toward the time notation the
 * script seems to use.
 */
#include "reading/ValueSources.h"

#include <algorithm>

namespace {

// Every parameter track starts with the key (0, 0) and the declaration's
// default at 0, neither from a command.
constexpr size_t keysBeforeCommands = 2;

}  // namespace

ValueSources::ValueSources(const Engine& show) : engine(show) {}

// A found name is cached; a name not in the table returns -1 and is looked up again next time.
int ValueSources::parameterIndex(int object, const std::string& parameter)
{
    const auto known = parameterIndices.find({object, parameter});
    if (known != parameterIndices.end())
        return known->second;
    const ParameterTable table = engine.parameterTableAt(object);
    const int keyed = std::min(table.entryCount, engine.parameterCount(object));
    for (int i = 0; i < keyed; ++i)
        if (parameter == table.names[i])
            return parameterIndices.emplace(std::make_pair(object, parameter), i).first->second;
    return -1;
}

void ValueSources::appendKeys(int object, int parameter, size_t source, int keys)
{
    // One entry is added per key the command adds. A key followed by a ramp gives owners [0, 1,
    // 1], so engine key 4 maps to owners[2], the ramp.
    std::vector<size_t>& owners = keySources[{object, parameter}];
    owners.insert(owners.end(), static_cast<size_t>(keys), source);
}

void ValueSources::keyAccepted(const AcceptedKey& key)
{
    countNotation(key.origin);
    // The table's reserved field serves as the object index, and a negative value means the
    // command is counted for notation but not traced.
    const int object = engine.parameterTableOf(key.object).reserved;
    const int parameter = object < 0 ? -1 : parameterIndex(object, key.parameter);
    if (parameter < 0)
        return;
    sources.push_back(Source{key.ramp ? Kind::Ramp : Kind::Key, linesOf(key.origin)});
    appendKeys(object, parameter, sources.size() - 1, key.ramp ? 2 : 1);
}

void ValueSources::resetAccepted(const AcceptedReset& reset)
{
    countNotation(reset.origin);
    const int object = engine.parameterTableOf(reset.object).reserved;
    if (object < 0)
        return;
    sources.push_back(Source{Kind::Reset, linesOf(reset.origin)});
    // A reset adds one key to each parameter of the object, all owned by the same source.
    for (int parameter = 0; parameter < engine.parameterCount(object); ++parameter)
        appendKeys(object, parameter, sources.size() - 1, 1);
}

void ValueSources::switchAccepted(const AcceptedSwitch& event)
{
    countNotation(event.origin);
    const int object = engine.parameterTableOf(event.object).reserved;
    if (object < 0)
        return;
    switchOrigins.push_back(linesOf(event.origin));
    switches[{object, event.track}].push_back(Event{event.time, event.on, switchOrigins.size() - 1});
}

const ValueSources::Source* ValueSources::sourceOf(int object, int parameter, uint32_t t) const
{
    const auto owners = keySources.find({object, parameter});
    const size_t key = static_cast<size_t>(engine.parameterTrack(object, parameter).keyIndexAt(t));
    // Key indices 0 and 1, and any key beyond those recorded, have no command line and list as
    // "default".
    if (owners == keySources.end() || key < keysBeforeCommands || key - keysBeforeCommands >= owners->second.size())
        return nullptr;
    return &sources[owners->second[key - keysBeforeCommands]];
}

// Switch events of one object in one track come in time order; of two at
// the same time the later one holds.
const ValueSources::Lines* ValueSources::switchedOnBy(int object, int track, uint32_t t) const
{
    const auto events = switches.find({object, track});
    if (events == switches.end())
        return nullptr;
    const Event* inForce = nullptr;
    // Keeps the last event at or before t. For on at 0 and off at 100, t = 50 gives the on line
    // and t = 100 gives none.
    for (const Event& event : events->second)
        if (event.time <= t)
            inForce = &event;
    return inForce && inForce->on ? &switchOrigins[inForce->origin] : nullptr;
}

ValueSources::Lines ValueSources::linesOf(const CommandOrigin& origin)
{
    std::vector<int32_t> lines;
    for (const CommandOrigin::Run& run : origin.runs)
        lines.push_back(run.place.line);
    // Identical run chains share one stored vector in runLines, and Lines keeps its address.
    return Lines{origin.place.line, &*runLines.insert(std::move(lines)).first};
}

void ValueSources::countNotation(const CommandOrigin& origin)
{
    const std::string& line = origin.place.text;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return;
    // Only the first non-blank character counts; a blank line counts toward neither notation.
    if (line[first] == '#')
        ++barsAndBeatsLines;
    else if (line[first] == '@')
        ++secondsLines;
}

TimeNotation ValueSources::notation() const
{
    // A tie, including no counted lines at all, chooses bars and beats.
    return secondsLines > barsAndBeatsLines ? TimeNotation::Seconds : TimeNotation::BarsAndBeats;
}
