// The capture's frames against the same timeline times drawn in the
// player's window: layers, a buffer pass and a textured model. Needs an X
// display for the window; the capture itself runs without one.
#include <GL/gl.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/CaptureTarget.h"
#include "engine/Engine.h"
#include "player/GlSetup.h"
#include "support/ChunkWriter.h"
#include "support/GlWindow.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

constexpr int width = 800;
constexpr int height = 600;
// At 4 frames a second, the script's one-second show gives the 4 frames asserted below.
constexpr int fps = 4;

// grab renders into the buffer scene, which view then shows turned and at alpha 0.8. Each frame
// therefore needs a buffer pass, and the ship and view both turn over the whole second.
const char* const script = R"(Header
  tracks = 2
End
Resources
  sky = image data/sky.png
  hull.png = image data/hull.png
  scene = buffer 256
End
Objects
  bg = layer sky
  cam = camera ()
  ship = 3ds data/ship.3ds
  grab = layer scene
  view = layer scene
End
Script
  @0 track 1 to buffer 256
  @0 enable (1 bg cam ship grab)
  @0 enable (bg cam ship view)
  @0 grab.renderToBuffer = 1
  @0 cam.pos.z = 4
  @0 ship.rotate.y = 0 to 360 in @1
  @0 ship.rotate.x = 30
  @0 view.zoom = 40
  @0 view.blending = 1
  @0 view.alpha = 0.8
  @0 view.rotate = 0 to 90 in @1
  @1 end
End
)";

// A textured square in two triangles, its material's map stored as hull.png.
std::string squareModel()
{
    // The model has four corners with texture coordinates that span the map exactly once, and two
    // triangles that share corners 0 and 2.
    return TexturedMeshFile("square", "HULL", "hull.png", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                            {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}, {1, 1});
}

// The window's picture, rows from the top, 3 bytes a pixel.
std::vector<uint8_t> windowPixels()
{
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
    // An alignment of 1 packs the rows tightly, so width × height × 3 bytes is the exact size
    // needed for any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // glReadPixels returns rows from the bottom up. Row y of the result is row height-1-y of the
    // read, so y = 0 takes the last 2400-byte row.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * rowBytes), rowBytes,
                    rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
    return rows;
}

// A captured frame, rows from the top, 3 bytes a pixel; empty if unreadable.
std::vector<uint8_t> framePixels(const std::string& file)
{
    std::vector<uint8_t> pixels;
    SDL_Surface* picture = IMG_Load(file.c_str());
    if (!picture)
        return pixels;
    // Any other size or bytes-per-pixel leaves the vector empty, and the size assertion in the
    // test then reports the frame.
    if (picture->w == width && picture->h == height && picture->format->BytesPerPixel == 3) {
        SDL_LockSurface(picture);
        for (int y = 0; y < height; ++y) {
            const auto* row = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch;
            for (int x = 0; x < width; ++x) {
                const uint8_t* bytes = row + x * 3;
                // The three bytes are put back together in the surface's byte order, so SDL_GetRGB
                // can apply the surface's own masks whatever channel order the loader chose.
                const Uint32 value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? bytes[0] | bytes[1] << 8 | bytes[2] << 16
                                                                     : bytes[0] << 16 | bytes[1] << 8 | bytes[2];
                Uint8 r, g, b;
                SDL_GetRGB(value, picture->format, &r, &g, &b);
                pixels.insert(pixels.end(), {r, g, b});
            }
        }
        SDL_UnlockSurface(picture);
    }
    SDL_FreeSurface(picture);
    return pixels;
}

class CaptureGolden : public GlTest {};

TEST_F(CaptureGolden, FramesMatchTheWindowAtTheSameTimes)
{
    TempDir show;
    std::filesystem::create_directories(show.path() + "/data");
    ASSERT_TRUE(testimages::writePng(show.path() + "/data/sky.png", testimages::quadrantPicture(64, 64)));
    ASSERT_TRUE(testimages::writePng(show.path() + "/data/hull.png", testimages::quadrantPicture(32, 32)));
    show.write("data/ship.3ds", squareModel());
    show.write("data/script.txt", script);
    // DISPLAY is cleared only for the player's run, so the capture has no X server, while this
    // process keeps its display for drawing.
    const PlayerRun run =
        runPlayer(show.path(), 60000, {"DISPLAY="}, {"--capture", "frames", "--fps", std::to_string(fps)});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const std::string previous = std::filesystem::current_path().string();
    // The engine's header and block loads below are made with the show folder as the current
    // directory. The previous directory is restored after the block.
    std::filesystem::current_path(show.path());
    {
        Engine engine;
        ASSERT_TRUE(engine.loadHeader());
        setUpGlState(width, height);
        ASSERT_TRUE(engine.loadBlocks());
        // The clock is built from the same start, end and fps the capture used, so frame n here is
        // drawn at the time the capture drew frame n.
        const CaptureClock clock{engine.startOffset(), engine.endTime(), fps};
        ASSERT_EQ(clock.frameCount(), 4u);
        uint32_t before = 0;
        std::vector<uint8_t> first;
        CaptureTarget frames;
        frames.path = show.path() + "/frames";
        for (uint64_t frame = 0; frame < clock.frameCount(); ++frame) {
            const uint32_t t = clock.frameTime(frame);
            // The second argument is the time since the previous frame drawn; it is 0 for frame 0.
            engine.drawFrame(t, t - before, width, height);
            before = t;
            const std::vector<uint8_t> window = windowPixels();
            const std::vector<uint8_t> captured = framePixels(frames.path + "/" + frames.frameName(frame));
            ASSERT_EQ(captured.size(), window.size()) << "frame " << frame;
            size_t differing = 0;
            for (size_t i = 0; i < window.size(); ++i)
                differing += std::abs(window[i] - captured[i]) > 2;
            EXPECT_LE(differing, window.size() / 1000) << "frame " << frame << " at " << t << " ms";
            // Every later frame must differ from the first one, which shows that the rotations
            // advance.
            if (frame == 0)
                first = captured;
            else
                EXPECT_NE(captured, first) << "the model and the layer turn: frame " << frame;
        }
    }
    std::filesystem::current_path(previous);
}

}  // namespace
