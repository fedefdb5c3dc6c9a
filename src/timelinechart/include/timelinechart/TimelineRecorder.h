#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "timelinechart/TimelineModel.h"

// Fills a TimelineModel call by call, in the order a script reader hands over
// the commands it accepted: switch events become enabled spans, and every
// sub-script run's span grows with what the lines under it make.
class TimelineRecorder {
public:
    TimelineModel& model() { return picture; }

    // The parameter's row is made on its first key, with the value it holds
    // before that key.
    void addKey(const std::string& object, const std::string& parameter, float initialValue, const ParameterKey& key);
    // Events of one object in one track follow each other in time; the later
    // of two at the same time decides.
    void switchObject(int track, const std::string& object, uint32_t time, bool on, const Origin& origin);
    void routeTrack(int track, const RoutingChange& change);
    // Before the run's lines are recorded. `origin.line` is the run line.
    void startRun(const std::string& name, uint32_t time, const Origin& origin);

private:
    TrackLane& lane(int track);
    // Every run the origin lies in now reaches at least `time`.
    void reachRuns(const Origin& origin, uint32_t time);

    TimelineModel picture;
    std::unordered_map<std::string, size_t> objectIndex;
    std::vector<std::unordered_map<std::string, size_t>> parameterIndex;  // per object
    // Per track and object: the object's latest span in that lane.
    std::map<std::pair<int, std::string>, size_t> latestSpan;
    // A run is known by the lines of its run and of every run around it,
    // innermost first: each line is read once per run of its block.
    std::map<std::vector<int>, size_t> runIndex;
    // The runs the latest list of run lines reached lies in.
    struct ReachedRuns {
        RunLines lines;
        std::vector<size_t> runs;
    };
    std::optional<ReachedRuns> reached;
};
