// Runs every command line that the README and the guide show in "sh"
// fences, on a show made by vorn --new, and expects each to work: exit
// status 0, a window closed as a user would close it. Commands that need
// what a test cannot give are listed below with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "GuideExamples.h"
#include "support/ExampleShowFiles.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

namespace {

namespace fs = std::filesystem;

constexpr int timeoutMs = 120000;
// How long a window is looked at before it is closed.
constexpr int windowShownMs = 1500;

struct Skipped {
    const char* words;  // a command that holds these is not run
    const char* reason;
};

const Skipped skipped[] = {
    {"sh tools/play.sh", "installs packages and builds the player: the suite runs on the player it built"},
    {"sh tools/test.sh", "runs this very suite"},
    {"sh tools/web.sh", "builds the web page with emscripten; sh tools/test.sh web builds and tests it"},
    {"--fullscreen",
     "a fullscreen mode as large as the example's needs a screen that large; the virtual one is "
     "1024 x 768 (tests/app plays --fullscreen at the show's size)"},
};

const Skipped* skipOf(const std::string& command)
{
    for (const Skipped& skip : skipped)
        if (command.find(skip.words) != std::string::npos)
            return &skip;
    return nullptr;
}

std::string sourceDir()
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    return source ? source : ".";
}

// What the examples name: a show in the working folder and in
// path/to/show (each as vorn --new makes it, its title one no other test's
// window has), and data/sculpture.3ds.
class ExampleFolder {
public:
    explicit ExampleFolder(const std::string& title) : windowTitle(title)
    {
        const PlayerRun made = runPlayer(dir.path(), timeoutMs, {}, {"--new", "made"});
        EXPECT_EQ(made.exitStatus, 0) << made.err;
        std::string script = readWholeFile(dir.path() + "/made/data/script.txt");
        script = std::regex_replace(script, std::regex("title = \"[^\"]*\""), "title = \"" + title + "\"");
        dir.write("made/data/script.txt", script);
        fs::copy(sourceDir() + "/data/sculpture.3ds", dir.path() + "/made/data/sculpture.3ds");
    }

    // A working folder for one command, with both shows.
    void layOut(const TempDir& work) const
    {
        fs::create_directories(work.path() + "/path/to/show");
        fs::copy(dir.path() + "/made/data", work.path() + "/data", fs::copy_options::recursive);
        fs::copy(dir.path() + "/made/data", work.path() + "/path/to/show/data", fs::copy_options::recursive);
    }

    const std::string& title() const { return windowTitle; }

private:
    TempDir dir;
    std::string windowTitle;
};

// The player's arguments: the words after the program's name; a capture,
// which plays the whole show without a window, ends at half a second unless
// the example gives an end.
std::vector<std::string> playerArguments(const CommandExample& command)
{
    std::vector<std::string> arguments(command.words.begin() + 1, command.words.end());
    bool capture = false;
    bool ends = false;
    for (const std::string& word : arguments) {
        capture = capture || word.rfind("--capture", 0) == 0;
        ends = ends || word.rfind("--end", 0) == 0;
    }
    if (capture && !ends)
        arguments.push_back("--end=@0.5");
    return arguments;
}

// Runs the command; a window it opens is closed after a look, as a user
// would. The exit status, or -1 when it did not end.
int runAsAUserWould(const ExampleFolder& folder, const CommandExample& command, std::string& err)
{
    TempDir work;
    folder.layOut(work);
    PlayerProcess player(work.path(), {"SDL_AUDIODRIVER=dummy"}, playerArguments(command));
    XConnection x;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window window = 0;
    auto seen = deadline;
    while (player.running() && std::chrono::steady_clock::now() < deadline) {
        if (!window && x.open() && (window = x.waitForWindowNamedFrom(folder.title(), 100)) != 0)
            seen = std::chrono::steady_clock::now();
        if (window && std::chrono::steady_clock::now() - seen > std::chrono::milliseconds(windowShownMs))
            x.sendCloseRequest(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool ended = player.waitForExit(1000);
    err = player.standardError();
    return ended ? player.exitStatus() : -1;
}

std::vector<CommandExample> examplesOf(const std::string& file)
{
    return readCommandExamples(readWholeFile(sourceDir() + "/" + file));
}

TEST(CommandExamples, EveryCommandOfTheReadmeAndTheGuideWorks)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const ExampleFolder folder("readme example " + std::to_string(getpid()));
    int run = 0;
    for (const char* file : {"README.md", "docs/script.md"})
        for (const CommandExample& command : examplesOf(file)) {
            SCOPED_TRACE(std::string(file) + " line " + std::to_string(command.line) + ": " + command.text);
            if (const Skipped* skip = skipOf(command.text)) {
                std::cout << "skipped: " << command.text << "\n  (" << skip->reason << ")" << std::endl;
                continue;
            }
            const std::string& program = command.words.front();
            ASSERT_TRUE(program == "vorn" || program == "build/vorn")
                << "a command the test neither runs nor lists as skipped, with its reason";
            std::string err;
            EXPECT_EQ(runAsAUserWould(folder, command, err), 0) << err;
            ++run;
        }
    EXPECT_GT(run, 0);
}

// The command lines of "sh" fences, split as a shell splits them.
TEST(CommandExamples, AreReadFromShFencesAsAShellSplitsThem)
{
    const std::vector<CommandExample> commands = readCommandExamples(
        "text\n```sh\nbuild/vorn -r --loop '#8.0' \"#12.0\" path/to/show   # bars 8 to 12\n\n"
        "build/vorn --start=#8.0 .\n```\n```vorn\nvorn --help\n```\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[0].words,
              (std::vector<std::string>{"build/vorn", "-r", "--loop", "#8.0", "#12.0", "path/to/show"}));
    EXPECT_EQ(commands[1].line, 5);
    EXPECT_EQ(commands[1].words, (std::vector<std::string>{"build/vorn", "--start=#8.0", "."}));
}

}  // namespace
