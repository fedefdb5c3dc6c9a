/*
 * Works out where every part of a timeline chart goes before anything is drawn. The constructor
 * does several steps in order. It sizes the canvas from the options or the drawn time span and
 * builds the time scale. It packs the shown runs, and each drawn lane's spans, into rows with
 * RowPacker. It stacks the bands from the title down, and when a height is asked for it rescales
 * the stretching rows and stacks them again. Finally it shrinks the picture to the side and area
 * limits, then doubles the merging width until the marks fit under mostMarks.
 */
#include "ChartLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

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
    // An asked-for width is kept between 320 and largestSide. Otherwise the plot follows the drawn
    // span at 30 pixels a second: 60 s gives a plot of 1800 and a canvas of 240 + 1800 + 24 =
    // 2064. Spans under about 27 s or over 120 s stop at the 800 or 3600 plot limits.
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
    // The plot starts after the label column, but on a canvas under 960 wide the column takes only
    // a quarter of it: a 320 wide canvas plots from 80 to 296.
    return TimeScale(from, to, std::min(labelColumnWidth, width / 4), width - rightMargin);
}

// First fit: an item goes into the first row where it comes no closer
// than 2 pixels to anything.
class RowPacker {
public:
    // Rows are tried in order, and the whole item goes in the first row where every one of its
    // extents fits. Once mostRows rows are open, a misfit gets the last row's number without being
    // recorded in it, so it may overlap what is there.
    size_t place(const std::vector<Extent>& item)
    {
        for (size_t row = 0; row < rows.size(); ++row) {
            if (fits(rows[row], item)) {
                take(rows[row], item);
                return row;
            }
        }
        if (rows.size() == mostRows)
            return mostRows - 1;
        rows.emplace_back();
        take(rows.back(), item);
        return rows.size() - 1;
    }
    // One even when nothing was placed, so an empty band still takes a row in placeBands.
    size_t count() const { return std::max<size_t>(rows.size(), 1); }

private:
    // What a row holds, as stretches that do not overlap: from -> to.
    using Stretches = std::map<double, double>;

    static bool fits(const Stretches& taken, const std::vector<Extent>& item)
    {
        for (const Extent& wanted : item) {
            // Stretches that begin in order without overlapping end in order
            // too: of those that begin before the wanted extent ends, the
            // last reaches furthest.
            const auto after = taken.lower_bound(wanted.to + 2);
            // A gap of at least 2 is needed. With [100,150] taken, an extent from 151 fails (152 >
            // 151), while one from 152 fits.
            if (after != taken.begin() && std::prev(after)->second + 2 > wanted.from)
                return false;
        }
        return true;
    }

    // Each extent is merged with every stretch it overlaps or touches, so the map stays disjoint
    // and ordered, which fits relies on.
    static void take(Stretches& taken, const std::vector<Extent>& item)
    {
        for (Extent extent : item) {
            auto next = taken.upper_bound(extent.from);
            // The last stretch starting at or before extent.from is absorbed when it reaches that
            // far: taken [10,20] and extent [15,30] become [10,30].
            if (next != taken.begin() && std::prev(next)->second >= extent.from) {
                --next;
                extent.from = next->first;
                extent.to = std::max(extent.to, next->second);
                next = taken.erase(next);
            }
            // Then every later stretch starting within the grown extent is swallowed too.
            while (next != taken.end() && next->first <= extent.to) {
                extent.to = std::max(extent.to, next->second);
                next = taken.erase(next);
            }
            taken.emplace(extent.from, extent.to);
        }
    }

    std::vector<Stretches> rows;
};

// Item numbers by row, each row in the order of the items' left edges.
std::vector<std::vector<size_t>> byRow(const std::vector<std::pair<size_t, size_t>>& rowAndItem, size_t rows,
                                       const std::function<Extent(size_t)>& extentOf)
{
    std::vector<std::vector<size_t>> items(rows);
    for (const auto& [row, item] : rowAndItem)
        items[row].push_back(item);
    // Stable, so items with equal left edges keep the order they were placed in.
    for (std::vector<size_t>& row : items)
        std::stable_sort(row.begin(), row.end(),
                         [&](size_t a, size_t b) { return extentOf(a).from < extentOf(b).from; });
    return items;
}

// The pixel columns `width` wide that the times fall in, counted along the
// times in order.
template <typename Times>
size_t columnCount(const Times& times, const TimeScale& scale, double width)
{
    size_t columns = 0;
    double last = -1;
    for (const double ms : times) {
        // Only changes of column are counted, not distinct columns. With width 4, plot offsets 0,
        // 3, 5, 1 fall in columns 0, 0, 1, 0 and count 3.
        const double column = std::floor((scale.clampedX(ms) - scale.plotLeft()) / width);
        if (columns == 0 || column != last)
            ++columns;
        last = column;
    }
    return columns;
}

}  // namespace

ChartLayout::ChartLayout(const TimelineModel& model, const ChartOptions& options)
    : timeScale(makeScale(model, canvasWidth(model, options)))
{
    chartSize.width = canvasWidth(model, options);
    loudness = !model.loudness.levels.empty() && model.loudness.stepMs > 0;
    // At most 50 errors are listed; placeBands gives one more row when some are left out.
    listedErrors = std::min(model.errors.size(), mostErrorsListed);
    packRuns(model);
    packLanes(model);
    placeBands(model);
    const double wanted = options.height > 0 ? std::clamp(options.height, narrowestPicture, largestSide) : 0;
    const double stretching = stretchingHeight(model);
    if (wanted > 0 && stretching > 0) {
        // The fixed height stays and the stretching rows take what the wanted height leaves. At
        // scale 1, a 1000 high canvas with 400 stretching that is asked for 800 gets (800 − 600) /
        // 400 = 0.5. Asked for 500, the scale would go negative, so it stops at 0.3 and the canvas
        // stays taller than asked.
        rowScale = std::max(smallestRowScale, (wanted - (chartSize.height - stretching)) / stretching);
        // Again, since band tops and canvas height depend on rowScale.
        placeBands(model);
    }
    // The picture is fitted to the asked-for height when there is one, else to the canvas height.
    wantedHeight = wanted > 0 ? wanted : chartSize.height;
    fitPicture(wantedHeight);
    chooseMergingWidth(model);
}

std::vector<MarkGroup> markGroups(size_t count, const std::function<Extent(size_t)>& extentOf, double width)
{
    std::vector<MarkGroup> groups;
    for (size_t item = 0; item < count; ++item) {
        const Extent extent = extentOf(item);
        // An item joins the last group when it starts less than width past that group's right
        // edge, which only grows. With width 1, [10,12] then [12.5,14] form one group reaching 14.
        if (!groups.empty() && extent.from < groups.back().extent.to + width) {
            MarkGroup& group = groups.back();
            ++group.count;
            group.extent.to = std::max(group.extent.to, extent.to);
        } else {
            groups.push_back(MarkGroup{item, 1, extent});
        }
    }
    return groups;
}

void ChartLayout::chooseMergingWidth(const TimelineModel& model)
{
    // Starts at canvas pixels per picture pixel, so marks closer than one picture pixel merge. A
    // 3864 by 20000 canvas drawn at 3165 by 16384 starts at about 1.22. The width then doubles
    // until the count is at most mostMarks or it reaches the canvas width.
    mergeWidth = chartSize.width / chartSize.pictureWidth;
    while (mergeWidth < chartSize.width && markCount(model, mergeWidth) > mostMarks)
        mergeWidth *= 2;
}

size_t ChartLayout::markCount(const TimelineModel& model, double width) const
{
    size_t marks = 0;
    // Maps a row's positions to item numbers, so markGroups sees that row's items in left-edge
    // order.
    const auto groupsOf = [&](const std::vector<size_t>& items, const std::function<Extent(size_t)>& extentOf) {
        return markGroups(
                   items.size(), [&](size_t at) { return extentOf(items[at]); }, width)
            .size();
    };
    for (const std::vector<size_t>& row : runsInRows)
        marks += groupsOf(row, [&](size_t run) { return runExtent(model.runs[run]); });
    for (const LaneRows& lane : laneRows) {
        const TrackLane& track = model.tracks[static_cast<size_t>(lane.track)];
        for (const std::vector<size_t>& row : lane.spansByRow)
            marks += groupsOf(row, [&](size_t span) { return spanExtent(track.spans[span]); });
        std::vector<double> changes;
        for (const RoutingChange& change : track.routing)
            changes.push_back(change.time);
        // Routing changes count by the pixel columns they fall in, whatever their time. Keys below
        // count only when the scale reports them visible.
        marks += columnCount(changes, timeScale, width);
    }
    for (const ObjectParameters& object : model.objects) {
        for (const ParameterRow& row : object.parameters) {
            std::vector<double> times;
            for (const ParameterKey& key : row.keys)
                if (timeScale.visible(key.time))
                    times.push_back(key.time);
            marks += columnCount(times, timeScale, width);
        }
    }
    return marks;
}

void ChartLayout::fitPicture(double height)
{
    // One factor shrinks both sides, limited by height over largestSide and by area over
    // largestArea. 3864 by 20000 gives min(0.819, 0.910) and a picture of 3165 by 16384. Width is
    // truncated and height rounded up, each at least 1.
    const double shrink = std::min({1.0, largestSide / height, std::sqrt(largestArea / (chartSize.width * height))});
    chartSize.pictureWidth = std::max(1, static_cast<int>(chartSize.width * shrink));
    chartSize.pictureHeight = std::max(1, static_cast<int>(std::ceil(height * shrink)));
}

bool ChartLayout::shown(const SubScriptRun& run) const
{
    // Inclusive at both ends, so a run touching the drawn span's edge counts.
    return run.from <= timeScale.toMs() && run.to >= timeScale.fromMs();
}

bool ChartLayout::shown(const EnabledSpan& span) const
{
    // An open span has no end yet, so it is shown whenever it starts by the span's end.
    return span.from <= timeScale.toMs() && (span.open || span.to >= timeScale.fromMs());
}

Extent ChartLayout::runExtent(const SubScriptRun& run) const
{
    const double from = timeScale.clampedX(run.from);
    // A zero-length run is still 3 pixels wide; spans below get at least 2, and open ones reach
    // the plot's right edge.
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
    // Sorted by how many runs each origin lists, fewest first. The sort is stable, so equal counts
    // keep model order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return model.runs[a].origin.runs.size() < model.runs[b].origin.runs.size();
    });
    RowPacker packer;
    std::vector<std::pair<size_t, size_t>> placed;
    for (size_t run : order)
        if (shown(model.runs[run]))
            placed.emplace_back(packer.place({runExtent(model.runs[run])}), run);
    runRowCount = packer.count();
    runsInRows = byRow(placed, runRowCount, [&](size_t run) { return runExtent(model.runs[run]); });
}

void ChartLayout::packLanes(const TimelineModel& model)
{
    for (size_t track = 0; track < model.tracks.size(); ++track) {
        const TrackLane& lane = model.tracks[track];
        // Track 0 always gets a lane, and any other track with neither spans nor routing changes
        // is skipped. So laneRows holds only drawn lanes, while LaneRows.track keeps the model
        // index.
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
        std::vector<std::pair<size_t, size_t>> placed;
        // Each shown span's object has a row, collected above with the same shown test.
        for (size_t span = 0; span < lane.spans.size(); ++span)
            if (shown(lane.spans[span]))
                placed.emplace_back(rows.rowOf[lane.spans[span].object], span);
        rows.spansByRow = byRow(placed, rows.rows, [&](size_t span) { return spanExtent(lane.spans[span]); });
        laneRows.push_back(std::move(rows));
    }
}

void ChartLayout::placeBands(const TimelineModel& model)
{
    // Reset because this runs twice when a height is asked for, and the lane and object lists
    // would otherwise grow.
    bandTops = Bands{};
    // With the title 34 high and the axis 46, the first band after them starts at 34 + 46 + 10 =
    // 90.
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
    // Object bands share one gap before the first, unlike lanes, which each get one.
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
        // One row per listed error, one more, and another when some were left out, plus 4. So 70
        // errors list 50 and take 52 × 16 + 4 = 836.
        y += (listedErrors + 1 + (listedErrors < model.errors.size() ? 1 : 0)) * errorRowHeight + 4;
    }
    chartSize.height = y + bottomMargin;
}

double ChartLayout::stretchingHeight(const TimelineModel& model) const
{
    double rows = 0;
    for (const ObjectParameters& object : model.objects)
        rows += object.parameters.size();
    // Only parameter rows and the loudness band scale with rowScale. The constructor calls this at
    // scale 1, so it gives their unscaled height.
    return rows * parameterHeight() + (loudness ? loudnessHeight() : 0);
}
