// Plays the bundled show (a copy of the source tree's data/) in the real
// player to its end, and looks at the virtual screen twice while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/PlayerProcess.h"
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

void captureAt(Clock::time_point when, const std::string& path, Screenshot& shot)
{
    std::this_thread::sleep_until(when);
    ASSERT_TRUE(captureScreen(path, shot));
    ASSERT_GE(shot.width, 800);
    ASSERT_GE(shot.height, 600);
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

    const Clock::time_point begin = Clock::now();
    PlayerProcess player(dir.path(), {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(player.started());
    // The window sits at the top-left of the screen. At 5 s the title is up;
    // at 19 s the sculpture turns in the middle under the glow pass.
    Screenshot title, sculpture;
    captureAt(begin + std::chrono::seconds(5), dir.path() + "/title.ppm", title);
    captureAt(begin + std::chrono::seconds(19), dir.path() + "/sculpture.ppm", sculpture);
    ASSERT_TRUE(player.waitForExit(120000)) << player.standardError();
    const auto playedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();

    EXPECT_EQ(player.exitStatus(), 0);
    EXPECT_EQ(player.standardError(), "");
    EXPECT_NE(player.standardOutput().find("Vorn Engine v.0.3 (beta). Build time "), std::string::npos);
    EXPECT_GE(playedMs, 47000) << "the show lasts 48 seconds";

    EXPECT_GT(maxBrightness(title, {200, 110, 400, 120}), 200) << "the logo's letters are bright";
    EXPECT_GT(meanBrightness(title, {0, 0, 800, 600}), 15) << "the title screen is not black";
    EXPECT_GT(meanBrightness(sculpture, {370, 270, 60, 60}), 50) << "the core in the centre is lit";
    EXPECT_LT(meanBrightness(sculpture, {0, 0, 40, 40}), 110) << "the corners show the dark nebula";
    EXPECT_LT(meanBrightness(sculpture, {760, 560, 40, 40}), 110);
}
