// The player binary running shows in a window on the X display.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/PlayerDiagnostics.h"
#include "support/PlayerProcess.h"
#include "support/SoundCapture.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

namespace {

// Twenty seconds is how long a player run, a window's appearance or an exit may take before the
// test gives up on it.
constexpr int timeoutMs = 20000;

// The script gets the four blocks in the order Header, Resources, Objects, Script, each closed by
// End. The header and script lines go in as given, so each must end in a newline.
std::string showScript(const std::string& headerLines, const std::string& scriptLines)
{
    return "Header\n" + headerLines + "End\nResources\nEnd\nObjects\nEnd\nScript\n" + scriptLines + "End\n";
}

struct EndCase {
    const char* name;
    const char* header;
    const char* script;
    int minimumMs;  // the show cannot be over sooner
};

std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
    return out << c.name;
}

class ShowEnd : public ::testing::TestWithParam<EndCase> {};

// The elapsed time is only bounded from below, since start-up adds to it. Any diagnostic beginning
// "Unable to set" fails the case.
TEST_P(ShowEnd, EndsWithStatusZeroOnceTheEndTimeHasPassed)
{
    const EndCase& c = GetParam();
    TempDir dir;
    dir.write("data/script.txt", showScript(c.header, c.script));
    const PlayerRun run = runPlayer(dir.path(), timeoutMs);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_GE(run.elapsedMs, c.minimumMs);
    EXPECT_EQ(run.err.find("Unable to set"), std::string::npos) << run.err;
}

// The last lambda names each instance after its case, so a failure reads as
// Player/ShowEnd/Fullscreen rather than as an index.
INSTANTIATE_TEST_SUITE_P(Player, ShowEnd,
                         ::testing::Values(EndCase{"EndAfterOneSecond", "", "@1 end\n", 1000},
                                           // Timeline time begins at the start offset: the show lasts one second.
                                           EndCase{"StartOffsetCountsTowardsTheEnd", "", "@30 start\n@31 end\n", 1000},
                                           EndCase{"EndBeforeStartEndsAfterTheFirstFrame", "", "@30 start\n@1 end\n",
                                                   0},
                                           EndCase{"Fullscreen", "fullscreen = yes\n", "@1 end\n", 1000}),
                         [](const ::testing::TestParamInfo<EndCase>& param) { return param.param.name; });

// The script has no Resources block, so the player must name the missing block and the file it
// read, and exit with status 1.
TEST(ShowLoading, BlockFailureAfterTheWindowOpenedEndsWithStatusOne)
{
    TempDir dir;
    dir.write("data/script.txt", "Header\nEnd\nObjects\nEnd\nScript\n@1 end\nEnd\n");
    const PlayerRun run = runPlayer(dir.path(), timeoutMs);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(diagnosticLines(run.err, {"Could not find Resources block from data/script.txt"}));
}

// A show without an end time, in a window that the test can find by its title.
class EndlessShow : public ::testing::Test {
protected:
    // Each step needs the one before it. The window is found by the title given in the header, and
    // keys and close requests go to that window. The script has a start and no end, so only the
    // test can stop the show.
    void SetUp() override
    {
        ASSERT_TRUE(x.open()) << "no X display (run under xvfb-run)";
        dir.write("data/script.txt", showScript("title = endless-show\n", "@0 start\n"));
        player = std::make_unique<PlayerProcess>(dir.path());
        ASSERT_TRUE(player->started());
        window = x.waitForWindow("endless-show", timeoutMs);
        ASSERT_NE(window, 0u) << "the window did not appear: " << player->standardError();
    }

    // False from waitForExit means the player was still running when the time ran out.
    void expectStillRunningAfter(int ms)
    {
        EXPECT_FALSE(player->waitForExit(ms)) << "ended with status " << player->exitStatus();
    }

    void expectExitZero()
    {
        ASSERT_TRUE(player->waitForExit(timeoutMs)) << "still running";
        EXPECT_EQ(player->exitStatus(), 0) << player->standardError();
    }

    TempDir dir;
    XConnection x;
    std::unique_ptr<PlayerProcess> player;
    Window window = 0;
};

// Pressing and releasing a, and releasing Escape without pressing it, must leave the show running.
// Only the Escape press ends it.
TEST_F(EndlessShow, RunsUntilEscapeIsPressed)
{
    x.sendKey(window, XK_a, true);
    x.sendKey(window, XK_a, false);
    x.sendKey(window, XK_Escape, false);
    expectStillRunningAfter(1500);
    x.sendKey(window, XK_Escape, true);
    expectExitZero();
}

// A close request sent to the window ends the show with status 0, as Escape does.
TEST_F(EndlessShow, EndsWhenTheWindowIsClosed)
{
    expectStillRunningAfter(500);
    x.sendCloseRequest(window);
    expectExitZero();
}

// The soundtrack of a show as heard through SDL's disk audio driver.
TEST(ShowMusic, StartsAtTheStartOffset)
{
    TempDir dir;
    ASSERT_TRUE(writeTestTone(dir.path() + "/tone.ogg"));
    // Starting the timeline at 1.5 s skips the tone's quiet first part. The show ends at 4.5 s,
    // three seconds later, which leaves time for the whole loud part to be captured.
    dir.write("data/script.txt", showScript("music = tone.ogg\n", "@1.5 start\n@4.5 end\n"));
    const std::string captureFile = dir.path() + "/out.raw";
    const PlayerRun run = runPlayer(
        dir.path(), timeoutMs, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + captureFile, "SDL_DISKAUDIODELAY=20"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err.find("Unable"), std::string::npos) << run.err;
    const std::vector<Loudness> blocks = blockLoudness(captureFile);
    EXPECT_LE(countBlocks(blocks, Loudness::Quiet), 2);
    EXPECT_NEAR(countBlocks(blocks, Loudness::Loud), toneBlocksPerPart, 2);
}

struct SilentCase {
    const char* name;
    const char* header;
    std::vector<std::string> diagnostics;
};

std::ostream& operator<<(std::ostream& out, const SilentCase& c)
{
    return out << c.name;
}

class SilentShow : public ::testing::TestWithParam<SilentCase> {};

// A show without music must still play to its end and exit 0. Its diagnostics are checked against
// the lines the case lists.
TEST_P(SilentShow, RunsToItsEndWithoutMusic)
{
    const SilentCase& c = GetParam();
    TempDir dir;
    dir.write("data/script.txt", showScript(c.header, "@0.5 end\n"));
    const PlayerRun run = runPlayer(dir.path(), timeoutMs);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(diagnosticLines(run.err, c.diagnostics));
}

// Without a music line, only playing is reported. A missing file is reported when it loads and
// again when it plays.
INSTANTIATE_TEST_SUITE_P(Player, SilentShow,
                         ::testing::Values(SilentCase{"NoMusicLine", "", {"Unable to play music: "}},
                                           SilentCase{"MissingMusicFile",
                                                      "music = missing.ogg\n",
                                                      {"Unable to load music: ", "Unable to play music: "}}),
                         [](const ::testing::TestParamInfo<SilentCase>& param) { return param.param.name; });

}  // namespace
