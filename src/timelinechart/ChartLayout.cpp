#include "ChartLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double labelColumnWidth = 240;
constexpr double rightMargin = 24;
constexpr double pixelsPerSecond = 30;
constexpr double narrowestPlot = 800;
constexpr double widestPlot = 3600;
constexpr int narrowestPicture = 320;
constexpr double gap = 10;
constexpr double bottomMargin = 12;
constexpr double smallestRowScale = 0.3;
constexpr size_t mostRows = 64;  // per packed band; later items share the last row
constexpr size_t mostErrorsListed = 50;

double canvasWidth(const TimelineModel& model, const ChartOptions& options)
{
    if (options.width > 0)
        return std::clamp(options.width, narrowestPicture, ChartLayout::largestSide);
    uint32_t from = 0;
    uint32_t to = 0;
    drawnSpan(model, from, to);
    const double plot = std::clamp((to - from) / 1000.0 * pixelsPerSecond, narrowestPlot, widestPlot);
    return labelColumnWidth + plot + rightMargin;
}

TimeScale makeScale(const TimelineModel& model, double width)
{
    uint32_t from = 0;
    uint32_t to = 0;
    drawnSpan(model, from, to);
    return TimeScale(from, to, std::min(labelColumnWidth, width / 4), width - rightMargin);
}

// First fit: an item goes into the first row where it overlaps nothing.
class RowPacker {
public:
    size_t place(const std::vector<Extent>& item)
    {
        for (size_t row = 0; row < rows.size(); ++row) {
            if (fits(rows[row], item)) {
                rows[row].insert(rows[row].end(), item.begin(), item.end());
                return row;
            }
        }
        if (rows.size() == mostRows)
            return mostRows - 1;
        rows.push_back(item);
        return rows.size() - 1;
    }
    size_t count() const { return std::max<size_t>(rows.size(), 1); }

private:
    static bool fits(const std::vector<Extent>& taken, const std::vector<Extent>& item)
    {
        for (const Extent& wanted : item)
            for (const Extent& other : taken)
                if (wanted.from < other.to + 2 && other.from < wanted.to + 2)
                    return false;
        return true;
    }

    std::vector<std::vector<Extent>> rows;
};

}  // namespace

ChartLayout::ChartLayout(const TimelineModel& model, const ChartOptions& options)
    : timeScale(makeScale(model, canvasWidth(model, options)))
{
    chartSize.width = canvasWidth(model, options);
    loudness = !model.loudness.levels.empty() && model.loudness.stepMs > 0;
    listedErrors = std::min(model.errors.size(), mostErrorsListed);
    packRuns(model);
    packLanes(model);
    placeBands(model);
    const double wanted = options.height > 0 ? std::clamp(options.height, narrowestPicture, largestSide) : 0;
    const double stretching = stretchingHeight(model);
    if (wanted > 0 && stretching > 0) {
        rowScale = std::max(smallestRowScale, (wanted - (chartSize.height - stretching)) / stretching);
        placeBands(model);
    }
    fitPicture(wanted > 0 ? wanted : chartSize.height);
}

void ChartLayout::fitPicture(double height)
{
    const double shrink = std::min({1.0, largestSide / height, std::sqrt(largestArea / (chartSize.width * height))});
    chartSize.pictureWidth = std::max(1, static_cast<int>(chartSize.width * shrink));
    chartSize.pictureHeight = std::max(1, static_cast<int>(std::ceil(height * shrink)));
}

bool ChartLayout::shown(const SubScriptRun& run) const
{
    return run.from <= timeScale.toMs() && run.to >= timeScale.fromMs();
}

bool ChartLayout::shown(const EnabledSpan& span) const
{
    return span.from <= timeScale.toMs() && (span.open || span.to >= timeScale.fromMs());
}

Extent ChartLayout::runExtent(const SubScriptRun& run) const
{
    const double from = timeScale.clampedX(run.from);
    return {from, std::max(timeScale.clampedX(run.to), from + 3)};
}

Extent ChartLayout::spanExtent(const EnabledSpan& span) const
{
    const double from = timeScale.clampedX(span.from);
    return {from, std::max(span.open ? timeScale.plotRight() : timeScale.clampedX(span.to), from + 2)};
}

void ChartLayout::packRuns(const TimelineModel& model)
{
    // Outer runs first, so that the runs inside them come in rows below.
    std::vector<size_t> order(model.runs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return model.runs[a].origin.runs.size() < model.runs[b].origin.runs.size();
    });
    runRows.assign(model.runs.size(), 0);
    RowPacker packer;
    for (size_t run : order)
        if (shown(model.runs[run]))
            runRows[run] = packer.place({runExtent(model.runs[run])});
    runRowCount = packer.count();
}

void ChartLayout::packLanes(const TimelineModel& model)
{
    for (size_t track = 0; track < model.tracks.size(); ++track) {
        const TrackLane& lane = model.tracks[track];
        if (track > 0 && lane.spans.empty() && lane.routing.empty())
            continue;
        // Each object's spans stay in one row, in the order objects first appear.
        std::vector<std::string> objects;
        std::unordered_map<std::string, std::vector<Extent>> extents;
        for (const EnabledSpan& span : lane.spans) {
            if (!shown(span))
                continue;
            auto& objectExtents = extents[span.object];
            if (objectExtents.empty())
                objects.push_back(span.object);
            objectExtents.push_back(spanExtent(span));
        }
        LaneRows rows;
        rows.track = static_cast<int>(track);
        RowPacker packer;
        for (const std::string& object : objects)
            rows.rowOf[object] = packer.place(extents[object]);
        rows.rows = packer.count();
        laneRows.push_back(std::move(rows));
    }
}

void ChartLayout::placeBands(const TimelineModel& model)
{
    bandTops = Bands{};
    double y = titleHeight;
    bandTops.axis = y;
    y += axisHeight;
    if (loudness) {
        y += gap;
        bandTops.loudness = y;
        y += loudnessHeight();
    }
    if (!model.runs.empty()) {
        y += gap;
        bandTops.runs = y;
        y += runRowCount * runRowHeight;
    }
    for (const LaneRows& lane : laneRows) {
        y += gap;
        bandTops.lanes.push_back(y);
        y += laneHeaderHeight + lane.rows * laneRowHeight;
    }
    if (!model.objects.empty())
        y += gap;
    for (const ObjectParameters& object : model.objects) {
        bandTops.objects.push_back(y);
        y += objectHeaderHeight + object.parameters.size() * parameterHeight();
    }
    bandTops.contentBottom = y;
    if (!model.errors.empty()) {
        y += gap;
        bandTops.errors = y;
        y += (listedErrors + 1 + (listedErrors < model.errors.size() ? 1 : 0)) * errorRowHeight + 4;
    }
    chartSize.height = y + bottomMargin;
}

double ChartLayout::stretchingHeight(const TimelineModel& model) const
{
    double rows = 0;
    for (const ObjectParameters& object : model.objects)
        rows += object.parameters.size();
    return rows * parameterHeight() + (loudness ? loudnessHeight() : 0);
}
