// vorn --values through the real binary, with no display.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/CheckRun.h"
#include "support/ExpandedShow.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace {

std::string showScript(const std::string& commands)
{
    return "Header\n"              // 1
           "  bpm = 120\n"         // 2
           "End\n"                 // 3
           "Objects\n"             // 4
           "  logo = layer ()\n"   // 5
           "End\n"                 // 6
           "Script\n"              // 7
           "  #0.0 enable logo\n"  // 8
           + commands + "End\nResources\nEnd\n";
}

TEST(Values, ListsTheValuesAtTheTimeOfTheShowFolderGiven)
{
    TempDir show;
    TempDir elsewhere;
    show.write("data/script.txt", showScript("  #0.0 logo.zoom = 50 to 100 in #1.0\n"  // 9
                                             "  #1.0 logo.alpha = 0.25\n"));           // 10
    const PlayerRun run = runWithoutDisplay(elsewhere.path(), {"--values", "#0.2", show.path()});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("at #0.2 (1 s)\nlogo (layer) on in track 0 (data/script.txt:8)\n  frame = 0 ", 0), 0u)
        << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\n  zoom = 75 +data/script\\.txt:9 \\(ramp\\)\n"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\n  alpha = 1 +default\n"))) << run.out;
}

// Names are the script's words, which may hold bytes a terminal acts on.
TEST(Values, NamesReachTheTerminalEscaped)
{
    TempDir show;
    show.write("data/script.txt",
               "Objects\n  a\x1b[2J\xc2\x9b"
               "b = layer ()\nEnd\nScript\n  #0.0 enable a\x1b[2J\xc2\x9b"
               "b\nEnd\nResources\nEnd\nHeader\nEnd\n");
    const PlayerRun run = runWithoutDisplay(show.path(), {"--values", "@0"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.rfind("at #0.0 (0 s)\na\\x1b[2J\\xc2\\x9bb (layer) on in track 0", 0), 0u) << run.out;
}

TEST(Values, AShowThePlayerWouldNotStartGetsOneLine)
{
    TempDir show;
    show.write("data/script.txt", showScript("  #0.0 logo.nonsense = 1\n"));
    const PlayerRun run = runWithoutDisplay(show.path(), {"--values", "@1"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vorn: data/script.txt has 1 error, so the show does not start; vorn --check lists them\n");
}

// Each key's source is its line and the list of run lines it shares with
// the other keys under the same runs: 2.26 million keys took 750 MB when
// each kept its own copy of its lines' texts.
TEST(Values, AShowOfTwoMillionLinesInMemoryInProportion)
{
    TempDir show;
    show.write("data/script.txt", nearlyTwoMillionLines());
    const PlayerRun run = runWithoutDisplay(show.path(), {"--values", "@300.13"}, 120000 * sanitizerAllowance);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::regex keyUnderTwoRuns(R"(\n  alpha = 0\.\d +data/script\.txt:\d+, run at data/script\.txt:\d+, )"
                                     R"(run at data/script\.txt:25\n)");
    EXPECT_TRUE(std::regex_search(run.out, keyUnderTwoRuns)) << run.out;
    EXPECT_LT(run.peakMemoryKb, 400 * 1024 * sanitizerAllowance);
}

}  // namespace
