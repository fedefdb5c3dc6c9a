// vorn --new through the real binary: the show it makes checks clean and
// plays to its end; it makes a show only in a new or empty folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "support/CheckRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int timeoutMs = 60000;

TEST(NewShow, ChecksCleanAndPlaysToItsEnd)
{
    TempDir dir;
    const PlayerRun made = runWithoutDisplay(dir.path(), {"--new", "shows/party"});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_NE(made.out.find("vorn shows/party"), std::string::npos) << made.out;
    for (const char* file : {"script.txt", "title.png", "gem.3ds", "music.wav"})
        EXPECT_TRUE(fs::is_regular_file(dir.path() + "/shows/party/data/" + file)) << file;

    const PlayerRun checked = runWithoutDisplay(dir.path(), {"--check", "--strict", "shows/party"});
    EXPECT_EQ(checked.exitStatus, 0);
    EXPECT_TRUE(std::regex_match(
        checked.out, std::regex("0 errors, 0 warnings; 3 objects, \\d+ keys, 1 track; 8 s long \\(4 bars 0 beats at "
                                "120 bpm\\)\n")))
        << checked.out;

    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "playing needs an X display (run under xvfb-run)";
    const PlayerRun played = runPlayer(dir.path(), timeoutMs, {}, {"shows/party"});
    EXPECT_EQ(played.exitStatus, 0);
    EXPECT_EQ(played.err, "");
    EXPECT_GE(played.elapsedMs, 8000);
}

TEST(NewShow, IsMadeOnlyInANewOrEmptyFolder)
{
    TempDir dir;
    dir.write("party/notes.txt", "mine\n");
    dir.write("notes.txt", "mine\n");
    fs::create_directories(dir.path() + "/empty");
    const struct {
        const char* folder;
        int status;
        const char* err;
    } cases[] = {
        {"party", 1, "vorn: party is not empty: --new makes a show in a new or empty folder\n"},
        {"notes.txt", 1, "vorn: notes.txt exists and is not a folder\n"},
        {"notes.txt/show", 1, nullptr},
        {"empty", 0, ""},
    };
    for (const auto& c : cases) {
        const PlayerRun run = runWithoutDisplay(dir.path(), {"--new", c.folder});
        EXPECT_EQ(run.exitStatus, c.status) << c.folder << ": " << run.err;
        if (c.err)
            EXPECT_EQ(run.err, c.err);
        else
            EXPECT_EQ(run.err.rfind("vorn: ", 0), 0u) << run.err;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "/party"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_regular_file(dir.path() + "/empty/data/script.txt"));
    // Nothing of a show that could not be made is left beside it.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".vorn-new", 0), std::string::npos) << entry.path();
}

}  // namespace
