// Plays the bundled show (a copy of the source tree's data/) in the real
// player to its end, and looks at the virtual screen while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/PlayerProcess.h"
#include "support/WaitUntil.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

int brightness(const testimages::Pixel& p)
{
    return (p.r + p.g + p.b) / 3;
}

struct Area {
    int x, y, width, height;
};

double meanBrightness(const Screenshot& shot, Area area)
{
    double sum = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            sum += brightness(shot.at(x, y));
    return sum / (static_cast<double>(area.width) * area.height);
}

int maxBrightness(const Screenshot& shot, Area area)
{
    int brightest = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            brightest = std::max(brightest, brightness(shot.at(x, y)));
    return brightest;
}

// The title: the logo's letters are bright and the screen is not black.
bool showsTheTitle(const Screenshot& shot)
{
    return maxBrightness(shot, {200, 110, 400, 120}) > 200 && meanBrightness(shot, {0, 0, 800, 600}) > 15;
}

// The sculpture: the core in the centre is lit, the corners show the dark nebula.
bool showsTheSculpture(const Screenshot& shot)
{
    return meanBrightness(shot, {370, 270, 60, 60}) > 50 && meanBrightness(shot, {0, 0, 40, 40}) < 110 &&
           meanBrightness(shot, {760, 560, 40, 40}) < 110;
}

std::string described(const Screenshot& shot)
{
    if (shot.width < 800 || shot.height < 600)
        return "no screenshot";
    return "logo's brightest " + std::to_string(maxBrightness(shot, {200, 110, 400, 120})) + ", mean " +
           std::to_string(meanBrightness(shot, {0, 0, 800, 600})) + ", centre " +
           std::to_string(meanBrightness(shot, {370, 270, 60, 60})) + ", corners " +
           std::to_string(meanBrightness(shot, {0, 0, 40, 40})) + " and " +
           std::to_string(meanBrightness(shot, {760, 560, 40, 40}));
}

// The show's time is never more than the time since the player was
// launched, nor less than the time since one of its pictures was seen. So
// screenshots taken from `earliest` to `latest`, the times at which those
// bounds reach the start and the end of a scene, are of that scene; whether
// one showed what `shows` looks for.
bool seenInScene(Clock::time_point earliest, Clock::time_point latest, const std::string& path,
                 bool (*shows)(const Screenshot&), Screenshot& shot)
{
    const auto msUntilLatest = std::chrono::duration_cast<std::chrono::milliseconds>(latest - Clock::now()).count();
    return waitUntil(
        [&] {
            return Clock::now() >= earliest && captureScreen(path, shot) && shot.width >= 800 && shot.height >= 600 &&
                   shows(shot);
        },
        std::chrono::milliseconds(std::max<long long>(msUntilLatest, 0)));
}

}  // namespace

TEST(BundledShow, PlaysToItsEndWithoutDiagnosticsAndShowsPictures)
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    if (!std::getenv("VORN_BINARY") || !source || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs VORN_BINARY, VORN_SOURCE_DIR and an X display";
    TempDir dir;
    std::filesystem::copy(std::string(source) + "/data", dir.path() + "/data",
                          std::filesystem::copy_options::recursive);

    const Clock::time_point launched = Clock::now();
    PlayerProcess player(dir.path(), {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(player.started());
    // The window sits at the top-left of the screen. The title is up from 2
    // to 8 s of the show; from 8 to 28 s the sculpture turns in the middle
    // under the glow pass. A second on either side leaves room for the
    // screenshot's own time.
    using std::chrono::seconds;
    Screenshot title, sculpture;
    const bool titleSeen =
        seenInScene(launched, launched + seconds(7), dir.path() + "/title.ppm", showsTheTitle, title);
    const Clock::time_point seen = Clock::now();
    const bool sculptureSeen = titleSeen && seenInScene(seen + seconds(9), launched + seconds(27),
                                                        dir.path() + "/sculpture.ppm", showsTheSculpture, sculpture);
    ASSERT_TRUE(player.waitForExit(120000)) << player.standardError();
    const auto playedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched).count();

    EXPECT_EQ(player.exitStatus(), 0);
    EXPECT_EQ(player.standardError(), "");
    EXPECT_NE(player.standardOutput().find("Vorn Engine v.0.3 (beta). Build time "), std::string::npos);
    EXPECT_GE(playedMs, 47000) << "the show lasts 48 seconds";

    EXPECT_TRUE(titleSeen) << "the title, last seen: " << described(title);
    EXPECT_TRUE(sculptureSeen) << "the sculpture, last seen: " << described(sculpture);
}
