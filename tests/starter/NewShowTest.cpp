// vorn --new through the real binary: the show it makes checks clean and
// plays to its end; it makes a show only in a new or empty folder, whole or
// not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/CheckRun.h"
#include "support/HeldStep.h"
#include "support/PlayerProcess.h"
#include "support/ResourceLimit.h"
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

// What a folder holds besides the player's own output files.
std::vector<std::string> madeIn(const std::string& folder)
{
    std::vector<std::string> names = filesIn(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& name) { return name == "stdout.txt" || name == "stderr.txt"; }),
                names.end());
    return names;
}

TEST(NewShow, IsMadeOnlyInANewOrEmptyFolderAndSaysWhyNot)
{
    TempDir dir;
    dir.write("party/notes.txt", "mine\n");
    dir.write("notes.txt", "mine\n");
    fs::create_directories(dir.path() + "/empty");
    fs::create_directories(dir.path() + "/here");
    const struct {
        const char* folder;
        int status;
        std::string err;  // a regular expression; DIR stands for the folder the player starts in
    } cases[] = {
        {"party", 1, "vorn: party is not empty: --new makes a show in a new or empty folder\n"},
        {"notes.txt", 1, "vorn: notes.txt exists and is not a folder\n"},
        {"notes.txt/show", 1, "vorn: cannot make DIR/notes.txt: Not a directory\n"},
        {"/proc/vorn-show", 1, "vorn: cannot make a folder in /proc: [^\n]+\n"},
        {"empty", 0, ""},
        {"here/.", 0, ""},
        {"fresh/", 0, ""},
    };
    for (const auto& c : cases) {
        const PlayerRun run = runWithoutDisplay(dir.path(), {"--new", c.folder});
        EXPECT_EQ(run.exitStatus, c.status) << c.folder << ": " << run.err;
        EXPECT_TRUE(std::regex_match(run.err, std::regex(std::regex_replace(c.err, std::regex("DIR"), dir.path()))))
            << c.folder << ": " << run.err;
    }
    EXPECT_EQ(filesIn(dir.path() + "/party"), std::vector<std::string>{"notes.txt"});
    for (const char* made : {"empty", "here", "fresh"})
        EXPECT_EQ(filesIn(dir.path() + "/" + made + "/data").size(), 4u) << made;
    // Nothing of a show that could not be made is left beside it.
    EXPECT_EQ(madeIn(dir.path()), (std::vector<std::string>{"empty", "fresh", "here", "notes.txt", "party"}));
}

// A line end or an escape sequence in the folder's name is shown escaped,
// and the message stays on its line.
TEST(NewShow, NamesItsFolderOnOneLine)
{
    TempDir dir;
    for (const char* name : {"two\nlines", "back\rhere", "clear\x1b[2J"}) {
        const PlayerRun run = runWithoutDisplay(dir.path(), {"--new", name});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
        EXPECT_EQ(run.out.find_first_of("\r\x1b"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\\x"), std::string::npos) << run.out;
    }
}

// The new folder, and the folders and files in it, get the mode the umask gives.
TEST(NewShow, GetsTheModeTheUmaskGives)
{
    for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
        TempDir dir;
        const mode_t before = umask(mask);
        const PlayerRun run = runWithoutDisplay(dir.path(), {"--new", "show"});
        umask(before);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        for (const char* path : {"show", "show/data"})
            EXPECT_EQ(fs::status(dir.path() + "/" + path).permissions(), fs::perms(0777 & ~mask)) << path;
        EXPECT_EQ(fs::status(dir.path() + "/show/data/script.txt").permissions(), fs::perms(0666 & ~mask));
    }
}

// Each ending signal, while the show's files are written: nothing is left.
TEST(NewShow, AnInterruptLeavesNothingBehind)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        HeldStep held("new-write");
        PlayerProcess player(dir.path(), {"DISPLAY=", held.environment()}, {"--new", "show"});
        ASSERT_TRUE(held.waitUntilHeld(player, timeoutMs)) << player.standardError();
        player.sendSignal(signal);
        ASSERT_TRUE(player.waitForExit(timeoutMs));
        EXPECT_EQ(player.exitStatus(), 1);
        EXPECT_EQ(madeIn(dir.path()), std::vector<std::string>{});
    }
}

// A file-size limit as a full disk: one line, and nothing left.
TEST(NewShow, AFullDiskGetsOneLineAndLeavesNothingBehind)
{
    TempDir dir;
    PlayerRun run;
    {
        const ResourceLimit limit(RLIMIT_FSIZE, 4096);
        run = runWithoutDisplay(dir.path(), {"--new", "show"});
    }
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(
        std::regex_match(run.err, std::regex("vorn: cannot write show/data/[a-z]+\\.[a-z0-9]+: File too large\n")))
        << run.err;
    EXPECT_EQ(madeIn(dir.path()), std::vector<std::string>{});
}

}  // namespace
