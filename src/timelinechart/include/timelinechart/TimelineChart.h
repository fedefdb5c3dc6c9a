#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "timelinechart/TimelineModel.h"

// The timeline picture: the time axis with bars, beats and seconds, the
// music's loudness, the sub-script runs, one lane per track and one curve
// per keyed parameter, drawn as SVG; PNG and PDF are that SVG rendered.

struct ChartOptions {
    // Picture size in pixels; 0 follows the show: the width its length, the
    // height its rows. A given height stretches or squeezes the rows.
    int width = 0;
    int height = 0;
    // How tooltips write a time; empty: seconds as "1:05.250".
    std::function<std::string(uint32_t ms)> timeText;
};

enum class ChartFormat { Svg, Png, Pdf };

// The format named by the path's extension (.svg, .png, .pdf, in any case);
// false for any other.
bool chartFormatOf(const std::string& path, ChartFormat& format);
// What to say of a path with another extension.
extern const char* const chartFormatsText;

// The span the picture shows: the model's, or from 0 to the end of the show
// (or of what happens in it, when the show has no end). Never empty.
void drawnSpan(const TimelineModel& model, uint32_t& fromMs, uint32_t& toMs);

// The picture as an SVG document.
std::string timelineSvg(const TimelineModel& model, const ChartOptions& options = {});

struct ChartFile {
    std::string path;  // the extension picks the format
    bool overwrite = false;
    // Asked once the picture is drawn: true abandons it, with nothing
    // written and nothing reported.
    std::function<bool()> stopped;
};

// Writes the picture to file.path. An existing file is kept unless
// overwrite is set, and a failed write leaves nothing behind: the picture
// is written beside the path first and renamed into place when complete.
// Every failure is reported in one line.
bool writeTimelineChart(const TimelineModel& model, const ChartFile& file, const ChartOptions& options = {});
