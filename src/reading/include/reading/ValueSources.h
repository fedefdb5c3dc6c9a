#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "reading/AcceptedCommands.h"
#include "script/ShowTime.h"

// Where the values of a show come from: told of every key, ramp, reset and
// switch its engine accepts while the show is read, it knows for each
// parameter and time the command whose key is in use, and for each object
// the switch that has it on. Give it to CheckingHost::observeCommands of
// the reading of `show`.
class ValueSources : public AcceptedCommandObserver {
public:
    // How a command set a parameter.
    enum class Kind { Key, Ramp, Reset };
    struct Source {
        Kind kind = Kind::Key;
        CommandOrigin origin;
    };

    explicit ValueSources(const Engine& show);

    void keyAccepted(const AcceptedKey& key) override;
    void switchAccepted(const AcceptedSwitch& event) override;
    void resetAccepted(const AcceptedReset& reset) override;

    // The command whose key of the object's parameter is in use at t; null
    // where the value is the declaration's default.
    const Source* sourceOf(int object, int parameter, uint32_t t) const;
    // The command that switched the object on in the track, for a time it
    // is on there; null when it is off.
    const CommandOrigin* switchedOnBy(int object, int track, uint32_t t) const;
    // How the show writes the times of its timed commands: as most of them do.
    TimeNotation notation() const;

private:
    struct Event {
        uint32_t time;
        bool on;
        size_t origin;  // in switchOrigins
    };

    int parameterIndex(int object, const std::string& parameter) const;
    void appendKeys(int object, int parameter, size_t source, int keys);
    void countNotation(const CommandOrigin& origin);

    const Engine& engine;
    std::vector<Source> sources;
    // [object, parameter]: the source of each key of the track after the two
    // every parameter starts with, in the track's order; a ramp has two.
    std::map<std::pair<int, int>, std::vector<size_t>> keySources;
    std::vector<CommandOrigin> switchOrigins;
    std::map<std::pair<int, int>, std::vector<Event>> switches;  // [object, track], in time order
    int barsAndBeatsLines = 0;
    int secondsLines = 0;
};
