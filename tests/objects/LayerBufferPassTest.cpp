/*
 * Checks that what one track copies into a buffer can be shown by another track in the same frame,
 * directly or through a reference, and that the keyed bufferComponents changes what the copy
 * holds. The fixture registers the image, buffer, reference and four layers; each test keys what
 * track 0 shows, starts a test-driven clock and samples fixed pixels after each frame.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

uint32_t clockMs = 0;

uint32_t testClock()
{
    return clockMs;
}

const VideoSettings kWindow{800, 600, 24, false, ""};

// Probe points spread over the window, one in each quadrant.
const int kProbes[][2] = {{100, 500}, {700, 500}, {100, 100}, {700, 100}, {420, 280}};

std::vector<Rgba> probeWindow()
{
    std::vector<Rgba> pixels;
    for (const auto& p : kProbes)
        pixels.push_back(readPixel(p[0], p[1]));
    return pixels;
}

void declareLayer(Engine& engine, const std::string& name, const char* frame)
{
    // The layer's one argument names the image, buffer or reference it shows.
    const char* const argv[] = {frame};
    engine.createObject(name, "layer", 1, argv);
}

// Track 1 draws a picture into the frame buffer and the layer "grab" copies
// it into the buffer "screen"; track 0 shows the buffer through "direct" and
// through the reference "alias".
class LayerBufferPassTest : public GlTest {
protected:
    TempDir dir;
    Engine engine;

    void SetUp() override
    {
        GlTest::SetUp();
        engine.setHeaderField(HeaderTracks, "2");
        ASSERT_TRUE(engine.createTracks());
        const std::string picture = dir.path() + "/quad.png";
        ASSERT_TRUE(testimages::writePng(picture, testimages::quadrantPicture(640, 480)));
        ASSERT_TRUE(engine.addImage("quad", picture, GL_NEAREST, GL_CLAMP));
        ASSERT_TRUE(engine.addBuffer("screen", 800, 600, GL_NEAREST, GL_CLAMP));
        ASSERT_TRUE(engine.addReference("alias", "screen"));
        declareLayer(engine, "picture", "quad");
        declareLayer(engine, "grab", "screen");
        declareLayer(engine, "direct", "screen");
        declareLayer(engine, "throughAlias", "alias");
        ASSERT_TRUE(engine.setTrackTarget(0, 1, -1, 0));
        ASSERT_TRUE(engine.setEnabled("picture", 0, true, 1));
        ASSERT_TRUE(engine.setEnabled("grab", 0, true, 1));
        // renderToBuffer set to 1 is what makes grab fill the buffer screen.
        ASSERT_TRUE(engine.setParameter("grab", "renderToBuffer", 0, 1));
    }

    std::vector<Rgba> frameAt(uint32_t ms)
    {
        // The engine reads this counter through testClock, so the frame happens at ms.
        clockMs = ms;
        engine.updateFrame(kWindow);
        return probeWindow();
    }
};

bool isGrey(Rgba pixel)
{
    return pixel.r == pixel.g && pixel.g == pixel.b;
}

}  // namespace

TEST_F(LayerBufferPassTest, LowerTrackShowsTheBufferFilledInTheSameFrame)
{
    ASSERT_TRUE(engine.setEnabled("direct", 0, true, 0));
    // bufferComponents is 1 from tick 0, 0 from 1000 and 1 again from 2000; the checks show that 1
    // gives a grey copy and 0 a full-colour one.
    ASSERT_TRUE(engine.setParameter("grab", "bufferComponents", 0, 1));
    ASSERT_TRUE(engine.setParameter("grab", "bufferComponents", 1000, 0));
    ASSERT_TRUE(engine.setParameter("grab", "bufferComponents", 2000, 1));
    clockMs = 0;
    engine.setTickSource(&testClock);
    engine.startClock();

    // Frame 0 already shows the grey copy, so within one frame track 1 fills the buffer before
    // track 0 draws it.
    const std::vector<Rgba> grey = frameAt(0);
    for (const Rgba& pixel : grey)
        EXPECT_TRUE(isGrey(pixel));
    EXPECT_EQ(grey[3].r, 255) << "the white quadrant stays white";

    const std::vector<Rgba> colour = frameAt(1000);
    // Probes 0 to 3 see the red, green, blue and white quadrants; probe 4 lies in the same
    // quadrant as probe 3.
    const Rgba expected[] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    for (size_t i = 0; i < colour.size(); ++i) {
        EXPECT_EQ(colour[i].r, expected[i].r) << "probe " << i;
        EXPECT_EQ(colour[i].g, expected[i].g) << "probe " << i;
        EXPECT_EQ(colour[i].b, expected[i].b) << "probe " << i;
    }
    EXPECT_TRUE(isGrey(frameAt(2000)[0])) << "grey again after the next copy with bufferComponents 1";
}

TEST_F(LayerBufferPassTest, LayerThroughAReferenceShowsTheSamePicture)
{
    ASSERT_TRUE(engine.setEnabled("direct", 0, true, 0));
    ASSERT_TRUE(engine.setEnabled("direct", 1000, false, 0));
    ASSERT_TRUE(engine.setEnabled("throughAlias", 1000, true, 0));
    clockMs = 0;
    engine.setTickSource(&testClock);
    engine.startClock();

    // direct shows at 500 and throughAlias at 1500; both must give the same pixels.
    const std::vector<Rgba> direct = frameAt(500);
    const std::vector<Rgba> aliased = frameAt(1500);
    for (size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(direct[i].r, aliased[i].r) << "probe " << i;
        EXPECT_EQ(direct[i].g, aliased[i].g) << "probe " << i;
        EXPECT_EQ(direct[i].b, aliased[i].b) << "probe " << i;
    }
    // Probe 0 reads red, so the compared pixels are not blank.
    EXPECT_EQ(direct[0].r, 255);
    EXPECT_EQ(direct[0].g, 0);
}
