// vorn --timeline through the real binary, as on a machine without a
// display: where the picture puts the script's bars, spans, ramps and keys,
// what its tooltips say, the other formats, errors, refusals and interrupts.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "SvgDocument.h"
#include "support/CheckRun.h"
#include "support/ExampleShowFiles.h"
#include "support/ExpandedShow.h"
#include "support/PlayerProcess.h"
#include "support/ResourceLimit.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// At 120 bpm a bar is 2 s. The picture's default width puts the plot from
// x 240 to 1040 for the show's 8 s: 1 ms is 0.1 pixel.
const std::string tinyShow =
    "Header\n"                              // 1
    "  title = \"Tiny\"\n"                  // 2
    "  bpm = 120\n"                         // 3
    "  tracks = 2\n"                        // 4
    "End\n"                                 // 5
    "Resources\n"                           // 6
    "  logo = image data/logo.png\n"        // 7
    "End\n"                                 // 8
    "Objects\n"                             // 9
    "  logo = layer logo\n"                 // 10
    "End\n"                                 // 11
    "Script\n"                              // 12
    "  #1.0 enable logo\n"                  // 13
    "  #3.0 disable logo\n"                 // 14
    "  #1.0 logo.alpha = 0 to 1 in #0.2\n"  // 15
    "  #2.0 run (fade logo.alpha)\n"        // 16
    "  #0.0 track 1 to buffer 256\n"        // 17
    "  #4.0 end\n"                          // 18
    "End\n"                                 // 19
    "Sub:fade\n"                            // 20
    "  #0.2 %0 = 0.5\n"                     // 21
    "End\n";                                // 22

double xAt(double ms)
{
    return 240 + ms / 10;
}

void writeShow(const TempDir& dir, const std::string& script)
{
    for (const auto& [path, contents] : exampleShowFiles())
        dir.write(path, contents);
    dir.write("data/script.txt", script);
}

PlayerRun drawTimeline(const TempDir& dir, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"--timeline"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runWithoutDisplay(dir.path(), command);
}

TEST(TimelineMode, SvgPlacesTheScriptsBarsSpansRampsAndKeysWithTheirLines)
{
    TempDir dir;
    writeShow(dir, tinyShow);
    const PlayerRun run = drawTimeline(dir, {"tiny.svg"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "") << "no banner: nothing plays";
    EXPECT_EQ(run.err, "");
    const SvgDocument svg(readWholeFile(dir.path() + "/tiny.svg"));
    ASSERT_TRUE(svg.parsed());

    const std::vector<double> bars = SvgDocument::sortedNumbers(svg.find("//s:line[@class='bar']"), "x1");
    ASSERT_EQ(bars.size(), 5u);
    for (int bar = 0; bar < 5; ++bar)
        EXPECT_NEAR(bars[static_cast<size_t>(bar)], xAt(bar * 2000), 0.01) << "bar " << bar;
    EXPECT_NEAR(SvgDocument::number(svg.find("//s:line[@class='end']")[0], "x1"), xAt(8000), 0.01);

    const std::vector<xmlNodePtr> span = svg.find("//s:g[@class='span']/s:rect");
    ASSERT_EQ(span.size(), 1u);
    EXPECT_NEAR(SvgDocument::number(span[0], "x"), xAt(2000), 0.01);
    EXPECT_NEAR(SvgDocument::number(span[0], "width"), 400, 0.01);
    EXPECT_EQ(SvgDocument::content(svg.find("//s:g[@class='span']/s:title")[0]),
              "logo on track 0 from #1.0 (2 s) to #3.0 (6 s)\nenabled at data/script.txt:13\n"
              "disabled at data/script.txt:14");

    // The ramp's two dots: 0 at the bottom of the row at 2 s, 1 at its top at 3 s.
    const std::vector<xmlNodePtr> ramp = svg.find("//s:circle[starts-with(s:title, 'logo.alpha = 0 to 1')]");
    ASSERT_EQ(ramp.size(), 2u);
    const xmlNodePtr start =
        SvgDocument::number(ramp[0], "cx") < SvgDocument::number(ramp[1], "cx") ? ramp[0] : ramp[1];
    const xmlNodePtr end = start == ramp[0] ? ramp[1] : ramp[0];
    EXPECT_NEAR(SvgDocument::number(start, "cx"), xAt(2000), 0.01);
    EXPECT_NEAR(SvgDocument::number(end, "cx"), xAt(3000), 0.01);
    EXPECT_GT(SvgDocument::number(start, "cy"), SvgDocument::number(end, "cy"));
    EXPECT_EQ(SvgDocument::content(svg.find("//s:circle/s:title[starts-with(., 'logo.alpha = 0 to 1')]")[0]),
              "logo.alpha = 0 to 1 from #1.0 (2 s) to #1.2 (3 s)\ndata/script.txt:15");

    // A key made by a sub-script names its line and the run line.
    const std::vector<xmlNodePtr> key = svg.find(
        "//s:circle[s:title = 'logo.alpha = 0.5 at #2.2 (5 s)\ndata/script.txt:21\n"
        "run at data/script.txt:16']");
    ASSERT_EQ(key.size(), 1u);
    EXPECT_NEAR(SvgDocument::number(key[0], "cx"), xAt(5000), 0.01);
    EXPECT_EQ(SvgDocument::content(svg.find("//s:g[@class='run']/s:text")[0]), "fade");
    EXPECT_EQ(svg.find("//s:g[@class='routing']/s:title[. = 'track 1 to the buffer 256\xC3\x97"
                       "256 from #0.0 (0 s) on\ndata/script.txt:17']")
                  .size(),
              1u);
    EXPECT_EQ(svg.find("//s:text[. = 'Timeline of Tiny']").size(), 1u);
}

const std::string emptyBlocks = "Resources\nEnd\nObjects\nEnd\n";

// The top edge of the loudness outline at x: the middle when silent.
double loudnessTop(const std::string& outline, double x)
{
    static const std::regex point("[ML]([-0-9.]+) ([-0-9.]+)");
    double top = HUGE_VAL;
    for (auto step = std::sregex_iterator(outline.begin(), outline.end(), point); step != std::sregex_iterator();
         ++step)
        if (std::abs(std::stod((*step)[1]) - x) < 0.5)
            top = std::min(top, std::stod((*step)[2]));
    return top;
}

TEST(TimelineMode, LoudnessFollowsTheMusicFromTheShowsStart)
{
    // The music: 1.5 s of a quiet tone, then 1.5 s of a tone 12 dB louder.
    TempDir dir;
    writeShow(dir, "Header\n  music = data/music.ogg\nEnd\n" + emptyBlocks + "Script\n  @1 start\n  @3 end\nEnd\n");
    const PlayerRun run = drawTimeline(dir, {"music.svg", "--size", "1240x400"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const SvgDocument svg(readWholeFile(dir.path() + "/music.svg"));
    const std::vector<xmlNodePtr> outline = svg.find("//s:path[@class='loudness']");
    ASSERT_EQ(outline.size(), 1u);
    const std::string d = SvgDocument::attribute(outline[0], "d");
    // The plot runs from x 240 to 1216 over 3 s.
    const auto x = [](double ms) { return 240 + ms * (1216 - 240) / 3000.0; };
    const double silent = loudnessTop(d, x(500));
    const double quiet = loudnessTop(d, x(1250));
    const double loud = loudnessTop(d, x(2250));
    EXPECT_GT(silent, quiet + 5) << "nothing plays before the start";
    EXPECT_GT(quiet, loud + 5);

    writeShow(dir, "Header\nEnd\n" + emptyBlocks + "Script\n  @3 end\nEnd\n");
    ASSERT_EQ(drawTimeline(dir, {"silent.svg"}).exitStatus, 0);
    EXPECT_EQ(SvgDocument(readWholeFile(dir.path() + "/silent.svg")).find("//s:path[@class='loudness']").size(), 0u);
}

// A music file cut short has no length in its header: its loudness is drawn
// as far as it can be decoded. One that cannot be decoded at all is named.
TEST(TimelineMode, MusicCutShortIsDrawnAsFarAsItReadsAndUndecodableMusicIsNamed)
{
    // Ten seconds of a tone, in pages small enough that its first half
    // holds a good three seconds that decode.
    TempDir dir;
    writeShow(dir, "Header\n  music = data/music.ogg\nEnd\n" + emptyBlocks + "Script\n  @10 end\nEnd\n");
    const std::string whole = dir.path() + "/whole.ogg";
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 '" + whole + "' synth 10 sine 440 vol 0.5").c_str()), 0);
    const std::string music = readWholeFile(whole);
    dir.write("data/music.ogg", music.substr(0, music.size() / 2));
    const PlayerRun cut = drawTimeline(dir, {"cut.svg", "--size", "1240x400"});
    ASSERT_EQ(cut.exitStatus, 0) << cut.err;
    EXPECT_EQ(cut.err, "");
    const SvgDocument svg(readWholeFile(dir.path() + "/cut.svg"));
    const std::vector<xmlNodePtr> outline = svg.find("//s:path[@class='loudness']");
    ASSERT_EQ(outline.size(), 1u) << "the part that could be read has its lane";
    const std::string d = SvgDocument::attribute(outline[0], "d");
    const auto x = [](double ms) { return 240 + ms * (1216 - 240) / 10000.0; };
    EXPECT_LT(loudnessTop(d, x(1000)), loudnessTop(d, x(9000)) - 5) << "loud where it was read, flat after: " << d;

    dir.write("data/music.ogg", music.substr(0, 100));
    const PlayerRun none = drawTimeline(dir, {"none.svg"});
    ASSERT_EQ(none.exitStatus, 0) << none.err;
    EXPECT_EQ(none.err, "vorn: data/music.ogg: the music cannot be decoded, so the picture has no loudness lane\n");
    EXPECT_EQ(SvgDocument(readWholeFile(dir.path() + "/none.svg")).find("//s:path[@class='loudness']").size(), 0u);
}

// The rendered formats, as other programs read them: the size asked for.
TEST(TimelineMode, PngAndPdfAreWrittenAndReadable)
{
    TempDir dir;
    writeShow(dir, tinyShow);
    for (const char* name : {"tiny.png", "tiny.PDF"}) {
        const PlayerRun run = drawTimeline(dir, {name, "--size", "900x500"});
        EXPECT_EQ(run.exitStatus, 0) << name << ": " << run.err;
    }
    const std::string png = dir.path() + "/tiny.png";
    const std::string pages = dir.path() + "/page";
    ASSERT_EQ(std::system(("pdftoppm -png -r 72 '" + dir.path() + "/tiny.PDF' '" + pages + "'").c_str()), 0)
        << "needs pdftoppm (poppler-utils)";
    for (const std::string& picture : {png, pages + "-1.png"}) {
        const std::string sizeFile = dir.path() + "/size.txt";
        ASSERT_EQ(std::system(("identify -format %wx%h '" + picture + "' > '" + sizeFile + "'").c_str()), 0) << picture;
        EXPECT_EQ(readWholeFile(sizeFile), "900x500") << picture;
    }
}

TEST(TimelineMode, AShowWithErrorsIsDrawnAsFarAsItWasReadWithItsErrors)
{
    TempDir dir;
    std::string script = tinyShow;
    const std::string disable = "  #3.0 disable logo\n";
    script.replace(script.find(disable), disable.size(), "  #3.0 disable lgo\n");
    writeShow(dir, script);
    const PlayerRun run = drawTimeline(dir, {"broken.svg"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "");
    const SvgDocument svg(readWholeFile(dir.path() + "/broken.svg"));
    ASSERT_TRUE(svg.parsed());
    EXPECT_EQ(svg.find("//s:text[. = '1 error: the show is drawn as far as it was read']").size(), 1u);
    EXPECT_EQ(svg.find("//s:text[starts-with(., 'data/script.txt:14: Undeclared object: lgo')]").size(), 1u);
    EXPECT_EQ(
        svg.find("//s:g[@class='span']/s:title[starts-with(., 'logo on track 0 from #1.0 (2 s) to the end')]").size(),
        1u);
    EXPECT_EQ(svg.find("//s:circle[starts-with(s:title, 'logo.alpha = 0.5 at #2.2')]").size(), 1u)
        << "the lines after the error are drawn too";
}

// 2.26 million keys, 10,000 spans and 5,010 runs in a picture 3,864 pixels
// wide: merged where they cannot be told apart, the picture is a few
// megabytes, drawn in seconds. Each element per key made a 570 MB SVG, and
// a PNG that had taken 3 GB when it was stopped after ten minutes.
TEST(TimelineMode, AShowOfTwoMillionLinesIsDrawnInBoundedTimeAndMemory)
{
    TempDir dir;
    dir.write("data/script.txt", nearlyTwoMillionLines());
    for (const char* name : {"large.svg", "large.png"}) {
        const PlayerRun run = runWithoutDisplay(dir.path(), {"--timeline", name}, 120000 * sanitizerAllowance);
        ASSERT_EQ(run.exitStatus, 0) << name << " not drawn within two minutes: " << run.err;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_LT(fs::file_size(dir.path() + "/" + name), 8u << 20) << name;
        EXPECT_LT(run.peakMemoryKb, 700 * 1024 * sanitizerAllowance) << name;
    }
    const SvgDocument svg(readWholeFile(dir.path() + "/large.svg"));
    ASSERT_TRUE(svg.parsed());
    EXPECT_EQ(svg.find("//s:g[@class='keys']/s:title[starts-with(., 'l1.zoom: ')]").size(), 1u)
        << "ramps a pixel apart are one mark";
}

// The most --size allows a side, 16384, is more than a picture may hold in
// all: it is drawn at 64 million pixels, and says so.
TEST(TimelineMode, APictureBeyondTheLimitsIsScaledDownAndSaysSo)
{
    TempDir dir;
    writeShow(dir, tinyShow);
    const PlayerRun run = drawTimeline(dir, {"large.svg", "--size", "16384x16384"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "vorn: " + fs::canonical(dir.path()).string() +
                           "/large.svg: drawn at 8000 x 8000 pixels, scaled down from 16384 x 16384: a picture is at "
                           "most 16384 pixels a side and 64 million in all\n");
    const SvgDocument svg(readWholeFile(dir.path() + "/large.svg"));
    ASSERT_TRUE(svg.parsed());
    EXPECT_EQ(SvgDocument::attribute(svg.find("/s:svg")[0], "width"), "8000");
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;  // all of standard error; DIR stands for the show folder
    int status;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
    return out << c.name;
}

class TimelineRefusal : public testing::TestWithParam<RefusalCase> {};

// A refused picture leaves the folder as it was: "old.svg" keeps its bytes.
TEST_P(TimelineRefusal, OneLineAndNothingWritten)
{
    const RefusalCase& c = GetParam();
    TempDir dir;
    writeShow(dir, tinyShow);
    dir.write("old.svg", "kept");
    fs::create_directory(dir.path() + "/folder.svg");
    const PlayerRun run = drawTimeline(dir, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.err, std::regex_replace(c.err, std::regex("DIR"), dir.path()));
    std::vector<std::string> files = filesIn(dir.path());
    EXPECT_EQ(files, (std::vector<std::string>{"data", "folder.svg", "old.svg", "stderr.txt", "stdout.txt"}));
    EXPECT_EQ(readWholeFile(dir.path() + "/old.svg"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TimelineRefusal,
    testing::Values(
        RefusalCase{
            "ExistingFile", {"old.svg"}, "vorn: DIR/old.svg exists already: give --overwrite to replace it\n", 1},
        RefusalCase{"UnknownExtension",
                    {"tiny.jpg"},
                    "vorn: --timeline: 'tiny.jpg': the timeline is drawn as .svg, .png or .pdf; give a name ending in "
                    "one of them (see vorn --help)\n",
                    2},
        RefusalCase{"Folder", {"folder.svg", "--overwrite"}, "vorn: DIR/folder.svg: Is a directory\n", 1},
        RefusalCase{"EndBeforeStart",
                    {"new.svg", "--start=#3.0", "--end=#2.0"},
                    "vorn: nothing to draw: --end (#2.0 (4 s)) is not after --start (#3.0 (6 s))\n",
                    1},
        RefusalCase{"WindowOption",
                    {"new.svg", "--fullscreen"},
                    "vorn: --fullscreen excludes --timeline (see vorn --help)\n",
                    2}),
    [](const testing::TestParamInfo<RefusalCase>& test) { return std::string(test.param.name); });

TEST(TimelineMode, OverwriteReplacesAndStartAndEndNarrowTheSpan)
{
    TempDir dir;
    writeShow(dir, tinyShow);
    dir.write("tiny.svg", "old");
    const PlayerRun run = drawTimeline(dir, {"tiny.svg", "--overwrite", "--start=#1.0", "--end=#3.0"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const SvgDocument svg(readWholeFile(dir.path() + "/tiny.svg"));
    ASSERT_TRUE(svg.parsed());
    // Bars 1 to 3 across the plot, which keeps its 800 pixels.
    EXPECT_EQ(SvgDocument::sortedNumbers(svg.find("//s:line[@class='bar']"), "x1"),
              (std::vector<double>{240, 640, 1040}));
}

// A file-size limit (ulimit -f) stops the writing as a full disk would: one
// line, and nothing left, neither the picture nor its partial file.
TEST(TimelineMode, AWritePastTheFileSizeLimitGetsOneLineAndLeavesNothing)
{
    TempDir dir;
    writeShow(dir, tinyShow);
    for (const char* name : {"tiny.svg", "tiny.png", "tiny.pdf"}) {
        PlayerRun run;
        {
            const ResourceLimit limit(RLIMIT_FSIZE, 2048);
            run = drawTimeline(dir, {name});
        }
        EXPECT_EQ(run.exitStatus, 1) << name;
        EXPECT_EQ(run.err, "vorn: " + dir.path() + "/" + name + ": File too large\n");
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"data", "stderr.txt", "stdout.txt"})) << name;
    }
}

// A show large enough that rendering its PNG takes a while.
std::string manyKeys()
{
    std::string objects;
    std::string script;
    for (int object = 0; object < 40; ++object) {
        objects += "  l" + std::to_string(object) + " = layer logo\n";
        for (int key = 0; key < 250; ++key)
            script += "  @" + std::to_string(key) + " l" + std::to_string(object) +
                      ".alpha = " + std::to_string(key % 2) + " to " + std::to_string((key + 1) % 2) + " in @0.5\n";
    }
    return "Resources\n  logo = image data/logo.png\nEnd\nObjects\n" + objects + "End\nScript\n" + script + "End\n";
}

class TimelineInterrupt : public testing::TestWithParam<int> {};

// An interrupt while the picture is being written ends the run with
// nothing left behind, neither the picture nor its partial file.
TEST_P(TimelineInterrupt, LeavesNoFileBehind)
{
    TempDir dir;
    writeShow(dir, manyKeys());
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    PlayerProcess drawing(dir.path(), {}, {"--timeline", "big.png", "--size", "16000x4000"});
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_TRUE(drawing.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool writing = false;
    while (!writing && drawing.running() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : filesIn(dir.path()))
            writing = writing || name.rfind("big.png.partial-", 0) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(writing) << "the picture was never being written";
    drawing.sendSignal(GetParam());
    ASSERT_TRUE(drawing.waitForExit(60000));
    EXPECT_EQ(drawing.exitStatus(), 1);
    EXPECT_EQ(drawing.standardError(), "vorn: drawing interrupted: big.png was not written\n");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"data", "stderr.txt", "stdout.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, TimelineInterrupt, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& test) {
                             return std::string(test.param == SIGINT ? "Interrupt" : "Terminate");
                         });

}  // namespace
