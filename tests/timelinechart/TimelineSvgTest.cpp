/*
 * Checks the SVG that timelineSvg draws by querying it with XPath. Positions of bars, spans, keys
 * and runs are compared with a time scale taken from the drawn bar lines, so margins do not
 * matter. Other tests cover tooltip texts, marks that appear only when the model has their data,
 * escaping of hostile names, limits on the picture's size, and the merging of crowded keys and
 * items into marks that count them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>

#include "ChartFixtures.h"
#include "SvgDocument.h"
#include "timelinechart/TimelineChart.h"

namespace {

// The x of a time, from the bar lines of smallShow: bar 0 at 0 ms, bar 4 at 8000 ms.
class BarScale {
public:
    // Maps milliseconds to x linearly between the first and last bar lines, which are 8000 ms
    // apart in smallShow. With bars at 100 and 900, perMs is 0.1 and x(2000) is 300. The bars must
    // be sorted and not empty.
    explicit BarScale(const std::vector<double>& bars) : zero(bars.front()), perMs((bars.back() - bars.front()) / 8000)
    {
    }
    double x(double ms) const { return zero + ms * perMs; }

private:
    double zero;
    double perMs;
};

}  // namespace

TEST(TimelineSvg, BarsSpansKeysAndRunsStandWhereTheScriptPutsThem)
{
    ChartOptions options;
    options.width = 1000;
    const SvgDocument svg(timelineSvg(smallShow(), options));
    ASSERT_TRUE(svg.parsed());
    EXPECT_EQ(SvgDocument::attribute(svg.find("/s:svg")[0], "width"), "1000");

    // 120 beats per minute, 4 to a bar: bars 0 to 4 over 8000 ms, evenly.
    const std::vector<double> bars = SvgDocument::sortedNumbers(svg.find("//s:line[@class='bar']"), "x1");
    // With four bars of 2000 ms there are five bar lines, 0 to 4, each gap equal within 0.02.
    // Together they span more than 600 of the 1000 pixels.
    ASSERT_EQ(bars.size(), 5u);
    for (size_t i = 1; i < bars.size(); ++i)
        EXPECT_NEAR(bars[i] - bars[i - 1], (bars[4] - bars[0]) / 4, 0.02);
    EXPECT_GT(bars[4] - bars[0], 600);
    // The start mark must sit on bar 0, and the end mark, from endMs 8000, on bar 4.
    EXPECT_NEAR(SvgDocument::number(svg.find("//s:line[@class='start']")[0], "x1"), bars[0], 0.01);
    EXPECT_NEAR(SvgDocument::number(svg.find("//s:line[@class='end']")[0], "x1"), bars[4], 0.01);
    const BarScale scale(bars);

    const std::vector<xmlNodePtr> span = svg.find("//s:g[@class='span']");
    ASSERT_EQ(span.size(), 1u);
    const xmlNodePtr spanBox = svg.find("//s:g[@class='span']/s:rect")[0];
    EXPECT_NEAR(SvgDocument::number(spanBox, "x"), scale.x(2000), 0.02);
    EXPECT_NEAR(SvgDocument::number(spanBox, "width"), scale.x(6000) - scale.x(2000), 0.02);
    // Times are written as minutes, seconds and milliseconds. Both switching lines are given.
    EXPECT_EQ(
        SvgDocument::content(svg.find("//s:g[@class='span']/s:title")[0]),
        "logo on track 0 from 0:02.000 to 0:06.000\nenabled at data/script.txt:20\ndisabled at data/script.txt:30");

    // The ramp's two ends: 0 at 2000 (low in its row), 1 at 4000 (high).
    const std::vector<xmlNodePtr> ramp =
        svg.find("//s:circle[@class='key'][starts-with(s:title, 'logo.alpha = 0 to 1')]");
    ASSERT_EQ(ramp.size(), 2u);
    EXPECT_NEAR(SvgDocument::number(ramp[0], "cx"), scale.x(2000), 0.02);
    EXPECT_NEAR(SvgDocument::number(ramp[1], "cx"), scale.x(4000), 0.02);
    // SVG's y axis points down, so the value 0 must sit lower, with a larger cy, at least 10 units
    // below the value 1.
    EXPECT_GT(SvgDocument::number(ramp[0], "cy"), SvgDocument::number(ramp[1], "cy") + 10);
    EXPECT_EQ(SvgDocument::content(ramp[0]),
              "logo.alpha = 0 to 1 from 0:02.000 to 0:04.000\ndata/script.txt:12\nrun at data/script.txt:25");
    const std::vector<xmlNodePtr> held =
        svg.find("//s:circle[@class='key'][starts-with(s:title, 'logo.alpha = 0.5 at')]");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NEAR(SvgDocument::number(held[0], "cx"), scale.x(6000), 0.02);

    const xmlNodePtr run = svg.find("//s:g[@class='run']/s:rect")[0];
    EXPECT_NEAR(SvgDocument::number(run, "x"), scale.x(2000), 0.02);
    EXPECT_NEAR(SvgDocument::number(run, "width"), scale.x(4000) - scale.x(2000), 0.02);
    EXPECT_EQ(SvgDocument::content(svg.find("//s:g[@class='run']/s:text")[0]), "fade");

    // The literal is split so the hex escape ends before "128". Otherwise its digits would be read
    // as part of the escape.
    EXPECT_EQ(svg.find("//s:g[@class='routing'][s:title = 'track 1 to the buffer 256\xC3\x97"
                       "128 from 0:04.000 on\ndata/script.txt:22']")
                  .size(),
              1u);
}

TEST(TimelineSvg, TooltipsWriteTimesAsTheCallerAsks)
{
    ChartOptions options;
    // The caller's formatter turns ms into "#bar.beat" with 2000 ms bars and 500 ms beats. 6000
    // becomes "#3.0", as the query below expects.
    options.timeText = [](uint32_t ms) {
        return "#" + std::to_string(ms / 2000) + "." + std::to_string(ms % 2000 / 500);
    };
    const SvgDocument svg(timelineSvg(smallShow(), options));
    EXPECT_EQ(svg.find("//s:circle[s:title='logo.alpha = 0.5 at #3.0\ndata/script.txt:31']").size(), 1u);
}

TEST(TimelineSvg, DrawsWhatTheShowHasAndOnlyThat)
{
    struct Case {
        const char* name;
        std::function<void(TimelineModel&)> change;
        const char* path;
        size_t count;
    };
    const Case cases[] = {
        {"no music, no loudness", [](TimelineModel&) {}, "//s:path[@class='loudness']", 0},
        {"music, its loudness",
         [](TimelineModel& show) {
             // Loudness values given with the show must produce exactly one loudness path.
             show.loudness = {0, 10, std::vector<float>(800, 0.5f)};
         },
         "//s:path[@class='loudness']", 1},
        {"a tempo of 0 draws no bars", [](TimelineModel& show) { show.tempo.beatsPerMinute = 0; },
         "//s:line[@class='bar']", 0},
        {"a show without an end has no end mark", [](TimelineModel& show) { show.endMs = 0; }, "//s:line[@class='end']",
         0},
        {"a narrowed span leaves out the runs before it", [](TimelineModel& show) { show.drawFromMs = 5000; },
         "//s:g[@class='run']", 0},
        {"errors are listed under a heading",
         [](TimelineModel& show) {
             show.errors.push_back(
                 {Level::Error, "Undeclared object: lgo", "data/script.txt", 7, "#1.0 enable lgo", {}});
             show.errors.push_back({Level::Error, "Script error", "data/script.txt", 7, "#1.0 enable lgo", {}});
         },
         "//s:text[contains(@class, 'error')]", 3},
    };
    for (const Case& c : cases) {
        TimelineModel show = smallShow();
        c.change(show);
        const SvgDocument svg(timelineSvg(show));
        ASSERT_TRUE(svg.parsed()) << c.name;
        EXPECT_EQ(svg.find(c.path).size(), c.count) << c.name;
    }

    TimelineModel broken = smallShow();
    broken.errors.push_back({Level::Error, "Undeclared object: lgo", "data/script.txt", 7, "#1.0 enable lgo", {}});
    const SvgDocument svg(timelineSvg(broken));
    // With one error, the heading uses the singular.
    EXPECT_EQ(svg.find("//s:text[. = '1 error: the show is drawn as far as it was read']").size(), 1u);
    EXPECT_EQ(svg.find("//s:text[starts-with(., 'data/script.txt:7: Undeclared object: lgo')]").size(), 1u);
}

TEST(TimelineSvg, HostileNamesStayText)
{
    // Mixes markup characters, quotes, a control byte and bytes XML cannot hold raw. The same text
    // goes into every name the chart prints.
    const std::string hostile = "<b>&\"'\x01\xff\xEF\xBF\xBF</svg>";
    TimelineModel show = smallShow();
    show.title = hostile;
    show.tracks[0].spans[0].object = hostile;
    show.objects[0].object = hostile;
    show.objects[0].parameters[0].name = hostile;
    show.runs[0].name = hostile;
    show.errors.push_back({Level::Error, hostile, "data/script.txt", 3, hostile, {}});
    const SvgDocument svg(timelineSvg(show));
    ASSERT_TRUE(svg.parsed());
    // Markup characters must come back as text, while the other bytes come back as backslash-x
    // escapes in lowercase hex.
    const std::string shown = "<b>&\"'\\x01\\xff\\xef\\xbf\\xbf</svg>";
    EXPECT_EQ(SvgDocument::content(svg.find("//s:g[@class='span']/s:title")[0]).substr(0, shown.size()), shown);
    EXPECT_EQ(svg.find("//s:g[@class='run'][starts-with(s:title, 'run " + std::string("<b>") + "')]").size(), 1u);
    // Exactly one span group directly under the root shows that no name closed an element early.
    EXPECT_EQ(svg.find("/s:svg/s:g[@class='span']").size(), 1u) << "a name closed no element";
}

TEST(TimelineSvg, SizeFollowsTheShowUnlessGiven)
{
    // Returns the root element's width and height attributes as numbers.
    const auto size = [](const TimelineModel& show, const ChartOptions& options) {
        const SvgDocument svg(timelineSvg(show, options));
        const xmlNodePtr root = svg.find("/s:svg")[0];
        return std::pair{SvgDocument::number(root, "width"), SvgDocument::number(root, "height")};
    };
    TimelineModel longer = smallShow();
    longer.endMs = 120000;
    // A 120-second show must be more than 1000 pixels wider than the 8-second one.
    EXPECT_GT(size(longer, {}).first, size(smallShow(), {}).first + 1000);

    ChartOptions given;
    given.width = 900;
    given.height = 700;
    // Sizes given in the options are used exactly.
    EXPECT_EQ(size(smallShow(), given), std::pair(900.0, 700.0));

    // Thousands of parameters: the picture shrinks to the largest one drawn.
    TimelineModel crowded = smallShow();
    // Fills the show with 3000 copies of the alpha row.
    crowded.objects[0].parameters.assign(3000, crowded.objects[0].parameters[0]);
    const auto [width, height] = size(crowded, {});
    // The height stays at most 16384, and the area at most 64 million pixels.
    EXPECT_LE(height, 16384);
    EXPECT_LE(width * height, 64e6);
}

namespace {

// How many items a mark stands for: its tooltip's count ("1,204 keys
// from ...", "logo.zoom: 1,204 keys ...") or else 1.
size_t itemsOf(const std::string& title)
{
    // Reads an optional "name: " prefix, then digits with commas before a kind of item.
    // "logo.zoom: 1,204 keys from ..." gives 1204. A title without such a count counts as 1.
    std::smatch count;
    if (!std::regex_search(title, count,
                           std::regex(R"(^(?:[^\n]*: )?([\d,]+) (?:keys|runs|enabled spans|routing changes)\b)")))
        return 1;
    std::string digits = count[1];
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return std::stoul(digits);
}

size_t itemsOf(const SvgDocument& svg, const std::string& path)
{
    size_t items = 0;
    // Adds up the items of every title that the path finds.
    for (xmlNodePtr title : svg.find(path))
        items += itemsOf(SvgDocument::content(title));
    return items;
}

}  // namespace

// 1 ms is 0.09 pixel in a picture 1000 pixels wide: keys a millisecond apart
// cannot be told apart, and become one mark that counts them.
TEST(TimelineSvg, KeysCloserThanAPixelAreOneMarkThatCountsThem)
{
    TimelineModel show = smallShow();
    ParameterRow zoom{"zoom", 100.0f, {}};
    // One key per ms from 3000 to 4203 makes 1204 keys. At 3000 the value is 3000 % 7 = 4 and the
    // line is 40 + 3000 % 3 = 40, as the merged title expects.
    for (uint32_t ms = 3000; ms < 4204; ++ms)
        zoom.keys.push_back(heldKey(ms, static_cast<float>(ms % 7), scriptLine(40 + static_cast<int>(ms % 3), {26})));
    zoom.keys.push_back(heldKey(7000, 2.0f, scriptLine(50)));
    show.objects[0].parameters.push_back(zoom);
    ChartOptions options;
    options.width = 1000;
    const SvgDocument svg(timelineSvg(show, options));
    ASSERT_TRUE(svg.parsed());

    const std::vector<xmlNodePtr> merged = svg.find("//s:g[@class='keys']/s:title");
    ASSERT_EQ(merged.size(), 1u);
    // The merged title lists the first three keys and then the rest as a count: 1204 - 3 = 1201.
    EXPECT_EQ(SvgDocument::content(merged[0]),
              "logo.zoom: 1,204 keys from 0:03.000 to 0:04.203\n"
              "logo.zoom = 4 at 0:03.000\ndata/script.txt:40\nrun at data/script.txt:26\n"
              "logo.zoom = 5 at 0:03.001\ndata/script.txt:41\nrun at data/script.txt:26\n"
              "logo.zoom = 6 at 0:03.002\ndata/script.txt:42\nrun at data/script.txt:26\n"
              "\xE2\x80\xA6 and 1,201 more");
    EXPECT_EQ(svg.find("//s:circle[starts-with(s:title, 'logo.zoom')]").size(), 1u) << "the key at 7000 stands alone";
    // The curve is a stroke per pixel column there, not a step per key.
    const std::string curve = SvgDocument::attribute(svg.find("//s:path[@class='curve']")[1], "d");
    EXPECT_LT(std::count(curve.begin(), curve.end(), 'L'), 500);
}

// However many there are, the picture holds a bounded number of marks, and
// each key, span, run and routing change is counted in exactly one of them.
TEST(TimelineSvg, EveryItemIsCountedOnceInBoundedlyManyMarks)
{
    // Clears the show so that only the items added below are counted.
    TimelineModel show = smallShow();
    show.endMs = 600000;
    show.objects.clear();
    show.runs.clear();
    show.tracks[0].spans.clear();
    size_t keys = 0;
    for (int object = 0; object < 60; ++object) {
        ParameterRow row{"alpha", 0.0f, {}};
        // 1,000 keys 1.5 pixels apart: nothing a pixel apart, too many to draw each.
        for (uint32_t ms = 0; ms < 600000; ms += 600) {
            row.keys.push_back(rampKey(ms, 0.0f, ms + 300, 1.0f, scriptLine(9)));
            ++keys;
        }
        show.objects.push_back({"o" + std::to_string(object), {row}});
    }
    show.tracks[1].routing.clear();
    // Adds 10000 runs, spans and routing changes, 2 ms apart. The buffer width alternates between
    // 0 and 256 every 2 ms, so every routing entry is a real change.
    for (uint32_t ms = 0; ms < 20000; ms += 2) {
        show.runs.push_back({"blink", ms, ms + 1, scriptLine(7)});
        show.tracks[0].spans.push_back({"logo", ms, ms + 1, false, scriptLine(8), scriptLine(8)});
        show.tracks[1].routing.push_back({ms + 1, ms % 4 == 0 ? 0 : 256, 256, scriptLine(10)});
    }
    const SvgDocument svg(timelineSvg(show));
    ASSERT_TRUE(svg.parsed());

    const size_t marks = svg.find("//s:circle[@class='key']").size() + svg.find("//s:g[@class='keys']").size() +
                         svg.find("//s:g[@class='run']").size() + svg.find("//s:g[@class='span']").size() +
                         svg.find("//s:g[@class='routing']").size();
    // Some 90000 items must fit in at most 25000 marks.
    EXPECT_LE(marks, 25000u);
    size_t keysShown = itemsOf(svg, "//s:g[@class='keys']/s:title");
    // White-filled key dots are left out of the count. Each key must then be counted once, through
    // its coloured dot or through its group.
    for (xmlNodePtr dot : svg.find("//s:circle[@class='key'][@fill!='white']/s:title"))
        keysShown += itemsOf(SvgDocument::content(dot));
    EXPECT_EQ(keysShown, keys);
    EXPECT_EQ(itemsOf(svg, "//s:g[@class='run']/s:title"), show.runs.size());
    EXPECT_EQ(itemsOf(svg, "//s:g[@class='span']/s:title"), show.tracks[0].spans.size());
    // The trailing space in 'track 1 ' keeps titles of other tracks, such as 'track 10', out of
    // the count.
    EXPECT_EQ(itemsOf(svg, "//s:g[@class='routing']/s:title[contains(., 'track 1 ')]"),
              show.tracks[1].routing.size() + 1)
        << "the changes, and the display the track starts with";
}
