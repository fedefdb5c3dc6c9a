#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "TimeScale.h"
#include "timelinechart/TimelineChart.h"

// The drawing is laid out on a canvas of `width` by `height`; the picture
// is `pictureWidth` by `pictureHeight` pixels, the canvas scaled to fit
// when the two differ.
struct ChartSize {
    double width = 0;
    double height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};

// The top of each band of the picture, from the title down.
struct Bands {
    double axis = 0;
    double loudness = 0;
    double runs = 0;
    std::vector<double> lanes;    // per drawn lane
    std::vector<double> objects;  // per object with keyed parameters
    double errors = 0;
    double contentBottom = 0;  // where the bar lines end
};

// Pixels from left to right.
struct Extent {
    double from = 0;
    double to = 0;
};

// Items of a row drawn closer together than the merging width, as one
// mark: `count` items from `first` on, in the order of their left edges,
// reaching from `extent.from` to `extent.to`.
struct MarkGroup {
    size_t first = 0;
    size_t count = 0;
    Extent extent;
};
// The groups of items given in the order of their left edges: a group
// takes the next item while it begins less than `width` after the group's
// right edge.
std::vector<MarkGroup> markGroups(size_t count, const std::function<Extent(size_t)>& extentOf, double width);

// The rows of a track's lane: objects whose spans do not overlap share one.
struct LaneRows {
    int track = 0;
    std::unordered_map<std::string, size_t> rowOf;
    size_t rows = 0;
    // Per row: the spans shown in it, in the order of their left edges.
    std::vector<std::vector<size_t>> spansByRow;
};

// Where everything goes: the time scale, the size, and the rows of the
// packed bands (runs and lanes).
class ChartLayout {
public:
    static constexpr double titleHeight = 34;
    static constexpr double axisHeight = 46;
    static constexpr double runRowHeight = 18;
    static constexpr double laneHeaderHeight = 20;
    static constexpr double laneRowHeight = 18;
    static constexpr double objectHeaderHeight = 22;
    static constexpr double errorRowHeight = 16;
    // A picture is at most this many pixels a side and in all; a larger one
    // is scaled down.
    static constexpr int largestSide = 16384;
    static constexpr double largestArea = 64e6;
    // Marks closer than a pixel are merged; when there would still be more
    // marks than this (spans and runs, and the pixel columns the keys and
    // the routing changes fall in), marks closer than 2, 4, 8 ... pixels
    // are, until there are not.
    static constexpr size_t mostMarks = 25000;

    ChartLayout(const TimelineModel& model, const ChartOptions& options);

    const TimeScale& scale() const { return timeScale; }
    const ChartSize& size() const { return chartSize; }
    const Bands& bands() const { return bandTops; }
    const std::vector<LaneRows>& lanes() const { return laneRows; }
    bool hasLoudness() const { return loudness; }
    double loudnessHeight() const { return 48 * rowScale; }
    double parameterHeight() const { return 38 * rowScale; }
    // Per row of the runs band: the runs shown in it, in the order of their left edges.
    const std::vector<std::vector<size_t>>& runsByRow() const { return runsInRows; }
    size_t errorsListed() const { return listedErrors; }
    // Marks closer than this on the canvas are drawn as one.
    double mergingWidth() const { return mergeWidth; }
    // The size the picture would have without the limits, in pixels.
    double unlimitedWidth() const { return chartSize.width; }
    double unlimitedHeight() const { return wantedHeight; }

    // Whether any of it lies in the span drawn; only those have a row.
    bool shown(const SubScriptRun& run) const;
    bool shown(const EnabledSpan& span) const;
    Extent runExtent(const SubScriptRun& run) const;
    Extent spanExtent(const EnabledSpan& span) const;

private:
    void packRuns(const TimelineModel& model);
    void packLanes(const TimelineModel& model);
    // Sets the band tops and the canvas height at the current row scale.
    void placeBands(const TimelineModel& model);
    // The picture's size for a height, both sides shrunk to the limits.
    void fitPicture(double height);
    // The height of the rows that stretch with a given picture height.
    double stretchingHeight(const TimelineModel& model) const;
    // The marks drawn when those closer than `width` are merged.
    size_t markCount(const TimelineModel& model, double width) const;
    void chooseMergingWidth(const TimelineModel& model);

    TimeScale timeScale;
    ChartSize chartSize;
    Bands bandTops;
    std::vector<LaneRows> laneRows;
    std::vector<std::vector<size_t>> runsInRows;
    size_t runRowCount = 0;
    double wantedHeight = 0;
    double mergeWidth = 1;
    bool loudness = false;
    double rowScale = 1;
    size_t listedErrors = 0;
};
