// The player's command line, through the real binary.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/CheckRun.h"
#include "support/ChunkWriter.h"
#include "support/ExampleShowFiles.h"
#include "support/PlayerDiagnostics.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/SoundCapture.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/XWindows.h"

namespace {

constexpr int timeoutMs = 30000;
// Used with regex_match, so the whole of --version's output must match, including its single
// trailing newline. The build time is a three-letter day and month, the day of the month, the time
// and a four-digit year.
const std::regex bannerLine(
    "Vorn Engine v\\.0\\.3 \\(beta\\)\\. Build time \\w{3} \\w{3} \\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}\\.\n");

// Each argument must already end in a newline, because the section names and their End lines are
// joined straight after it. For example, showScript("", "", "", "@60 end\n") gives
// "Header\nEnd\nResources\nEnd\nObjects\nEnd\nScript\n@60 end\nEnd\n".
std::string showScript(const std::string& header, const std::string& resources, const std::string& objects,
                       const std::string& script)
{
    return "Header\n" + header + "End\nResources\n" + resources + "End\nObjects\n" + objects + "End\nScript\n" +
           script + "End\n";
}

// A regular expression that matches the text as it is.
std::string literally(const std::string& text)
{
    // Covers every ECMAScript metacharacter; the replacement "\$&" puts a backslash before the
    // whole match. The parentheses of "(see vorn --help)" therefore match themselves rather than
    // forming a group.
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The one line of a usage error that names this.
std::string naming(const std::string& named)
{
    // Because regex_match anchors both ends, the line must begin with "vorn: ", and the name may
    // stand anywhere in the rest of it.
    return "vorn: .*" + literally(named) + ".*";
}

struct MisuseCase {
    std::vector<std::string> arguments;
    std::string line;  // a regular expression for the one line on standard error
    // Usage errors end with status 2; only a well-formed command line naming a missing show folder
    // gets 1.
    int status = 2;
};

// Every misuse of the command line, whichever mode it concerns, is refused
// before anything is read or opened: one line, nothing on standard output,
// no display needed.
TEST(CommandLine, MisuseGetsOneLineNamingWhatIsWrong)
{
    // The last case passes every usage check and fails on the folder, which does not exist in dir,
    // hence its status of 1 like the show-folder test below.
    const MisuseCase cases[] = {
        {{"--frobnicate"}, naming("--frobnicate")},
        {{"--size"}, naming("--size")},
        {{"--size", "0x0"}, naming("--size")},
        {{"--size", "-5x10"}, naming("--size")},
        {{"--size=-5x10"}, naming("--size")},
        {{"--size", "abc"}, naming("--size")},
        {{"--size", "640x"}, naming("--size")},
        {{"--size", "20000x20000"}, naming("--size")},
        {{"--start", "12"}, naming("--start")},
        {{"--start=@-1"}, naming("--start")},
        {{"--end", "#x.1"}, naming("--end")},
        {{"--values", "@-"}, naming("--values")},
        {{"--values", "@."}, naming("--values")},
        {{"--start=#1."}, naming("--start")},
        {{"--end=#-.2"}, naming("--end")},
        {{"--end"}, naming("--end")},
        {{"first", "second"}, naming("second")},
        // The rehearsal's loop.
        {{"--loop", "#1.0", "#2.0"}, "vorn: --loop.*"},  // without --rehearse
        {{"-r", "--loop", "#1.0"}, "vorn: --loop.*"},
        {{"--rehearse", "--loop", "#1.0", "@x"}, "vorn: --loop.*"},
        {{"-r", "--loop=#1.0"}, "vorn: --loop.*"},
        // Checking and inspecting.
        {{"--strict"}, literally("vorn: --strict requires --check (see vorn --help)")},
        {{"--check", "--start=#1.0"}, literally("vorn: --start excludes --check (see vorn --help)")},
        {{"--inspect"}, literally("vorn: --inspect: 1 required MODEL.3ds missing (see vorn --help)")},
        {{"--inspect", "a.3ds", "show"}, literally("vorn: SHOW excludes --inspect (see vorn --help)")},
        {{"--check", "--inspect", "a.3ds"}, literally("vorn: --check excludes --inspect (see vorn --help)")},
        {{"--show-files", "--values", "@1"}, literally("vorn: --show-files excludes --values (see vorn --help)")},
        {{"--check", "shows/party"}, literally("vorn: shows/party: no such show folder"), 1},
    };
    TempDir dir;
    for (const MisuseCase& c : cases) {
        const PlayerRun run = runWithoutDisplay(dir.path(), c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << c.line << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.line;
        // Standard error must be exactly one line: the pattern plus "\n" must cover all of it, and
        // '.' never matches a newline, so a second line fails.
        EXPECT_TRUE(std::regex_match(run.err, std::regex(c.line + "\n"))) << c.line << ": " << run.err;
    }
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithStatusZero)
{
    TempDir dir;
    const PlayerRun help = runPlayer(dir.path(), timeoutMs, {}, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.err, "");
    // Compared byte for byte with the help text kept in the source tree; VORN_SOURCE_DIR must be
    // set in the environment.
    EXPECT_EQ(help.out, readWholeFile(std::string(std::getenv("VORN_SOURCE_DIR")) + "/tests/app/help.txt"));

    const PlayerRun version = runPlayer(dir.path(), timeoutMs, {}, {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(std::regex_match(version.out, bannerLine)) << version.out;
}

TEST(CommandLine, AShowFolderThatIsNoneGetsOneLineAndStatusOne)
{
    TempDir dir;
    // "empty" exists but holds no data/script.txt, which gets the second wording;
    // "empty/notes.txt" is a file and is reported like a path that does not exist.
    dir.write("empty/notes.txt", "no show here\n");
    const struct {
        const char* folder;
        const char* line;
    } cases[] = {
        {"nowhere", "vorn: nowhere: no such show folder\n"},
        {"empty", "vorn: empty: not a show folder (it holds no data/script.txt)\n"},
        {"empty/notes.txt", "vorn: empty/notes.txt: no such show folder\n"},
    };
    for (const auto& c : cases) {
        const PlayerRun run = runPlayer(dir.path(), timeoutMs, {}, {c.folder});
        EXPECT_EQ(run.exitStatus, 1) << c.folder;
        EXPECT_EQ(run.err, c.line);
        // The banner and an empty line reach standard output before the folder is checked, so they
        // appear even when the run fails.
        EXPECT_TRUE(std::regex_match(run.out, std::regex("Vorn Engine [^\n]*\n\n"))) << run.out;
    }
}

// A show in another folder, with a picture and a model that its script names
// relative to that folder.
TEST(CommandLine, PlaysAShowFolderFromAnywhere)
{
    TempDir show;
    TempDir elsewhere;
    std::filesystem::create_directories(show.path() + "/data");
    ASSERT_TRUE(testimages::writePng(show.path() + "/data/pic.png", testimages::quadrantPicture(16, 16)));
    const std::string model = SceneFile({NamedObjectChunk(
        "tri", Chunk(0x4100).child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})).child(FaceList({{0, 1, 2}})))});
    show.write("data/tri.3ds", model);
    show.write("data/script.txt",
               showScript("", "pic = image data/pic.png\n", "bg = layer pic\ncam = camera ()\ntri = 3ds data/tri.3ds\n",
                          "@0 enable (bg cam tri)\n@0.5 end\n"));
    // Run from another working directory, so the script's relative names resolve against the show
    // folder only if the player reads them from there.
    const PlayerRun run = runPlayer(elsewhere.path(), timeoutMs, {}, {show.path()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The header names no music, so the only diagnostic allowed is the one beginning with this
    // text.
    EXPECT_TRUE(diagnosticLines(run.err, {"Unable to play music: "})) << "only the silent show's line";
    EXPECT_TRUE(std::regex_match(run.out, std::regex("Vorn Engine [^\n]*\n\n"))) << run.out;
}

TEST(CommandLine, EndReplacesTheScriptsEnd)
{
    TempDir dir;
    dir.write("data/script.txt", showScript("", "", "", "@60 end\n"));
    const PlayerRun run = runPlayer(dir.path(), timeoutMs, {}, {"--end=@1"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The script ends at 60 s; exiting with status 0 inside the 30 s timeout shows --end replaced
    // it, and at least 1000 ms elapsed shows the show ran up to the new end.
    EXPECT_GE(run.elapsedMs, 1000);
}

// The music starts where the overridden start lies: the test tone is quiet
// for 1.5 s, then loud for 1.5 s.
TEST(CommandLine, StartMovesTheMusic)
{
    TempDir dir;
    ASSERT_TRUE(writeTestTone(dir.path() + "/tone.ogg"));
    dir.write("data/script.txt", showScript("music = tone.ogg\n", "", "", "@20 end\n"));
    const std::string captureFile = dir.path() + "/out.raw";
    const PlayerRun run = runPlayer(
        dir.path(), timeoutMs, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + captureFile, "SDL_DISKAUDIODELAY=20"},
        {"--start=#0.1.5", "--end=@4.5"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // No "Unable" line means the music loaded and its position was set without error.
    EXPECT_EQ(run.err.find("Unable"), std::string::npos) << run.err;
    const std::vector<Loudness> blocks = blockLoudness(captureFile);
    // At most 2 quiet blocks leaves slack at the edges; with about one part's worth of loud
    // blocks, this shows playback began near the end of the quiet part rather than at the tone's
    // start.
    EXPECT_LE(countBlocks(blocks, Loudness::Quiet), 2);
    EXPECT_NEAR(countBlocks(blocks, Loudness::Loud), toneBlocksPerPart, 2);
}

// Looks at the virtual screen while a show with a red and a blue layer runs.
class WindowedShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping inside SetUp skips the test body too, so these tests pass silently without X.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(x.open());
        std::filesystem::create_directories(dir.path() + "/data");
        ASSERT_TRUE(
            testimages::writePng(dir.path() + "/data/red.png", testimages::solidPicture(4, 4, {255, 0, 0, 255})));
        ASSERT_TRUE(
            testimages::writePng(dir.path() + "/data/blue.png", testimages::solidPicture(4, 4, {0, 0, 255, 255})));
    }

    // Plays the show, takes screenshots until one shows what `drawn` looks
    // for, then quits with Escape.
    Screenshot shoot(const std::string& script, const std::vector<std::string>& arguments,
                     const std::function<bool(const Screenshot&)>& drawn)
    {
        dir.write("data/script.txt",
                  showScript("title = cli-window\n",
                             "red = image (data/red.png -nearest)\nblue = image (data/blue.png -nearest)\n",
                             "red = layer red\nblue = layer blue\n", script));
        PlayerProcess player(dir.path(), {"SDL_AUDIODRIVER=dummy"}, arguments);
        // Found by the title that the script's header sets, "cli-window".
        const Window window = x.waitForWindow("cli-window", timeoutMs);
        EXPECT_NE(window, 0u) << player.standardError();
        Screenshot shot;
        // Screenshots are taken into shot.ppm until the predicate accepts one, or timeoutMs
        // passes.
        EXPECT_TRUE(waitForScreen(dir.path() + "/shot.ppm", drawn, timeoutMs, shot)) << "the show was never drawn";
        // Escape is the only way these shows end, since their scripts never reach an end command.
        x.sendKey(window, XK_Escape, true);
        EXPECT_TRUE(player.waitForExit(timeoutMs));
        EXPECT_EQ(player.exitStatus(), 0) << player.standardError();
        return shot;
    }

    static bool shows(const Screenshot& shot, int x, int y, testimages::Pixel colour)
    {
        // A point beyond the screenshot counts as not showing the colour, so a smaller screen
        // fails the check instead of reading out of range.
        if (x >= shot.width || y >= shot.height)
            return false;
        const testimages::Pixel p = shot.at(x, y);
        // Each channel may differ by less than 16; alpha is not compared.
        const auto close = [](int value, int expected) { return std::abs(value - expected) < 16; };
        return close(p.r, colour.r) && close(p.g, colour.g) && close(p.b, colour.b);
    }
    static bool isRed(const Screenshot& shot, int x, int y) { return shows(shot, x, y, {255, 0, 0, 255}); }
    static bool isBlue(const Screenshot& shot, int x, int y) { return shows(shot, x, y, {0, 0, 255, 255}); }

    TempDir dir;
    XConnection x;
};

// The blue layer is on until 30 s, the red one from then on: the first frame
// the show draws is blue, and red when the show starts at 31 s.
TEST_F(WindowedShow, StartMovesTheFirstVisibleFrame)
{
    const std::string script = "@0 enable blue\n@30 disable blue\n@30 enable red\n";
    // Accepts either colour, so the wait ends on the first frame that shows a layer at the centre.
    const auto drawn = [](const Screenshot& shot) { return isRed(shot, 400, 300) || isBlue(shot, 400, 300); };
    EXPECT_TRUE(isBlue(shoot(script, {}, drawn), 400, 300));
    EXPECT_TRUE(isRed(shoot(script, {"--start=@31"}, drawn), 400, 300));
}

TEST_F(WindowedShow, SizeSetsThePictureSize)
{
    const Screenshot shot =
        shoot("@0 enable red\n", {"--size", "640x480"}, [](const Screenshot& s) { return isRed(s, 5, 5); });
    // The screen must be at least 800 wide, or the point at 700 would not lie outside the 640x480
    // picture.
    ASSERT_GE(shot.width, 800);
    EXPECT_TRUE(isRed(shot, 5, 5));
    // Red near the picture's far corner but not to its right or below it shows the picture is
    // drawn at 640x480 from the top left, not stretched over the screen.
    EXPECT_TRUE(isRed(shot, 634, 474));
    EXPECT_FALSE(isRed(shot, 700, 300));
    EXPECT_FALSE(isRed(shot, 300, 520));
}

TEST(CommandLine, FullscreenOpensAFullscreenMode)
{
    TempDir dir;
    dir.write("data/script.txt", showScript("", "", "", "@0.5 end\n"));
    const PlayerRun run = runPlayer(dir.path(), timeoutMs, {}, {"--fullscreen"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The run counts as a success only if it exits with 0 and standard error holds no line with
    // "Unable to set".
    EXPECT_EQ(run.err.find("Unable to set"), std::string::npos) << run.err;
}

}  // namespace
