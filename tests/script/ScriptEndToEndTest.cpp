// The player binary on scripts written here: exit status and diagnostics.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "ParserHarness.h"
#include "support/PlayerProcess.h"

namespace {

// What one player run leaves behind: its exit status, its error output and its running time in
// seconds.
struct Outcome {
    int status = -1;
    std::string errors;
    double seconds = 0.0;
};

// Writes the script to data/script.txt in a fresh directory, runs the player there with a 60000 ms
// limit and converts the elapsed milliseconds to seconds.
Outcome play(const std::string& script)
{
    TempDir dir;
    dir.write("data/script.txt", script);
    const PlayerRun run = runPlayer(dir.path(), 60000);
    return {run.exitStatus, run.err, run.elapsedMs / 1000.0};
}

class ScriptEndToEnd : public ::testing::Test {
protected:
    // Every test here starts the player with a window, so without DISPLAY the test is skipped
    // rather than failed.
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
};

TEST_F(ScriptEndToEnd, StartUpFailuresEndWithStatusOneAndTheExactDiagnostic)
{
    const std::string empty = "Resources\nEnd\nObjects\nEnd\n";
    const std::string subs = "Sub:a\n#0.0 run b\nEnd\nSub:b\n\n#0.0 run a\nEnd\n";
    const std::pair<std::string, std::string> cases[] = {
        {"Header\ntitle = My Show\nEnd\n" + empty + "Script\nEnd\n", located(2, "Syntax error", "title = My Show")},
        {"Header\nEnd\nResources\nEnd\nScript\n@1 end\nEnd\n", "Could not find Objects block from data/script.txt\n"},
        {"Header\nEnd\nResources\nsky = image (sky.png -mirror)\nEnd\nObjects\nEnd\nScript\nEnd\n",
         "Unknown switch: -mirror\n"},
        {"Header\nEnd\n" + empty + "Script\n#0.0 run s\nEnd\nSub:s\n#0.0 ghost.alpha = 1\nEnd\n",
         "Undeclared object: ghost\n" + located(11, "Script error", "#0.0 ghost.alpha = 1")},
        {"Header\nEnd\n" + empty + "Script\n#0.0 run a\nEnd\n" + subs,
         located(15, "Illegal recursive call of sub script", "#0.0 run a")},
    };
    for (const auto& [script, errors] : cases) {
        const Outcome outcome = play(script);
        EXPECT_EQ(outcome.status, 1) << script;
        EXPECT_EQ(outcome.errors, errors) << script;
    }
}

// Today's message for a missing script, and the reason for one that cannot
// be read as a file; a FIFO must not keep the player waiting.
TEST_F(ScriptEndToEnd, ScriptThatIsMissingOrNotARegularFileEndsWithStatusOne)
{
    const std::string missing = "Could not open script file: data/script.txt\n";
    const std::string notRegular = "Could not open script file: data/script.txt: not a regular file\n";
    const struct {
        const char* kind;
        int (*make)(const char* path);
        std::string errors;
    } cases[] = {
        {"missing", [](const char*) { return 0; }, missing},
        {"directory", [](const char* path) { return mkdir(path, 0700); }, notRegular},
        {"fifo", [](const char* path) { return mkfifo(path, 0600); }, notRegular},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Only data is created here; each case's make then creates the script path as a directory
        // or FIFO, or leaves it absent.
        ASSERT_EQ(mkdir((dir.path() + "/data").c_str(), 0700), 0);
        ASSERT_EQ(c.make((dir.path() + "/data/script.txt").c_str()), 0) << c.kind;
        const PlayerRun run = runPlayer(dir.path(), 20000);
        EXPECT_EQ(run.exitStatus, 1) << c.kind;  // -1 when it had to be killed
        EXPECT_EQ(run.err, c.errors) << c.kind;
    }
}

TEST_F(ScriptEndToEnd, ShowWithStartAndEndPlaysItsSpanAndEnds)
{
    // At bpm 120 a beat is 500 ms. The run at #1.0 and the start at @2 both fall at 2000 ms, and
    // the end at #1.1 falls at 2500, so the show plays for at least 0.5 s. %0 is "1 bg", so enable
    // gets the number 1 and the name bg.
    const std::string script =
        "Header\ntitle = \"End to end\"\ntracks = 2\nbpm = 120\nEnd\n"
        "Resources\nglow = buffer (64 64)\nEnd\n"
        "Objects\ncam = camera ()\nbg = layer (glow)\nEnd\n"
        "Script\n#1.0 run (show \"1 bg\" bg.alpha)\n@2 start\n#1.1 end   // 2500 ms\nEnd\n"
        "Sub:show\n#0.0 enable %0\n#0.0 track 1 to buffer 64\n#0.1 %1 = 0 to 1 in #0.2\nEnd\n";
    const Outcome outcome = play(script);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_GE(outcome.seconds, 0.5);
    EXPECT_LT(outcome.seconds, 55.0);  // ended by the script, not by the timeout
}

}  // namespace
