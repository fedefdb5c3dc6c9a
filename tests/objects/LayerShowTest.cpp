// Plays a 2D show in the real player and looks at the virtual screen while
// it runs: a picture drawn into a buffer on track 1, shown at half size on
// track 0 under an additive glow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

const char* const kScript = R"(Header
  title = "Layer show"
  tracks = 2
  bpm = 60
End

Resources
  quad = image (data/quad.png -nearest)
  white = image data/white.png
  screen = buffer ()
  lost = image data/lost.png
End

Objects
  picture = layer quad
  grab = layer screen
  show = layer screen
  glow = layer white
  ghost = layer lost
End

Script
  @0 track 1 to buffer
  @0 enable (1 picture grab)
  @0 grab.renderToBuffer = 1
  @0 enable (0 show glow)
  @0 show.zoom = 50
  @0 glow.blending = 2
  @0 glow.alpha = 0.5
  @0 glow.r = 0
  @0 glow.g = 0
  @8 end
End
)";

// Where the show's picture is known: the buffer's picture covers x 200..600,
// y 150..450 of the window; the glow adds half of blue everywhere.
const struct {
    int x, y;
    testimages::Pixel colour;
} expectedPixels[] = {
    {250, 200, {255, 0, 128, 255}},   {550, 200, {0, 255, 128, 255}}, {250, 400, {0, 0, 255, 255}},
    {550, 400, {255, 255, 255, 255}}, {100, 100, {0, 0, 128, 255}},   {700, 500, {0, 0, 128, 255}},
};

bool near(testimages::Pixel actual, testimages::Pixel expected)
{
    return std::abs(actual.r - expected.r) <= 3 && std::abs(actual.g - expected.g) <= 3 &&
           std::abs(actual.b - expected.b) <= 3;
}

bool showsTheShow(const Screenshot& shot)
{
    if (shot.width < 800 || shot.height < 600)
        return false;
    for (const auto& pixel : expectedPixels)
        if (!near(shot.at(pixel.x, pixel.y), pixel.colour))
            return false;
    return true;
}

}  // namespace

TEST(LayerShow, PlaysInThePlayerWithBuffersAndBlending)
{
    const char* binary = std::getenv("VORN_BINARY");
    if (!binary || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs VORN_BINARY and an X display";
    TempDir dir;
    dir.write("data/script.txt", kScript);
    ASSERT_TRUE(testimages::writePng(dir.path() + "/data/quad.png", testimages::quadrantPicture(64, 64)));
    ASSERT_TRUE(
        testimages::writePng(dir.path() + "/data/white.png", testimages::solidPicture(4, 4, {255, 255, 255, 255})));

    // The window opens at the top-left of the screen, which has no window
    // manager. The picture holds from the first frame to the end at 8 s.
    PlayerProcess player(dir.path(), {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(player.started());
    Screenshot shot;
    const bool shown = waitForScreen(dir.path() + "/shot.ppm", showsTheShow, 60000, shot);
    ASSERT_TRUE(player.waitForExit(60000)) << "the player did not end after its end time";
    EXPECT_EQ(player.exitStatus(), 0);
    const std::string errors = player.standardError();
    EXPECT_NE(errors.find("Unable to load an image: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("Image 'lost' not declared in Resources block\n"), std::string::npos) << errors;

    ASSERT_GE(shot.width, 800) << "no screenshot";
    ASSERT_GE(shot.height, 600);
    EXPECT_TRUE(shown) << "the show's picture never appeared";
    for (const auto& pixel : expectedPixels) {
        const testimages::Pixel actual = shot.at(pixel.x, pixel.y);
        EXPECT_TRUE(near(actual, pixel.colour)) << "at " << pixel.x << ", " << pixel.y << ": (" << int(actual.r) << ", "
                                                << int(actual.g) << ", " << int(actual.b) << ")";
    }
}
