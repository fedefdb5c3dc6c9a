#pragma once
#include <cstdint>
#include <map>
#include <set>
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
    // The line of a command and the run lines that led there, innermost
    // first; the commands under the same runs share one list of them.
    struct Lines {
        int32_t line = 0;
        const std::vector<int32_t>* runs = nullptr;
    };
    struct Source {
        Kind kind = Kind::Key;
        Lines origin;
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
    const Lines* switchedOnBy(int object, int track, uint32_t t) const;
    // How the show writes the times of its timed commands: as most of them do.
    TimeNotation notation() const;

private:
    struct Event {
        uint32_t time;
        bool on;
        size_t origin;  // in switchOrigins
    };

    // Looked up in the object's table once a parameter.
    int parameterIndex(int object, const std::string& parameter);
    void appendKeys(int object, int parameter, size_t source, int keys);
    void countNotation(const CommandOrigin& origin);
    Lines linesOf(const CommandOrigin& origin);

    const Engine& engine;
    std::vector<Source> sources;
    // [object, parameter]: the source of each key of the track after the two
    // every parameter starts with, in the track's order; a ramp has two.
    std::map<std::pair<int, int>, std::vector<size_t>> keySources;
    std::map<std::pair<int, std::string>, int> parameterIndices;  // [object, name]
    std::set<std::vector<int32_t>> runLines;                      // every list of run lines met
    std::vector<Lines> switchOrigins;
    std::map<std::pair<int, int>, std::vector<Event>> switches;  // [object, track], in time order
    int barsAndBeatsLines = 0;
    int secondsLines = 0;
};
