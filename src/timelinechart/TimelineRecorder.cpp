/*
 * Builds the chart's picture as commands are recorded: parameter keys by object and parameter,
 * enabled spans and routing changes by track, and sub-script runs. `objectIndex` and
 * `parameterIndex` give each name its row in `picture`, in order of first appearance. `latestSpan`
 * holds the latest span of each track and object, and `runIndex` maps a run's list of lines to its
 * run. Each call that records something goes through `reachRuns`, which stretches every run the
 * command lies in to the command's time.
 */
#include "timelinechart/TimelineRecorder.h"

#include <algorithm>

void TimelineRecorder::addKey(const std::string& object, const std::string& parameter, float initialValue,
                              const ParameterKey& key)
{
    auto foundObject = objectIndex.find(object);
    if (foundObject == objectIndex.end()) {
        // The new object's index is the vector's size before the push. `parameterIndex` grows
        // alongside, so both are indexed alike.
        foundObject = objectIndex.emplace(object, picture.objects.size()).first;
        picture.objects.push_back(ObjectParameters{object, {}});
        parameterIndex.emplace_back();
    }
    ObjectParameters& rows = picture.objects[foundObject->second];
    auto& rowIndex = parameterIndex[foundObject->second];
    auto foundRow = rowIndex.find(parameter);
    if (foundRow == rowIndex.end()) {
        foundRow = rowIndex.emplace(parameter, rows.parameters.size()).first;
        // The `initialValue` is taken only when the row is made; later calls for the same row
        // ignore it.
        rows.parameters.push_back(ParameterRow{parameter, initialValue, {}});
    }
    rows.parameters[foundRow->second].keys.push_back(key);
    // A ramp reaches whichever of its start and end is later.
    reachRuns(key.origin, key.ramp ? std::max(key.time, key.endTime) : key.time);
}

void TimelineRecorder::switchObject(int track, const std::string& object, uint32_t time, bool on, const Origin& origin)
{
    if (track < 0)
        return;
    TrackLane& spans = lane(track);
    reachRuns(origin, time);
    const auto latest = latestSpan.find({track, object});
    EnabledSpan* span = latest == latestSpan.end() ? nullptr : &spans.spans[latest->second];
    if (on) {
        // Turning on an object that is already on changes nothing.
        if (span && span->open)
            return;
        if (span && span->to == time) {
            // Off and on again at one time: the object stays on.
            span->open = true;
            span->disabledAt = {};
            return;
        }
        // The new span is open, from and to both at `time`, until an off closes it.
        latestSpan[{track, object}] = spans.spans.size();
        spans.spans.push_back(EnabledSpan{object, time, time, true, origin, {}});
        return;
    }
    // Turning off an object with no open span is ignored.
    if (!span || !span->open)
        return;
    if (time == span->from) {
        // On and off at one time: the object never shows.
        const size_t removed = latest->second;
        // Erasing shifts the lane's later spans down by one, so index entries on this track that
        // point past the removed span drop by one. If spans 0, 1 and 2 exist and 1 goes, the entry
        // for 2 becomes 1.
        spans.spans.erase(spans.spans.begin() + static_cast<std::ptrdiff_t>(removed));
        latestSpan.erase(latest);
        // Most often it is the lane's latest span, and no other moves.
        if (removed == spans.spans.size())
            return;
        for (auto& entry : latestSpan)
            if (entry.first.first == track && entry.second > removed)
                --entry.second;
        return;
    }
    span->open = false;
    span->to = time;
    span->disabledAt = origin;
}

void TimelineRecorder::routeTrack(int track, const RoutingChange& change)
{
    if (track < 0)
        return;
    lane(track).routing.push_back(change);
    reachRuns(change.origin, change.time);
}

void TimelineRecorder::startRun(const std::string& name, uint32_t time, const Origin& origin)
{
    reachRuns(origin, time);
    // The key is the run's own line followed by the lines of the runs it lies in. This is the same
    // list a command inside it carries as its run lines.
    std::vector<int> lines = {origin.line.line};
    for (const SourcePlace& run : origin.runs)
        lines.push_back(run.line);
    runIndex[lines] = picture.runs.size();
    picture.runs.push_back(SubScriptRun{name, time, time, origin});
    // Clearing the cache forces the next command to look up its runs again, since the new run may
    // now be among them.
    reached.reset();
}

TrackLane& TimelineRecorder::lane(int track)
{
    if (picture.tracks.size() <= static_cast<size_t>(track))
        picture.tracks.resize(static_cast<size_t>(track) + 1);
    return picture.tracks[static_cast<size_t>(track)];
}

void TimelineRecorder::reachRuns(const Origin& origin, uint32_t time)
{
    // Commands come run by run, sharing their run lines: the runs they lie
    // in are looked up once for each list of run lines, until a run starts.
    if (!reached || &reached->lines.places() != &origin.runs.places()) {
        reached = ReachedRuns{origin.runs, {}};
        std::vector<int> lines;
        // This builds the suffixes of the run lines, shortest first. For lines [L, R1, R2] it
        // tries [R2], [R1, R2] and [L, R1, R2], so runs nested at each depth are found.
        for (auto run = origin.runs.rbegin(); run != origin.runs.rend(); ++run) {
            lines.insert(lines.begin(), run->line);
            const auto found = runIndex.find(lines);
            if (found != runIndex.end())
                reached->runs.push_back(found->second);
        }
    }
    for (const size_t run : reached->runs) {
        SubScriptRun& span = picture.runs[run];
        // A run's end only ever moves later.
        span.to = std::max(span.to, time);
    }
}
