/*
 * Turns each command the engine accepted into a call on a TimelineRecorder, with every command
 * origin made into an Origin in the script file. A key's row gets the parameter's table default as
 * its initial value, looked up once per object and parameter and kept in keyedRows. A reset adds
 * keys only for parameters already keyed there. originOf keeps the latest run list, so commands of
 * the same run share one.
 */
#include "ShowRecording.h"

#include <algorithm>

namespace {

const char* const scriptFile = "data/script.txt";

// The default of the parameter in the object's table; 0 when it has none
// (the engine accepts no key for such a parameter).
float defaultValue(const Engine& engine, const std::string& object, const std::string& parameter)
{
    const ParameterTable table = engine.parameterTableOf(object);
    // The first table entry whose name equals the parameter decides.
    for (int i = 0; i < table.entryCount; ++i)
        if (parameter == table.names[i])
            return table.values[i];
    return 0.0f;
}

}  // namespace

ShowRecording::ShowRecording(const Engine& show, TimelineRecorder& recorder) : engine(show), timeline(recorder) {}

// Commands come run by run: those of one run share its list of run lines.
Origin ShowRecording::originOf(const CommandOrigin& command)
{
    std::vector<SourcePlace> runs;
    for (const CommandOrigin::Run& run : command.runs)
        runs.push_back({scriptFile, run.place.line});
    const auto sameLines = [](const SourcePlace& a, const SourcePlace& b) { return a.line == b.line; };
    // Only line numbers are compared, since every place is in scriptFile; on a match the earlier
    // list, and its shared storage, is reused.
    if (runs.size() != latestRuns.size() || !std::equal(runs.begin(), runs.end(), latestRuns.begin(), sameLines))
        latestRuns = RunLines(std::move(runs));
    return Origin{{scriptFile, command.place.line}, latestRuns};
}

void ShowRecording::keyAccepted(const AcceptedKey& accepted)
{
    ParameterKey key;
    key.time = accepted.time;
    key.value = accepted.value;
    key.ramp = accepted.ramp;
    key.endTime = accepted.endTime;
    key.endValue = accepted.endValue;
    key.curve = accepted.curve;
    key.origin = originOf(accepted.origin);
    // The default is looked up in the object's table once a row.
    auto row = keyedRows.find({accepted.object, accepted.parameter});
    if (row == keyedRows.end())
        row = keyedRows
                  .emplace(std::make_pair(accepted.object, accepted.parameter),
                           defaultValue(engine, accepted.object, accepted.parameter))
                  .first;
    // The cached default goes with every key, but the recorder uses it only when this key makes
    // the row.
    timeline.addKey(accepted.object, accepted.parameter, row->second, key);
}

void ShowRecording::switchAccepted(const AcceptedSwitch& event)
{
    timeline.switchObject(event.track, event.object, event.time, event.on, originOf(event.origin));
}

void ShowRecording::routingAccepted(const AcceptedRouting& routing)
{
    timeline.routeTrack(routing.track, {routing.time, routing.width, routing.height, originOf(routing.origin)});
}

void ShowRecording::resetAccepted(const AcceptedReset& reset)
{
    const ParameterTable table = engine.parameterTableOf(reset.object);
    for (int i = 0; i < table.entryCount; ++i) {
        // A parameter never keyed has no row in the picture, so a reset adds nothing for it.
        if (keyedRows.count({reset.object, table.names[i]}) == 0)
            continue;
        ParameterKey key;
        key.time = reset.time;
        key.value = table.values[i];
        key.origin = originOf(reset.origin);
        timeline.addKey(reset.object, table.names[i], table.values[i], key);
    }
}

void ShowRecording::runStarted(const StartedRun& run)
{
    const std::string prefix = "Sub:";
    // A name shorter than the prefix compares unequal and passes through whole; "Sub:intro"
    // becomes "intro".
    const bool named = run.subScript.compare(0, prefix.size(), prefix) == 0;
    timeline.startRun(named ? run.subScript.substr(prefix.size()) : run.subScript, run.time, originOf(run.origin));
}
