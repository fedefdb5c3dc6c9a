/*
 * Draws the timeline picture in these steps. A ShowRecording is attached to the checking host
 * before the show is read, so the recorder's model fills up as commands are accepted. readSpan
 * then applies the command line's span, and completeModel adds what the reading knew besides the
 * commands. The chart is then written, and only at that point do interrupts end the run. The exit
 * status is 1 when the read fails, the span is empty, the writing fails or is interrupted, or the
 * show has errors.
 */
#include "timelinemode/TimelineMode.h"

#include <algorithm>

#include "MusicLoudness.h"
#include "ShowRecording.h"
#include "base/Diagnostics.h"
#include "player/Interrupts.h"
#include "reading/CheckedShow.h"
#include "script/ShowTime.h"
#include "timelinechart/TimelineChart.h"

namespace {

// The span the command line asks for, in the show's milliseconds; false
// after its line when it is empty.
bool readSpan(const Tempo& tempo, const TimelineOptions& options, TimelineModel& model)
{
    // A start or end that does not read as a show time leaves that bound unset, so the picture
    // runs from 0 or to the end on that side.
    uint32_t ms = 0;
    if (!options.from.empty() && readShowTime(options.from, tempo, ms))
        model.drawFromMs = ms;
    if (!options.to.empty() && readShowTime(options.to, tempo, ms))
        model.drawToMs = ms;
    const uint32_t from = model.drawFromMs.value_or(0);
    // Example: --start 2000 with --end 1500 gives 1500 <= 2000, so nothing is drawn and the status
    // is 1; an --end of 0 with no --start fails too, since 0 <= 0.
    if (model.drawToMs && *model.drawToMs <= from) {
        reportFromProgram("nothing to draw: --end (" + timeText(*model.drawToMs, tempo) + ") is not after " +
                          (model.drawFromMs ? "--start (" + timeText(from, tempo) + ")" : "the beginning"));
        return false;
    }
    return true;
}

// What the reading knew besides the commands: the header, the times, the
// music's loudness over the span drawn, and the errors.
void completeModel(CheckedShow& checked, TimelineModel& model)
{
    const Engine& show = checked.show();
    CheckingHost& host = checked.host();
    model.title = host.getVideoSettings().title;
    const Tempo& tempo = show.tempo();
    model.tempo = {tempo.bpm, tempo.beatsPerBar};
    model.startMs = show.startOffset();
    model.endMs = show.endTime();
    // Gives every created track a row even if no command was recorded for it; a negative count
    // counts as 0, and a longer list is never shrunk.
    if (model.tracks.size() < static_cast<size_t>(std::max(show.createdTracks(), 0)))
        model.tracks.resize(static_cast<size_t>(show.createdTracks()));
    // Only errors are listed in the picture; warnings stay out of the model.
    for (const Problem& problem : host.problems().problems())
        if (problem.place.level == Level::Error)
            model.errors.push_back(problem.place);
    // Loudness is measured only for music that decoded to a length above 0, and never before the
    // show's start. Example: drawn from 0 with a start offset of 4000, loudness runs from 4000.
    if (checked.musicLengthMs() > 0) {
        uint32_t from = 0;
        uint32_t to = 0;
        drawnSpan(model, from, to);
        model.loudness = musicLoudness(show.musicFile(), std::max(from, model.startMs), to);
    } else if (!show.musicFile().empty()) {
        reportFromProgram(show.musicFile() + ": the music cannot be decoded, so the picture has no loudness lane",
                          Level::Warning);
    }
}

}  // namespace

int drawTimeline(const TimelineOptions& options)
{
    CheckedShow checked;
    TimelineRecorder recorder;
    ShowRecording recording(checked.show(), recorder);
    // The observer has to be attached before read(), or the commands accepted while reading never
    // reach the recorder.
    checked.host().observeCommands(recording);
    if (!checked.read())
        return 1;
    const Tempo tempo = checked.show().tempo();
    TimelineModel& model = recorder.model();
    if (!readSpan(tempo, options, model))
        return 1;
    completeModel(checked, model);

    ChartOptions chart;
    chart.width = options.width;
    chart.height = options.height;
    // The tempo is captured by value, so every label uses the show's tempo however long the chart
    // keeps the function.
    chart.timeText = [tempo](uint32_t ms) { return timeText(ms, tempo); };
    // From here an interrupt lets the drawing end and take its file along.
    startHonouringInterruptsGracefully(1, fromProgram("drawing interrupted: " + options.output + " was not written"));
    // The absolute path wins when it is set; interruptRequested lets the writer stop part way.
    ChartFile file{options.path.empty() ? options.output : options.path, options.overwrite, interruptRequested};
    if (!writeTimelineChart(model, file, chart)) {
        if (interruptRequested())
            reportInterruptedEnd();
        return 1;
    }
    // A picture that was written still gives 1 when the show had errors.
    return model.errors.empty() ? 0 : 1;
}
