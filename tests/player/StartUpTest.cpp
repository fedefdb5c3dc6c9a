// The player binary's start-up, in runs that need no X display.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "support/PlayerDiagnostics.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

namespace {

// Each run of the player below is given this many milliseconds.
constexpr int timeoutMs = 20000;
// Holds all four blocks and one command, so the cases that use it read their script and are
// expected to fail later, at SDL start-up or at setting the video mode.
const char* const minimalScript = "Header\nEnd\nResources\nEnd\nObjects\nEnd\nScript\n@1 end\nEnd\n";

TEST(StartUp, BannerCarriesTheTimeOfTheBuild)
{
    TempDir dir;
    const PlayerRun run = runPlayer(dir.path(), timeoutMs);
    std::smatch match;
    const std::regex banner(
        "Vorn Engine v\\.0\\.3 \\(beta\\)\\. Build time "
        "((Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[1-9][0-9]? [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4})\\.\n\n");
    // regex_match must cover the whole output, so the banner and its blank line must be all the
    // player prints on stdout; group 1 captures the time text for parsing below.
    ASSERT_TRUE(std::regex_match(run.out, match, banner)) << run.out;

    std::tm stamp{};
    // strptime returns null when the captured text does not parse with these fields, which fails
    // the test here.
    ASSERT_TRUE(strptime(match[1].str().c_str(), "%a %b %d %H:%M:%S %Y", &stamp));
    // Leaves it to mktime to decide whether daylight saving applied at that local time, instead of
    // assuming it did not.
    stamp.tm_isdst = -1;
    struct stat binary {};
    // VORN_BINARY names the player binary under test; its modification time stands for the time it
    // was built.
    ASSERT_EQ(stat(std::getenv("VORN_BINARY"), &binary), 0);
    // Allows up to 300 seconds between the file's time and the time in the banner.
    EXPECT_NEAR(std::difftime(binary.st_mtime, std::mktime(&stamp)), 0.0, 300.0)
        << "the banner's time is not that of the binary's build";
}

// One way start-up is expected to fail: the script written, if any, the video driver used, and the
// diagnostic expected.
struct FailureCase {
    const char* name;
    const char* script;       // nullptr: no script file
    const char* videoDriver;  // SDL_VIDEODRIVER of the run
    const char* diagnostic;   // the one line on stderr, or its start when it ends in ": "
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
    return out << c.name;
}

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, EndsWithStatusOneAndOneDiagnostic)
{
    const FailureCase& c = GetParam();
    TempDir dir;
    // Only the missing-script case has no script; it still gets the directory but no
    // data/script.txt.
    if (c.script)
        dir.write("data/script.txt", c.script);
    // An unknown driver name is expected to make SDL's init fail; with dummy, init is expected to
    // pass and setting the OpenGL mode to fail.
    const PlayerRun run = runPlayer(dir.path(), timeoutMs, {std::string("SDL_VIDEODRIVER=") + c.videoDriver});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // The expected diagnostic is the only entry, so stderr is checked for that line alone.
    EXPECT_TRUE(diagnosticLines(run.err, {c.diagnostic}));
}

// The last argument names each instance after its case, so a failure reports, for example,
// NoOpenGlMode rather than an index.
INSTANTIATE_TEST_SUITE_P(
    Player, StartUpFailure,
    ::testing::Values(FailureCase{"MissingScript", nullptr, "dummy", "Could not open script file: data/script.txt"},
                      FailureCase{"NoHeaderBlock", "Resources\nEnd\n", "dummy",
                                  "Could not find Header block from data/script.txt"},
                      FailureCase{"NoVideoDriver", minimalScript, "no-such-video-driver", "Unable to init SDL: "},
                      FailureCase{"NoOpenGlMode", minimalScript, "dummy", "Unable to set 800x600x24 video: "},
                      FailureCase{"NoFullscreenOpenGlMode",
                                  "Header\nfullscreen = no\nEnd\nResources\nEnd\nObjects\nEnd\nScript\nEnd\n", "dummy",
                                  "Unable to set 800x600x24 video: "}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

}  // namespace
