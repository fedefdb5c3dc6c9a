#pragma once
#include <map>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "reading/AcceptedCommands.h"
#include "timelinechart/TimelineRecorder.h"

// Hands the timeline recorder every command the show's engine accepts, in
// the order the script reader expands them: keys with their parameter's
// default from the engine's tables, switches, routings, runs, and a reset as
// a key back to the default on each of the object's rows drawn so far (the
// other parameters are at their defaults already).
class ShowRecording final : public AcceptedCommandObserver {
public:
    ShowRecording(const Engine& show, TimelineRecorder& recorder);

    void keyAccepted(const AcceptedKey& key) override;
    void switchAccepted(const AcceptedSwitch& event) override;
    void routingAccepted(const AcceptedRouting& routing) override;
    void resetAccepted(const AcceptedReset& reset) override;
    void runStarted(const StartedRun& run) override;

private:
    Origin originOf(const CommandOrigin& command);

    const Engine& engine;
    TimelineRecorder& timeline;
    std::map<std::pair<std::string, std::string>, float> keyedRows;  // object, parameter: its default
    RunLines latestRuns;                                             // of the latest command
};
