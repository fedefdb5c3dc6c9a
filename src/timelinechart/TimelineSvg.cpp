/*
 * Writes a timeline model as an SVG picture. `ChartDrawing` takes the layout, time scale and axis
 * steps once. `document` then writes the header and style sheet and draws the bands: title, axis,
 * bar lines, loudness, runs, track lanes, objects with a row for each parameter, errors, then the
 * start and end lines over them. Marks closer than the layout's merging width merge into one mark,
 * whose tooltip names the first few items. Without tooltips, key dots go into a few shared paths.
 * `chartSvg` is the entry point and can also report when the picture was scaled down.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

#include "ChartLayout.h"
#include "ChartSvg.h"
#include "SvgText.h"
#include "SvgWriter.h"
#include "TextWidth.h"
#include "base/Diagnostics.h"
#include "base/Numbers.h"
#include "timeline/Curves.h"
#include "timelinechart/TimelineChart.h"

namespace {

// Colours are given out in the order objects are first seen, wrapping round after these ten.
const char* const palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#e8780c",
                               "#17a2b8", "#8c564b", "#d6459e", "#6c6c6c", "#9a9a12"};

// Styling lives in these classes, so each element carries only its class name and at most a
// colour.
const char* const styleSheet =
    "<style>"
    "text{fill:#222}"
    ".small{font-size:10px;fill:#555}"
    ".heading{font-weight:bold}"
    ".title{font-size:16px;font-weight:bold}"
    ".inside{font-size:11px;fill:#fff}"
    ".axis{fill:#f2f2f2}"
    ".band{fill:#f7f7f9}"
    ".bar{stroke:#d8d8d8}"
    ".row-line{stroke:#e4e4e4}"
    ".bar-tick{stroke:#777}"
    ".beat,.second{stroke:#999;fill:none}"
    ".routing-change{stroke:#555}"
    ".run rect{fill:#e4daf4;stroke:#8e6cc0}"
    ".run text{font-size:11px;fill:#4b2d7f}"
    ".curve{fill:none;stroke-width:1.5}"
    ".key{stroke-width:1.2}"
    ".merged{stroke-width:7;stroke-linejoin:round;stroke-linecap:round}"
    ".rings{fill-rule:evenodd}"
    ".loudness{fill:#9fb8d8}"
    ".start{stroke:#2a9d3a;stroke-width:1.5}"
    ".end{stroke:#c0392b;stroke-width:1.5}"
    ".start-label{fill:#2a9d3a;font-size:10px}"
    ".end-label{fill:#c0392b;font-size:10px}"
    ".error{fill:#b00020}"
    "</style>\n";

// A time span as a tooltip says it: "from 0:04.000 to 0:08.000".
struct TooltipTimes {
    // Formats one time; it is `options.timeText` when set, else `preciseClockText`.
    std::function<std::string(uint32_t)> text;

    std::string at(uint32_t ms) const { return text(ms); }
    std::string span(uint32_t from, uint32_t to) const { return "from " + text(from) + " to " + text(to); }
};

std::string placeText(const SourcePlace& place)
{
    return place.file + ":" + std::to_string(place.line);
}

// The line that made something and the runs that led there, one a line.
std::string originText(const Origin& origin, const std::string& lead = "")
{
    // The first line is the lead and the place; each run adds a line, as in "enabled at a:4" then
    // "run at b:10".
    std::string text = lead + placeText(origin.line);
    for (const SourcePlace& run : origin.runs)
        text += "\nrun at " + placeText(run);
    return text;
}

std::string routingText(const RoutingChange& change)
{
    // A width of 0 means the display and a negative width means a buffer the size of the window.
    if (change.width == 0)
        return "display";
    if (change.width < 0)
        return "buffer (window size)";
    return "buffer " + std::to_string(change.width) + "\xC3\x97" + std::to_string(change.height);
}

// "1,204": a count with its thousands set apart.
std::string groupedCount(size_t count)
{
    std::string digits = std::to_string(count);
    // This inserts a comma every three digits from the right: 1234567 gets commas at 4 and then 1,
    // giving "1,234,567".
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// The tooltip of a mark that stands for many items: what they are, then
// the first few, each as its own tooltip would say it.
std::string manyText(const std::string& head, const MarkGroup& group, const std::function<std::string(size_t)>& item)
{
    // At most three items are listed; five items list three, then "and 2 more".
    constexpr size_t listed = 3;
    std::string text = head;
    for (size_t at = 0; at < std::min(listed, group.count); ++at)
        text += "\n" + item(group.first + at);
    if (group.count > listed)
        text += "\n\xE2\x80\xA6 and " + groupedCount(group.count - listed) + " more";
    return text;
}

// The marks of the rows of a band (each row its items' numbers), the items
// of a row merged where they are closer than `width`; in the order of the
// first item of each, so that single items come in the model's order.
struct RowMark {
    size_t row;
    MarkGroup group;
};
std::vector<RowMark> rowMarks(const std::vector<std::vector<size_t>>& rows,
                              const std::function<Extent(size_t)>& extentOf, double width)
{
    std::vector<RowMark> marks;
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::vector<size_t>& items = rows[row];
        // `group.first` counts positions within the row, not item numbers; `rows[row]` turns one
        // into the other.
        for (const MarkGroup& group : markGroups(
                 items.size(), [&](size_t at) { return extentOf(items[at]); }, width))
            marks.push_back({row, group});
    }
    // The groups are sorted by the item number of each group's first item, across all rows.
    std::sort(marks.begin(), marks.end(), [&](const RowMark& a, const RowMark& b) {
        return rows[a.row][a.group.first] < rows[b.row][b.group.first];
    });
    return marks;
}

// A curved ramp's words as the script writes them.
std::string curveText(const RampCurve& curve)
{
    const auto controls = [&curve](const char* word) {
        return std::string(", ") + word + " (" + valueText(curve.p) + " " + valueText(curve.q) + ")";
    };
    switch (curve.form) {
    case CurveForm::Bezier: return controls("bezier");
    case CurveForm::Catmull: return controls("catmull");
    case CurveForm::Line: break;
    }
    // A straight ramp adds no words.
    return "";
}

// A piece of a parameter's curve between two times: a held value or a ramp,
// as a cubic over the piece.
struct CurvePiece {
    // The times are in ms and already clipped to the drawn span.
    double from;
    double to;
    CubicCurve cubic;
    // This is false for held values and straight ramps, which are drawn as lines.
    bool curved;
};

// The pieces of the row's value inside the drawn span, in time order.
std::vector<CurvePiece> visiblePieces(const ParameterRow& row, const TimeScale& scale)
{
    std::vector<CurvePiece> pieces;
    // A held value is a cubic with all four values equal, clipped to the drawn span and dropped if
    // nothing is left.
    const auto hold = [&](double from, double to, double value) {
        from = std::max(from, scale.fromMs());
        to = std::min(to, scale.toMs());
        if (from < to)
            pieces.push_back({from, to, {value, value, value, value}, false});
    };
    // Starting at the drawn start with `initialValue` shows the value before the first key.
    double since = scale.fromMs();
    double value = row.initialValue;
    for (const ParameterKey& key : row.keys) {
        hold(since, key.time, value);
        since = key.time;
        // After a ramp, the value held is its end value.
        value = key.ramp ? key.endValue : key.value;
        // A ramp of no length, or one ending before it starts, is only a jump to its end value.
        if (!key.ramp || key.endTime <= key.time)
            continue;
        const double span = static_cast<double>(key.endTime) - key.time;
        const double from = std::max<double>(key.time, scale.fromMs());
        const double to = std::min<double>(key.endTime, scale.toMs());
        if (from < to) {
            const CubicCurve cubic = curveCubic(key.curve, key.value, key.endValue);
            // `cubicPart` takes the fraction of the ramp inside the span: a ramp from 1000 to 3000
            // drawn from 2000 keeps 0.5 to 1.
            pieces.push_back({from, to, cubicPart(cubic, (from - key.time) / span, (to - key.time) / span),
                              key.curve.form != CurveForm::Line});
        }
        // The next hold starts where the ramp ends.
        since = key.endTime;
    }
    hold(since, scale.toMs(), value);
    return pieces;
}

// The vertical extent of a row and the values at its top and bottom.
class ValueAxis {
public:
    // The range covers every piece's low and high, skipping bounds that are not finite.
    ValueAxis(const std::vector<CurvePiece>& pieces, double rowTop, double rowHeight)
    {
        for (const CurvePiece& piece : pieces) {
            const ValueSpan span = cubicSpan(piece.cubic);
            if (std::isfinite(span.low))
                lowest = std::min(lowest, span.low);
            if (std::isfinite(span.high))
                highest = std::max(highest, span.high);
        }
        // Padding is 6 px, or a fifth of a lower row: a 20 px row gets 4 px.
        const double padding = std::min(6.0, rowHeight / 5);
        top = rowTop + padding;
        bottom = rowTop + rowHeight - padding;
    }

    // With no pieces, `highest` is still below `lowest`, so the axis is flat and has no values.
    bool flat() const { return !(highest > lowest); }
    bool any() const { return highest >= lowest; }
    double low() const { return lowest; }
    double high() const { return highest; }
    double topY() const { return top; }
    double bottomY() const { return bottom; }
    double y(double value) const
    {
        if (std::isnan(value) || flat())
            return (top + bottom) / 2;
        // With the top at 10, the bottom at 50 and values from 0 to 1, the value 0.25 lies at 10 +
        // 0.75 × 40 = 40. Values outside the range are clamped to the row.
        return std::clamp(top + (highest - value) / (highest - lowest) * (bottom - top), top, bottom);
    }

private:
    // The bounds start reversed, so the first finite value sets both.
    double lowest = HUGE_VAL;
    double highest = -HUGE_VAL;
    double top = 0;
    double bottom = 0;
};

class ChartDrawing {
public:
    ChartDrawing(const TimelineModel& drawn, const ChartOptions& options, bool withTooltips)
        : model(drawn),
          layout(drawn, options),
          scale(layout.scale()),
          steps(axisSteps(drawn.tempo, scale)),
          times{options.timeText ? options.timeText : preciseClockText},
          tooltips(withTooltips),
          svg(withTooltips)
    {
        // Colours are given out here, objects with parameters first and then objects of spans.
        // Palette order therefore follows the model, not the order of drawing.
        for (const ObjectParameters& object : model.objects)
            colourOf(object.object);
        for (const TrackLane& lane : model.tracks)
            for (const EnabledSpan& span : lane.spans)
                colourOf(span.object);
    }

    std::string document();
    std::string limitText() const;

private:
    const std::string& colourOf(const std::string& object);
    void drawTitle();
    void drawAxis(double top);
    void drawBarLines(double top, double bottom);
    void drawLoudness(double top);
    void drawRuns(double top);
    void drawLane(const LaneRows& lane, double top);
    void drawRouting(int track, const TrackLane& lane, double top);
    void drawObject(const ObjectParameters& object, double top);
    void drawParameter(const std::string& object, const ParameterRow& row, double top, double height);
    PathData curvePath(const std::vector<CurvePiece>& pieces, const ValueAxis& axis) const;
    void drawKeys(const std::string& name, const ParameterRow& row, const ValueAxis& axis, const std::string& colour);
    void drawErrors(double top);
    void drawStartAndEnd(double top, double bottom);
    std::string keyText(const std::string& name, const ParameterKey& key) const;

    // Members are built in this order, and the constructor relies on it: `scale` comes from
    // `layout` and `steps` from `scale`.
    const TimelineModel& model;
    ChartLayout layout;
    TimeScale scale;
    AxisSteps steps;
    TooltipTimes times;
    bool tooltips;
    TextWidth widths;
    SvgWriter svg;
    std::unordered_map<std::string, std::string> colours;
};

const std::string& ChartDrawing::colourOf(const std::string& object)
{
    auto found = colours.find(object);
    if (found == colours.end())
        found = colours.emplace(object, palette[colours.size() % (sizeof palette / sizeof *palette)]).first;
    return found->second;
}

std::string ChartDrawing::document()
{
    const ChartSize& size = layout.size();
    // The document is built in the writer's own text buffer and moved out at the end.
    std::string& out = svg.text();
    out += "<?xml version='1.0' encoding='UTF-8'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='";
    // Width and height are the picture's pixel size, while the viewBox is in layout units. A
    // picture that was limited is therefore scaled down as a whole.
    out += std::to_string(size.pictureWidth) + "' height='" + std::to_string(size.pictureHeight) + "' viewBox='0 0 ";
    out += numberText(size.width) + " " + numberText(size.height);
    // The default font matches the face `TextWidth` measures with, so fitted labels fit as drawn.
    out += "' font-family='DejaVu Sans' font-size='12'>\n";
    out += styleSheet;
    svg.rect("background", 0, 0, size.width, size.height, "#ffffff");
    drawTitle();
    const Bands& bands = layout.bands();
    drawAxis(bands.axis);
    drawBarLines(bands.axis, bands.contentBottom);
    if (layout.hasLoudness())
        drawLoudness(bands.loudness);
    if (!model.runs.empty())
        drawRuns(bands.runs);
    // `bands.lanes` and `bands.objects` are indexed alike with the lanes and the objects.
    for (size_t i = 0; i < layout.lanes().size(); ++i)
        drawLane(layout.lanes()[i], bands.lanes[i]);
    for (size_t i = 0; i < model.objects.size(); ++i)
        drawObject(model.objects[i], bands.objects[i]);
    if (!model.errors.empty())
        drawErrors(bands.errors);
    drawStartAndEnd(bands.axis, bands.contentBottom);
    out += "</svg>\n";
    return std::move(out);
}

std::string ChartDrawing::limitText() const
{
    const ChartSize& size = layout.size();
    const auto whole = [](double pixels) { return std::to_string(static_cast<long long>(std::ceil(pixels))); };
    // The text is empty when the picture was not scaled down in either direction.
    if (size.pictureWidth >= layout.unlimitedWidth() && size.pictureHeight >= layout.unlimitedHeight())
        return "";
    return "drawn at " + std::to_string(size.pictureWidth) + " x " + std::to_string(size.pictureHeight) +
           " pixels, scaled down from " + whole(layout.unlimitedWidth()) + " x " + whole(layout.unlimitedHeight()) +
           ": a picture is at most " + std::to_string(ChartLayout::largestSide) + " pixels a side and " +
           std::to_string(static_cast<long long>(ChartLayout::largestArea / 1e6)) + " million in all";
}

void ChartDrawing::drawTitle()
{
    const std::string title = model.title.empty() ? "Timeline" : "Timeline of " + model.title;
    // The title is fitted between 12 px margins on both sides.
    svg.label("title", 12, 23, widths.fitted(terminalSafe(title), 16, layout.size().width - 24));
}

void ChartDrawing::drawAxis(double top)
{
    svg.rect("axis", scale.plotLeft(), top, scale.plotRight() - scale.plotLeft(), ChartLayout::axisHeight);
    const double left = scale.plotLeft() - 8;
    if (steps.msPerBeat > 0)
        svg.label("small", left, top + 13, "bar", "end");
    svg.label("small", left, top + 41, "time", "end");
    const double axisLine = top + 28;
    svg.line("bar-tick", scale.plotLeft(), axisLine, scale.plotRight(), axisLine);
    if (steps.msPerBeat > 0) {
        const double msPerBar = steps.msPerBeat * steps.beatsPerBar;
        if (steps.beats) {
            PathData beats;
            // The first beat is the first whole beat at or after the drawn start.
            for (double beat = std::ceil(scale.fromMs() / steps.msPerBeat); beat * steps.msPerBeat <= scale.toMs();
                 ++beat)
                beats.vertical(scale.x(beat * steps.msPerBeat), axisLine - 6, axisLine);
            svg.path("beat", beats);
        }
        const long long step = steps.labelStep;
        // The first numbered bar is the first multiple of the step at or after the drawn start.
        // From 9000 ms, with 2000 ms bars and a step of 2: ceil(2.25) = 3, times 2 gives bar 6, at
        // 12000 ms.
        for (long long bar = static_cast<long long>(std::ceil(scale.fromMs() / msPerBar / step)) * step;
             bar * msPerBar <= scale.toMs(); bar += step)
            svg.label("small", scale.x(bar * msPerBar), top + 13, std::to_string(bar), "middle");
    }
    const bool tenths = steps.secondsStepMs < 1000;
    PathData ticks;
    for (double ms = std::ceil(scale.fromMs() / steps.secondsStepMs) * steps.secondsStepMs; ms <= scale.toMs();
         ms += steps.secondsStepMs) {
        const double x = scale.x(ms);
        ticks.vertical(x, axisLine, axisLine + 6);
        const std::string text = clockText(ms, tenths);
        // A label that would run past the picture's right edge is left out; its tick stays.
        if (x + 3 + widths.of(text, 10) <= layout.size().width)
            svg.label("small", x + 3, top + 41, text);
    }
    svg.path("second", ticks);
}

void ChartDrawing::drawBarLines(double top, double bottom)
{
    if (steps.msPerBeat <= 0)
        return;
    const double msPerBar = steps.msPerBeat * steps.beatsPerBar;
    const long long step = steps.barStep;
    for (long long bar = static_cast<long long>(std::ceil(scale.fromMs() / msPerBar / step)) * step;
         bar * msPerBar <= scale.toMs(); bar += step) {
        const double x = scale.x(bar * msPerBar);
        // Bar lines start 16 px into the axis, below the bar numbers.
        svg.line("bar", x, top + 16, x, bottom);
    }
}

void ChartDrawing::drawLoudness(double top)
{
    const LoudnessEnvelope& music = model.loudness;
    const double height = layout.loudnessHeight();
    svg.rect("band", scale.plotLeft(), top, scale.plotRight() - scale.plotLeft(), height);
    svg.label("heading", scale.plotLeft() - 8, top + height / 2 + 4, "music", "end");
    const double middle = top + height / 2;
    const double reach = height / 2 - 2;
    // The loudest level in each pixel column, as an outline mirrored about the middle.
    std::vector<double> columns;
    // There is one column a pixel wide. Each holds the loudest level whose step overlaps the
    // column's time, measured from the envelope's `originMs`.
    for (double x = scale.plotLeft(); x < scale.plotRight(); ++x) {
        const double from = (x - scale.plotLeft()) / scale.perMs() + scale.fromMs() - music.originMs;
        const double to = from + 1 / scale.perMs();
        const double first = std::max(0.0, std::floor(from / music.stepMs));
        const double last = std::min<double>(music.levels.size(), std::ceil(to / music.stepMs));
        float level = 0;
        for (double i = first; i < last; ++i)
            level = std::max(level, music.levels[static_cast<size_t>(i)]);
        // NaN levels count as 0, and the rest are clamped to 0..1.
        columns.push_back(std::clamp(std::isnan(level) ? 0.0 : static_cast<double>(level), 0.0, 1.0));
    }
    PathData outline;
    outline.moveTo(scale.plotLeft(), middle);
    // The top edge runs forward and the bottom edge back, closing one shape mirrored about the
    // middle.
    for (size_t i = 0; i < columns.size(); ++i)
        outline.lineTo(scale.plotLeft() + i, middle - columns[i] * reach);
    for (size_t i = columns.size(); i-- > 0;)
        outline.lineTo(scale.plotLeft() + i, middle + columns[i] * reach);
    outline.close();
    svg.path("loudness", outline);
}

void ChartDrawing::drawRuns(double top)
{
    svg.label("heading", scale.plotLeft() - 8, top + 13, "runs", "end");
    const auto& rows = layout.runsByRow();
    const auto runText = [&](size_t i) {
        const SubScriptRun& run = model.runs[i];
        // A run with no length reads "at" one time.
        const std::string when = run.to > run.from ? times.span(run.from, run.to) : "at " + times.at(run.from);
        return "run " + run.name + " " + when + "\n" + originText(run.origin);
    };
    for (const RowMark& mark : rowMarks(
             rows, [&](size_t run) { return layout.runExtent(model.runs[run]); }, layout.mergingWidth())) {
        const std::vector<size_t>& runs = rows[mark.row];
        const SubScriptRun& first = model.runs[runs[mark.group.first]];
        const double y = top + mark.row * ChartLayout::runRowHeight;
        std::string name = first.name;
        std::string title = runText(runs[mark.group.first]);
        if (mark.group.count > 1) {
            uint32_t from = first.from;
            uint32_t to = first.to;
            for (size_t at = mark.group.first; at < mark.group.first + mark.group.count; ++at) {
                const SubScriptRun& run = model.runs[runs[at]];
                from = std::min(from, run.from);
                to = std::max(to, run.to);
                // If any run in the group has another name, the label becomes a count.
                if (run.name != first.name)
                    name = groupedCount(mark.group.count) + " runs";
            }
            // The merged tooltip spans from the earliest start to the latest end in the group.
            title = manyText(groupedCount(mark.group.count) + " runs " + times.span(from, to), mark.group,
                             [&](size_t at) { return runText(runs[at]); });
        }
        const Extent& extent = mark.group.extent;
        svg.openGroup("run", title);
        svg.rect("", extent.from, y + 2, extent.to - extent.from, ChartLayout::runRowHeight - 4);
        // The label is fitted 6 px narrower than the box, leaving 3 px of padding on each side.
        const std::string label = widths.fitted(terminalSafe(name), 11, extent.to - extent.from - 6);
        if (!label.empty())
            svg.label("", extent.from + 3, y + 13, label);
        svg.closeGroup();
    }
}

void ChartDrawing::drawLane(const LaneRows& rows, double top)
{
    // `rows.track` indexes `model.tracks` directly.
    const TrackLane& lane = model.tracks[static_cast<size_t>(rows.track)];
    svg.rect("band", 0, top, layout.size().width, ChartLayout::laneHeaderHeight);
    svg.label("heading", 12, top + 14, "track " + std::to_string(rows.track));
    drawRouting(rows.track, lane, top);
    const double rowsTop = top + ChartLayout::laneHeaderHeight;
    const std::string on = " on track " + std::to_string(rows.track) + " ";
    const auto spanText = [&](size_t i) {
        const EnabledSpan& span = lane.spans[i];
        std::string text = span.object + on +
                           (span.open ? "from " + times.at(span.from) + " to the end" : times.span(span.from, span.to));
        text += "\n" + originText(span.enabledAt, "enabled at ");
        if (!span.open)
            text += "\n" + originText(span.disabledAt, "disabled at ");
        return text;
    };
    for (const RowMark& mark : rowMarks(
             rows.spansByRow, [&](size_t span) { return layout.spanExtent(lane.spans[span]); },
             layout.mergingWidth())) {
        const std::vector<size_t>& spans = rows.spansByRow[mark.row];
        const EnabledSpan& first = lane.spans[spans[mark.group.first]];
        const double y = rowsTop + mark.row * ChartLayout::laneRowHeight;
        std::string name = first.object;
        std::string title = spanText(spans[mark.group.first]);
        if (mark.group.count > 1) {
            // A merged title ends at the latest end in the group, or "to the end" if any span in
            // it is open.
            uint32_t to = 0;
            bool open = false;
            for (size_t at = mark.group.first; at < mark.group.first + mark.group.count; ++at) {
                const EnabledSpan& span = lane.spans[spans[at]];
                to = std::max(to, span.to);
                open = open || span.open;
                if (span.object != first.object)
                    name = groupedCount(mark.group.count) + " spans";
            }
            const std::string whose = name == first.object ? " of " + first.object : "";
            title = manyText(groupedCount(mark.group.count) + " enabled spans" + whose + on +
                                 (open ? "from " + times.at(first.from) + " to the end" : times.span(first.from, to)),
                             mark.group, [&](size_t at) { return spanText(spans[at]); });
        }
        const Extent& extent = mark.group.extent;
        svg.openGroup("span", title);
        svg.rect("", extent.from, y + 2, extent.to - extent.from, ChartLayout::laneRowHeight - 4,
                 colourOf(first.object));
        const std::string label = widths.fitted(terminalSafe(name), 11, extent.to - extent.from - 6);
        if (!label.empty())
            svg.label("inside", extent.from + 3, y + 13, label);
        svg.closeGroup();
    }
}

void ChartDrawing::drawRouting(int track, const TrackLane& lane, double top)
{
    const std::string prefix = "track " + std::to_string(track) + " to the ";
    // A default-built change at index 0 stands for the routing the track has before its first
    // change.
    std::vector<RoutingChange> changes = {RoutingChange{}};
    changes.insert(changes.end(), lane.routing.begin(), lane.routing.end());
    // Each change lasts until the next one, and the last lasts until the drawn end.
    const auto endOf = [&](size_t i) { return i + 1 < changes.size() ? changes[i + 1].time : scale.toMs(); };
    const auto changeText = [&](size_t i) {
        const RoutingChange& change = changes[i];
        const bool last = i + 1 == changes.size();
        std::string text =
            prefix + routingText(change) + " " +
            (last ? "from " + times.at(change.time) + " on" : times.span(change.time, static_cast<uint32_t>(endOf(i))));
        // The leading entry has no origin to show.
        if (i > 0)
            text += "\n" + originText(change.origin);
        return text;
    };
    std::vector<size_t> drawn;
    for (size_t i = 0; i < changes.size(); ++i) {
        const double end = endOf(i);
        // A change is kept only if it overlaps the drawn span and does not end before it starts.
        if (end >= scale.fromMs() && changes[i].time <= scale.toMs() && end >= changes[i].time)
            drawn.push_back(i);
    }
    // Changes closer than the merging width are one mark, which the last
    // of them colours; the display the track starts with is a mark of its own.
    const auto extentOf = [&](size_t at) {
        const double x = scale.clampedX(changes[drawn[at]].time);
        return Extent{x, x};
    };
    // `changed` is 1 when the starting routing is drawn. It is then grouped alone, and the other
    // groups, counted from 0, are shifted by one back into `drawn`'s numbering.
    const size_t changed = !drawn.empty() && drawn.front() == 0 ? 1 : 0;
    std::vector<MarkGroup> groups;
    if (changed > 0)
        groups.push_back(MarkGroup{0, 1, extentOf(0)});
    for (MarkGroup group : markGroups(
             drawn.size() - changed, [&](size_t at) { return extentOf(changed + at); }, layout.mergingWidth())) {
        group.first += changed;
        groups.push_back(group);
    }
    for (const MarkGroup& group : groups) {
        const size_t first = drawn[group.first];
        // Each mark reaches from its first change to the end of its last, and takes the last
        // change's kind, fill and label.
        const size_t i = drawn[group.first + group.count - 1];
        const RoutingChange& change = changes[i];
        const double from = scale.clampedX(changes[first].time);
        const double to = scale.clampedX(endOf(i));
        const std::string title =
            group.count == 1 ? changeText(i)
                             : manyText(groupedCount(group.count) + " routing changes of track " +
                                            std::to_string(track) + " " + times.span(changes[first].time, change.time) +
                                            ", the last to the " + routingText(change),
                                        group, [&](size_t at) { return changeText(drawn[at]); });
        svg.openGroup("routing", title);
        // The mark is at least 1 px wide, so a change lasting no time still shows. Width 0 and
        // buffer routings get different fills.
        svg.rect("", from, top + 4, std::max(1.0, to - from), 12, change.width == 0 ? "#dcdcdc" : "#f3c48d");
        const std::string text = widths.fitted(routingText(change), 10, to - from - 6);
        if (!text.empty())
            svg.label("small", from + 3, top + 14, text);
        svg.closeGroup();
        // A divider is drawn at a visible change, but never at the starting routing.
        if (first > 0 && scale.visible(changes[first].time))
            svg.line("routing-change", from, top + 2, from, top + 18);
    }
}

void ChartDrawing::drawObject(const ObjectParameters& object, double top)
{
    const std::string& colour = colourOf(object.object);
    svg.rect("band", 0, top, layout.size().width, ChartLayout::objectHeaderHeight);
    svg.rect("", 12, top + 6, 10, 10, colour);
    // The name is fitted between the colour swatch and the plot.
    svg.label("heading", 28, top + 15, widths.fitted(terminalSafe(object.object), 12, scale.plotLeft() - 36));
    const double height = layout.parameterHeight();
    double y = top + ChartLayout::objectHeaderHeight;
    for (const ParameterRow& row : object.parameters) {
        drawParameter(object.object, row, y, height);
        y += height;
    }
}

void ChartDrawing::drawParameter(const std::string& object, const ParameterRow& row, double top, double height)
{
    const std::string& colour = colourOf(object);
    const std::vector<CurvePiece> pieces = visiblePieces(row, scale);
    const ValueAxis axis(pieces, top, height);
    const double labelRight = scale.plotLeft() - 6;
    double valueWidth = 0;
    // Rows squeezed below two lines of small text have no room for the values.
    if (axis.any() && height >= 26) {
        const std::string high = valueText(static_cast<float>(axis.high()));
        const std::string low = valueText(static_cast<float>(axis.low()));
        if (axis.flat()) {
            svg.label("small", labelRight, axis.y(axis.high()) + 4, high, "end");
        } else {
            svg.label("small", labelRight, axis.topY() + 4, high, "end");
            svg.label("small", labelRight, axis.bottomY() + 2, low, "end");
        }
        valueWidth = std::max(widths.of(high, 10), widths.of(low, 10));
    }
    svg.line("row-line", 0, top + height, scale.plotLeft(), top + height);
    svg.label("", 24, top + height / 2 + 4,
              widths.fitted(terminalSafe(row.name), 12, std::max(0.0, labelRight - valueWidth - 8 - 24)));
    svg.path("curve", curvePath(pieces, axis), colour);
    drawKeys(object + "." + row.name, row, axis, colour);
}

// Pieces narrower than the merging width are gathered by the column of
// that width they begin in, and drawn as one stroke over the values they
// take there: a path as long as the row is wide, however many keys.
PathData ChartDrawing::curvePath(const std::vector<CurvePiece>& pieces, const ValueAxis& axis) const
{
    PathData curve;
    const auto reach = [&](double x, double y) {
        if (curve.empty())
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    };
    // `number` is the column's index in merging widths from the plot's left edge. `from` and `to`
    // are x, `first` and `last` the end values, and `low` and `high` the range.
    struct Column {
        double number;
        double from;
        double to;
        double first;
        double last;
        double low;
        double high;
    };
    std::optional<Column> gathered;
    const auto drawGathered = [&] {
        if (!gathered)
            return;
        // A gathered column is a line to its first value, a vertical stroke at its middle from
        // high to low, then a line to its last value.
        reach(gathered->from, axis.y(gathered->first));
        const double middle = (gathered->from + gathered->to) / 2;
        curve.lineTo(middle, axis.y(gathered->high));
        curve.lineTo(middle, axis.y(gathered->low));
        curve.lineTo(gathered->to, axis.y(gathered->last));
        gathered.reset();
    };
    const double width = layout.mergingWidth();
    for (const CurvePiece& piece : pieces) {
        const double x0 = scale.x(piece.from);
        const double x1 = scale.x(piece.to);
        if (x1 - x0 < width) {
            const ValueSpan span = cubicSpan(piece.cubic);
            // With a merging width of 4, a piece starting 10 px into the plot lies in column 2.
            const double number = std::floor((x0 - scale.plotLeft()) / width);
            // A narrow piece in the same column widens the gathered column instead of being drawn.
            if (gathered && gathered->number == number) {
                gathered->to = x1;
                gathered->last = piece.cubic.b;
                gathered->low = std::fmin(gathered->low, span.low);
                gathered->high = std::fmax(gathered->high, span.high);
                continue;
            }
            drawGathered();
            gathered = Column{number, x0, x1, piece.cubic.a, piece.cubic.b, span.low, span.high};
            continue;
        }
        drawGathered();
        // Pieces follow one another in time, so each joins the path where the last one ended.
        reach(x0, axis.y(piece.cubic.a));
        // x runs evenly with u, so the cubic's control points lie at thirds.
        if (piece.curved)
            curve.curveTo(x0 + (x1 - x0) / 3, axis.y(piece.cubic.c1), x0 + 2 * (x1 - x0) / 3, axis.y(piece.cubic.c2),
                          x1, axis.y(piece.cubic.b));
        else
            curve.lineTo(x1, axis.y(piece.cubic.b));
    }
    // A column may still be gathered after the last piece.
    drawGathered();
    return curve;
}

void ChartDrawing::drawKeys(const std::string& name, const ParameterRow& row, const ValueAxis& axis,
                            const std::string& colour)
{
    // Without tooltips the dots of a row are a few filled paths, far cheaper
    // to render than an element a dot: a ramp's end is a ring around white.
    PathData filled;
    PathData rings;
    PathData insides;
    PathData merged;
    const auto dot = [&](const ParameterKey& key) {
        if (tooltips)
            svg.circle("key", scale.x(key.time), axis.y(key.value), 3.5, colour, true, keyText(name, key));
        else
            filled.dot(scale.x(key.time), axis.y(key.value), 3.5);
    };
    // Without tooltips, the ring is two circles in the even-odd `rings` path, leaving a band
    // between radius 1.8 and 3, with a white disc of 1.8 in `insides`.
    const auto ring = [&](const ParameterKey& key) {
        const double x = scale.x(key.endTime);
        const double y = axis.y(key.endValue);
        if (tooltips) {
            svg.circle("key", x, y, 2.4, colour, false, keyText(name, key));
            return;
        }
        rings.dot(x, y, 3);
        rings.dot(x, y, 1.8);
        insides.dot(x, y, 1.8);
    };
    // Keys whose start is drawn, merged where they are closer than the
    // merging width; a ramp from before the span drawn has only its end.
    std::vector<size_t> starts;
    // A key starting before the drawn span shows only its ramp end, if that end is visible.
    for (size_t i = 0; i < row.keys.size(); ++i) {
        const ParameterKey& key = row.keys[i];
        if (scale.visible(key.time))
            starts.push_back(i);
        else if (key.ramp && scale.visible(key.endTime))
            ring(key);
    }
    const double width = layout.mergingWidth();
    const auto extentOf = [&](size_t at) {
        const double x = scale.x(row.keys[starts[at]].time);
        return Extent{x, x};
    };
    for (const MarkGroup& group : markGroups(starts.size(), extentOf, width)) {
        const ParameterKey& first = row.keys[starts[group.first]];
        const ParameterKey& last = row.keys[starts[group.first + group.count - 1]];
        // A key alone gets a dot, plus a ring when its ramp ends inside the drawn span.
        if (group.count == 1) {
            dot(first);
            if (first.ramp && scale.visible(first.endTime))
                ring(first);
            continue;
        }
        // One mark over the values of the group's keys, and of the ends of
        // its ramps that end inside it; a ramp that ends further on keeps
        // its own ring.
        double low = HUGE_VAL;
        double high = -HUGE_VAL;
        const auto cover = [&](double y) {
            low = std::fmin(low, y);
            high = std::fmax(high, y);
        };
        for (size_t at = group.first; at < group.first + group.count; ++at) {
            const ParameterKey& key = row.keys[starts[at]];
            cover(axis.y(key.value));
            if (!key.ramp || !scale.visible(key.endTime))
                continue;
            // A ramp end within one merging width past the group is covered by the mark; further
            // on, it keeps its own ring.
            if (scale.x(key.endTime) < group.extent.to + width)
                cover(axis.y(key.endValue));
            else
                ring(key);
        }
        PathData mark;
        // With tooltips, each merged mark is its own element with a title; without them, all go
        // into the row's one `merged` path.
        PathData& into = tooltips ? mark : merged;
        // The mark is a rectangle over the group's x extent and the y range covered. The thick
        // round stroke of the `merged` style keeps a zero-width one visible.
        into.moveTo(group.extent.from, low);
        into.lineTo(group.extent.to, low);
        into.lineTo(group.extent.to, high);
        into.lineTo(group.extent.from, high);
        into.close();
        if (!tooltips)
            continue;
        svg.openGroup("keys",
                      manyText(name + ": " + groupedCount(group.count) + " keys " + times.span(first.time, last.time),
                               group, [&](size_t at) { return keyText(name, row.keys[starts[at]]); }));
        svg.path("merged", mark, colour, colour);
        svg.closeGroup();
    }
    svg.path("keys", filled, "", colour);
    // The white insides are written before the rings, so they show through the rings' hollow
    // middles.
    svg.path("keys", insides, "", "white");
    svg.path("rings", rings, "", colour);
    svg.path("merged", merged, colour, colour);
}

std::string ChartDrawing::keyText(const std::string& name, const ParameterKey& key) const
{
    if (!key.ramp)
        return name + " = " + valueText(key.value) + " at " + times.at(key.time) + "\n" + originText(key.origin);
    return name + " = " + valueText(key.value) + " to " + valueText(key.endValue) + " " +
           times.span(key.time, key.endTime) + curveText(key.curve) + "\n" + originText(key.origin);
}

void ChartDrawing::drawErrors(double top)
{
    const size_t count = model.errors.size();
    svg.label("heading error", 12, top + 14,
              countText(count, "error", "errors") + ": the show is drawn as far as it was read");
    double y = top + ChartLayout::errorRowHeight;
    const double width = layout.size().width - 24;
    for (size_t i = 0; i < layout.errorsListed(); ++i) {
        const Diagnostic& error = model.errors[i];
        // An error without a file shows only its message.
        std::string line =
            error.file.empty() ? error.message : error.file + ":" + std::to_string(error.line) + ": " + error.message;
        if (!error.lineText.empty())
            line += "   \xE2\x80\x94   " + error.lineText;
        // `y` advances before each line, so the first error sits one row below the heading.
        y += ChartLayout::errorRowHeight;
        svg.label("error", 12, y, widths.fitted(terminalSafe(line), 12, width));
    }
    if (layout.errorsListed() < count)
        svg.label("error", 12, y + ChartLayout::errorRowHeight,
                  "\xE2\x80\xA6 and " + std::to_string(count - layout.errorsListed()) + " more");
}

void ChartDrawing::drawStartAndEnd(double top, double bottom)
{
    if (scale.visible(model.startMs)) {
        const double x = scale.x(model.startMs);
        svg.line("start", x, top, x, bottom);
        svg.label("start-label", x + 3, top - 3, "start");
    }
    // An `endMs` of 0 draws no end line.
    if (model.endMs > 0 && scale.visible(model.endMs)) {
        const double x = scale.x(model.endMs);
        svg.line("end", x, top, x, bottom);
        svg.label("end-label", x - 3, top - 3, "end", "end");
    }
}

}  // namespace

std::string chartSvg(const TimelineModel& model, const ChartOptions& options, bool tooltips, std::string* limited)
{
    ChartDrawing drawing(model, options, tooltips);
    // `limited` may be null; when given, it gets the note on scaling, or an empty text.
    if (limited)
        *limited = drawing.limitText();
    return drawing.document();
}

std::string timelineSvg(const TimelineModel& model, const ChartOptions& options)
{
    // This always draws with tooltips and skips the note on scaling.
    return chartSvg(model, options, true);
}
