/*
 * Tests the "layer" scene object by drawing it with OpenGL into an 800 x 600 window and reading
 * pixels back, along with the lookup of object kinds by word. The LayerTest fixture writes each
 * picture as a PNG into a temporary directory and registers it in the host's resource store. The
 * pictures must be added before makeLayer, because init resolves frame names at once and reports
 * undeclared ones there. Its render helper copies the engine's per-frame sequence: every table
 * parameter, then advance, then a reset of GL state, then render. Checks go through viewPixel,
 * which maps layer coordinates to window pixels, and near, which compares colours within a
 * tolerance.
 */
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "base/Random.h"
#include "support/CollectedDiagnostics.h"
#include "support/GlWindow.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

using testimages::Picture;
using testimages::Pixel;

namespace {

// The viewport size; viewPixel and wholeFrame both assume the layer fills exactly this area.
const int kWidth = 800;
const int kHeight = 600;

// Positions must match the order of the layer's parameter table, because render matches settings
// by table index; ParameterCount (18) is checked against the table's entryCount.
enum LayerParameter {
    Frame,
    Zoom,
    ZoomX,
    ZoomY,
    Rotate,
    Red,
    Green,
    Blue,
    Brightness,
    Alpha,
    Blending,
    RenderToBuffer,
    BufferComponents,
    OffsetX,
    OffsetY,
    Fullscreen,
    Effect,
    EffectAmount,
    ParameterCount
};

// One override for render: the table index to replace and the value to put there.
struct Setting {
    LayerParameter index;
    float value;
};

// What the engine sets before every object's render.
void resetObjectState()
{
    glColor4f(1, 1, 1, 1);
    // GL_BLEND is disabled just below, so these factors matter only to an object that enables
    // blending without choosing its own.
    glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
    for (GLenum capability : {GL_BLEND, GL_TEXTURE_2D, GL_LIGHTING, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
        glDisable(capability);
    glEnable(GL_DEPTH_TEST);
    // Client arrays are switched off so that an array left enabled by an earlier draw cannot feed
    // the layer's drawing.
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        glDisableClientState(array);
}

// The pixel under a point of the layer's 200 x 150 view.
Rgba viewPixel(float x, float y)
{
    // Maps view x -100..100 and y -75..75 linearly onto 0..799 and 0..599, truncating: (0, 0)
    // gives pixel (400, 300), (-100, -75) gives (0, 0) and (99, 74) gives (796, 596).
    return readPixel(static_cast<int>((x + 100.0f) * kWidth / 200.0f),
                     static_cast<int>((y + 75.0f) * kHeight / 150.0f));
}

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2)
{
    // Only r, g and b are compared, so alpha never decides a result; by default each channel may
    // differ by up to 2.
    const int diffs[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b};
    for (int diff : diffs)
        if (std::abs(diff) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ") wanted ("
                   << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

// Opaque reference colours; near ignores their alpha.
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};

// Each test gets a fresh GL context from GlTest, its own temporary directory and its own store, so
// pictures do not carry over between tests.
class LayerTest : public GlTest {
protected:
    TempDir dir;
    // host is declared before store so that it is built before the reference binds to its member.
    StoreHost host;
    ResourceStore& store = host.store;

    void SetUp() override
    {
        GlTest::SetUp();
        // Identity projection and modelview matrices mean the layer's own transforms alone decide
        // where it lands in the window.
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Defaults to nearest filtering and clamping; the offset and jitter tests pass GL_REPEAT so
    // that shifted coordinates wrap.
    void addPicture(const std::string& name, const Picture& picture, int filter = GL_NEAREST, int wrap = GL_CLAMP)
    {
        const std::string path = dir.path() + "/" + name + ".png";
        // An ASSERT inside a void helper returns only from the helper, so the calling test keeps
        // running after a failure here.
        ASSERT_TRUE(testimages::writePng(path, picture));
        ASSERT_TRUE(store.addImage(name, path, filter, wrap));
    }

    // The vector's data() is passed as the argument list and its size as the count; an empty
    // vector gives a layer with no frames.
    std::unique_ptr<SceneObject> makeLayer(std::vector<const char*> frameNames)
    {
        std::unique_ptr<SceneObject> layer = makeObject("layer");
        // EXPECT rather than ASSERT, so a failed init still returns the object and the test can
        // check what it draws.
        EXPECT_TRUE(layer->init(host, static_cast<int>(frameNames.size()), frameNames.data()));
        return layer;
    }

    // Applies every parameter, as the engine does each frame: the defaults
    // with the given settings in their place, then renders once.
    static void render(SceneObject& layer, std::vector<Setting> settings, RenderPass pass = RenderPass::Display)
    {
        const ParameterTable table = layer.parameterTable();
        for (int i = 0; i < table.entryCount; ++i) {
            // Starts from the table's default and takes the last matching setting, so a later
            // duplicate index overrides an earlier one.
            float value = table.values[i];
            for (const Setting& s : settings)
                if (s.index == i)
                    value = s.value;
            layer.applyParameter(i, value);
        }
        layer.advance(16);
        // The reset comes after advance and just before render, so leftovers from earlier checks
        // never reach the layer's drawing.
        resetObjectState();
        layer.render(pass);
    }
};

}  // namespace

// Checks all 18 names in order against their defaults: zoom 100, colour, brightness and alpha 1,
// and everything else 0.
TEST(LayerTable, PublishesEighteenParametersAndTwoNamedValues)
{
    const std::unique_ptr<SceneObject> made = makeObject("layer");
    const SceneObject& layer = *made;
    const char* const names[] = {"frame",
                                 "zoom",
                                 "zoom.x",
                                 "zoom.y",
                                 "rotate",
                                 "r",
                                 "g",
                                 "b",
                                 "brightness",
                                 "alpha",
                                 "blending",
                                 "renderToBuffer",
                                 "bufferComponents",
                                 "offset.x",
                                 "offset.y",
                                 "fullscreen",
                                 "effect",
                                 "effect.amount"};
    const float defaults[] = {0, 100, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const ParameterTable table = layer.parameterTable();
    // ASSERT stops the test before the loop can index past either local array if the count
    // differs.
    ASSERT_EQ(table.entryCount, ParameterCount);
    EXPECT_EQ(table.reserved, 0);
    for (int i = 0; i < ParameterCount; ++i) {
        EXPECT_STREQ(table.names[i], names[i]);
        EXPECT_EQ(table.values[i], defaults[i]) << names[i];
    }
    // A second call must hand back the same names array, not a new copy.
    EXPECT_EQ(layer.parameterTable().names, table.names);
    const ParameterTable named = layer.namedValues();
    ASSERT_EQ(named.entryCount, 2);
    EXPECT_STREQ(named.names[0], "alpha");
    EXPECT_STREQ(named.names[1], "screen");
    EXPECT_EQ(named.values[0], 0.0f);
    EXPECT_EQ(named.values[1], 1.0f);
}

// Tells the kinds apart by entry count and first name: layer 18 and "frame", 3ds 10 and
// "rotate.x", camera 13 and "pos.x".
TEST(KindTable, KindWordsAreExactAndMakeTheirKinds)
{
    // Each kind shows itself by its table: the model's has its ten fixed
    // entries until a file is loaded.
    const struct {
        const char* word;
        int parameters;
        const char* firstName;
    } kinds[] = {{"layer", 18, "frame"}, {"3ds", 10, "rotate.x"}, {"camera", 13, "pos.x"}};
    for (const auto& k : kinds) {
        const std::unique_ptr<SceneObject> object = makeObject(k.word);
        ASSERT_NE(object, nullptr) << k.word;
        const ParameterTable table = object->parameterTable();
        ASSERT_EQ(table.entryCount, k.parameters) << k.word;
        EXPECT_STREQ(table.names[0], k.firstName) << k.word;
    }
    // Lookup is exact: a different case, a trailing space, the empty word or an unknown word all
    // give null.
    for (const char* unknown : {"Layer", "3DS", "camera ", "", "plugin"})
        EXPECT_EQ(findObjectKind(unknown), nullptr) << unknown;
}

TEST_F(LayerTest, DefaultsShowThePictureUprightOverTheWholeViewport)
{
    // Probes sit one pixel in from each window edge; window row 0 is the bottom, so readPixel(1,
    // kHeight - 2) is the top-left corner, where red is expected.
    addPicture("quad", testimages::quadrantPicture(640, 480));
    auto layer = makeLayer({"quad"});
    render(*layer, {});
    EXPECT_TRUE(near(readPixel(1, kHeight - 2), kRed));
    EXPECT_TRUE(near(readPixel(kWidth - 2, kHeight - 2), kGreen));
    EXPECT_TRUE(near(readPixel(1, 1), kBlue));
    EXPECT_TRUE(near(readPixel(kWidth - 2, 1), kWhite));
}

// Reuses one layer for every case, relying on render reapplying all parameters each time.
TEST_F(LayerTest, ZoomScalesAroundTheCentreAndRotationTurnsCounterClockwise)
{
    addPicture("quad", testimages::quadrantPicture(64, 64));
    auto layer = makeLayer({"quad"});
    struct Probe {
        float x, y;
        Rgba colour;
    };
    struct Case {
        std::vector<Setting> settings;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // central half: x -50..50, y -37.5..37.5
        {{{Zoom, 50}}, {{-49, 36, kRed}, {49, -36, kWhite}, {-51, 0, kBlack}, {0, 39, kBlack}}},
        // zoom.y stretches only the height: y -100..100
        {{{Zoom, 50}, {ZoomY, 62.5f}}, {{-49, 74, kRed}, {-51, 74, kBlack}}},
        // zoom.x and fullscreen change nothing
        {{{ZoomX, 50}, {Fullscreen, 1}}, {{-99, 74, kRed}, {99, -74, kWhite}}},
        // a quarter turn brings the top-left quadrant to the bottom-left
        {{{Rotate, 90}}, {{-30, -30, kRed}, {-30, 30, kGreen}, {30, -30, kBlue}, {30, 30, kWhite}, {90, 0, kBlack}}},
    };
    for (const Case& c : cases) {
        // Clearing between cases keeps earlier, larger drawings from showing at the probes that
        // expect black.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        render(*layer, c.settings);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(viewPixel(p.x, p.y), p.colour)) << "at " << p.x << ", " << p.y;
    }
}

// Each channel is 255 x colour x brightness: 255 x 1 x 0.8 = 204, 255 x 0.5 x 0.8 = 102, 255 x
// 0.25 x 0.8 = 51.
TEST_F(LayerTest, ColourTimesBrightnessTintsThePicture)
{
    addPicture("white", testimages::solidPicture(4, 4, {255, 255, 255, 255}));
    auto layer = makeLayer({"white"});
    render(*layer, {{Red, 1.0f}, {Green, 0.5f}, {Blue, 0.25f}, {Brightness, 0.8f}});
    EXPECT_TRUE(near(viewPixel(0, 0), {204, 102, 51, 255}));
}

// In the cases, 1 and 4 mix by alpha (0.25 red over blue gives 64 and 191), 2 adds red x alpha
// onto the blue, and 0, 3 and -1 cover it fully with red.
TEST_F(LayerTest, BlendModesMixWithWhatIsBelow)
{
    addPicture("white", testimages::solidPicture(4, 4, {255, 255, 255, 255}));
    auto below = makeLayer({"white"});
    auto above = makeLayer({"white"});
    struct Case {
        float blending, alpha;
        Rgba expected;
    };
    // below: opaque blue; above: red at the given alpha
    const Case cases[] = {{1, 0.5f, {128, 0, 128, 255}},
                          {2, 0.5f, {128, 0, 255, 255}},
                          {0, 0.5f, kRed},
                          {3, 0.5f, kRed},
                          {-1, 0.5f, kRed},
                          {4, 0.25f, {64, 0, 191, 255}},
                          {2, 1.0f, {255, 0, 255, 255}}};
    // No clear between cases; redrawing the opaque blue layer each time replaces the previous
    // result at the probe.
    for (const Case& c : cases) {
        render(*below, {{Red, 0}, {Green, 0}});
        render(*above, {{Green, 0}, {Blue, 0}, {Alpha, c.alpha}, {Blending, c.blending}});
        EXPECT_TRUE(near(viewPixel(0, 0), c.expected)) << "blending " << c.blending << " alpha " << c.alpha;
    }
}

TEST_F(LayerTest, OffsetScrollsARepeatedTextureAndWrapsAround)
{
    Picture halves = testimages::solidPicture(64, 64, {255, 0, 0, 255});
    // Columns 32 to 63 turn green, so s below 0.5 samples red and s from 0.5 up samples green.
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            halves.at(x, y) = {0, 255, 0, 255};
    // GL_REPEAT makes coordinates pushed past 1 wrap back into the picture.
    addPicture("halves", halves, GL_NEAREST, GL_REPEAT);
    auto layer = makeLayer({"halves"});
    render(*layer, {});
    EXPECT_TRUE(near(viewPixel(-60, 0), kRed));
    EXPECT_TRUE(near(viewPixel(60, 0), kGreen));
    // The expectations fit s = (x + 100) / 200 + offset: with offset 0.5, x = -60 gives s = 0.7
    // (green) and x = 60 gives 1.3, which wraps to 0.3 (red).
    render(*layer, {{OffsetX, 0.5f}});
    EXPECT_TRUE(near(viewPixel(-60, 0), kGreen));
    EXPECT_TRUE(near(viewPixel(60, 0), kRed));
    // With offset 0.25, x = -60 gives s = 0.45 (red), x = -10 gives 0.7 (green) and x = 60 gives
    // 1.05, which wraps to 0.05 (red); the vertical offset cannot show in a picture that is the
    // same in every row.
    render(*layer, {{OffsetX, 0.25f}, {OffsetY, 0.5f}});
    EXPECT_TRUE(near(viewPixel(-60, 0), kRed));
    EXPECT_TRUE(near(viewPixel(-10, 0), kGreen));
    EXPECT_TRUE(near(viewPixel(60, 0), kRed));
}

// Three frames, so the index is taken modulo 3: 5 gives 2 (blue) and 1.9 truncates to 1 (green).
TEST_F(LayerTest, FrameNumberWrapsAsAnUnsignedNumber)
{
    addPicture("red", testimages::solidPicture(2, 2, {255, 0, 0, 255}));
    addPicture("green", testimages::solidPicture(2, 2, {0, 255, 0, 255}));
    addPicture("blue", testimages::solidPicture(2, 2, {0, 0, 255, 255}));
    auto layer = makeLayer({"red", "green", "blue"});
    struct Case {
        float frame;
        Rgba colour;
    };
    // -1 read as a 32-bit unsigned number is 4294967295, which is 0 mod 3 (red); -2 is 4294967294,
    // which is 2 mod 3 (blue); -0.9 truncates to 0.
    const Case cases[] = {
        {0, kRed},  {1, kGreen}, {2, kBlue},    {5, kBlue},      {1.9f, kGreen},
        {-1, kRed}, {-2, kBlue}, {-0.9f, kRed}, {1e20f, kGreen}, {std::numeric_limits<float>::quiet_NaN(), kRed}};
    for (const Case& c : cases) {
        render(*layer, {{Frame, c.frame}});
        EXPECT_TRUE(near(viewPixel(0, 0), c.colour)) << "frame " << c.frame;
    }
}

TEST_F(LayerTest, UndeclaredFrameDrawsTheLayerColourAndNoFramesDrawNothing)
{
    // Collects the diagnostics printed while it lives, so the message from init can be compared
    // exactly.
    CollectedDiagnostics diagnostics;
    auto untextured = makeLayer({"nowhere"});
    EXPECT_EQ(diagnostics.take(), "Image 'nowhere' not declared in Resources block\n");
    // With no texture the layer draws its colour: red 1, green 0 and blue 1 give magenta.
    render(*untextured, {{Green, 0}});
    EXPECT_TRUE(near(viewPixel(0, 0), {255, 0, 255, 255}));

    glClear(GL_COLOR_BUFFER_BIT);
    auto empty = makeLayer({});
    render(*empty, {});
    // A layer with no frames must draw nothing and raise no GL error, both in a display pass and
    // in a buffer pass asking to render to a buffer.
    render(*empty, {{RenderToBuffer, 1}}, RenderPass::Buffer);
    EXPECT_TRUE(near(viewPixel(0, 0), kBlack));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LayerTest, MatricesAreRestoredAfterDrawing)
{
    addPicture("white", testimages::solidPicture(2, 2, {255, 255, 255, 255}));
    auto layer = makeLayer({"white"});
    // Non-identity matrices let the test tell a true restore apart from a reset to identity.
    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    GLfloat projection[16], modelview[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Effects 0, 1 and 2, each with a rotation, must all leave the matrix mode and both matrices
    // as they found them.
    for (float effect : {0.0f, 1.0f, 2.0f}) {
        render(*layer, {{Effect, effect}, {EffectAmount, 3}, {Rotate, 30}});
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        glGetFloatv(GL_PROJECTION_MATRIX, after);
        EXPECT_TRUE(std::equal(projection, projection + 16, after)) << "effect " << effect;
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_TRUE(std::equal(modelview, modelview + 16, after)) << "effect " << effect;
    }
}

// Additive blending with a white picture makes the centre's red the sum of the copies landing on
// it.
TEST_F(LayerTest, RingBlurDrawsSixCopiesPerRing)
{
    addPicture("white", testimages::solidPicture(4, 4, {255, 255, 255, 255}));
    auto layer = makeLayer({"white"});
    struct Case {
        float amount, brightness;
        int copies;
    };
    // Additive: each copy adds brightness / (5 x amount) of white.
    const Case cases[] = {{1, 0.5f, 6}, {4, 2.0f, 6}, {4.5f, 1.0f, 12}, {10.2f, 1.0f, 18}, {12.75f, 2.55f, 24}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        render(*layer, {{Effect, 2}, {EffectAmount, c.amount}, {Blending, 2}, {Brightness, c.brightness}});
        const double perCopy = 255.0 * c.brightness / (5.0 * c.amount);
        const Rgba centre = viewPixel(0, 0);
        // The tolerance allows half a step of rounding per copy plus one.
        EXPECT_NEAR(centre.r, c.copies * perCopy, c.copies * 0.5 + 1) << "amount " << c.amount;
    }
    // Alpha blending: each copy covers 1 / (5 x amount) of what is below.
    for (float blending : {0.0f, 1.0f}) {
        glClear(GL_COLOR_BUFFER_BIT);
        render(*layer, {{Effect, 2}, {EffectAmount, 1}, {Blending, blending}});
        // Blending 0 and 1 both act as alpha blending here: six copies at 1/5 each cover 1 - 0.8^6
        // of the black, about 188 of 255.
        EXPECT_NEAR(viewPixel(0, 0).g, 255.0 * (1.0 - std::pow(0.8, 6)), 4.0);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    // An amount of zero, below zero or NaN must draw no copies, leaving the centre black.
    for (float amount : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
        render(*layer, {{Effect, 2}, {EffectAmount, amount}, {Blending, 2}});
    EXPECT_TRUE(near(viewPixel(0, 0), kBlack));
}

TEST_F(LayerTest, RingBlurPlacesCopiesOnFiveRaysFromStraightUp)
{
    // A 1 x 0.75 unit rectangle; rings every 0.4 units out to 4.0 draw five
    // rays of copies: straight up (angle 0) and every 72 degrees clockwise
    // from there, since dx = sin(angle) and dy = cos(angle). Each copy adds
    // full white.
    addPicture("white", testimages::solidPicture(4, 4, {255, 255, 255, 255}));
    auto layer = makeLayer({"white"});
    // Brightness 5 x amount makes each additive copy weigh 5 x amount / (5 x amount) = 1, so any
    // covered pixel is full white.
    const float amount = 40.5f;
    render(*layer, {{Effect, 2}, {EffectAmount, amount}, {Blending, 2}, {Brightness, 5 * amount}, {Zoom, 0.5f}});
    const float kPi = 3.14159265f;
    struct Probe {
        float angleDegrees, radius;
        Rgba colour;
    };
    // At radius 3.6 the 36 degrees between a ray and the midpoint to its neighbour is about 3.6 x
    // sin 36 = 2.1 units, far beyond the rectangle's 0.5 half-width, so such points stay black.
    const Probe probes[] = {
        {0, 2.0f, kWhite},   {0, 3.6f, kWhite},    {0, 4.0f, kWhite},   {72, 3.6f, kWhite}, {-72, 3.6f, kWhite},
        {144, 3.6f, kWhite}, {-144, 3.6f, kWhite}, {0, 4.75f, kBlack},  // beyond the last ring, at radius 40 / 10
        {90, 3.6f, kBlack},  {-90, 3.6f, kBlack},  {180, 3.6f, kBlack}, {36, 3.6f, kBlack},
    };
    for (const Probe& p : probes) {
        const float angle = p.angleDegrees * kPi / 180.0f;
        // Angles are measured clockwise from straight up, so positive angles move towards +x.
        EXPECT_TRUE(near(viewPixel(std::sin(angle) * p.radius, std::cos(angle) * p.radius), p.colour))
            << p.angleDegrees << " degrees clockwise from up, radius " << p.radius;
    }
}

namespace {

// Fragments that passed the depth test while `draw` ran: what it drew.
GLuint fragmentsDrawnBy(const std::function<void()>& draw)
{
    using GenQueries = void (*)(GLsizei, GLuint*);
    using QueryAction = void (*)(GLenum, GLuint);
    using EndQuery = void (*)(GLenum);
    using QueryResult = void (*)(GLuint, GLenum, GLuint*);
    // The occlusion-query functions are looked up at runtime through SDL rather than called by
    // name.
    const auto genQueries = reinterpret_cast<GenQueries>(SDL_GL_GetProcAddress("glGenQueries"));
    const auto deleteQueries = reinterpret_cast<GenQueries>(SDL_GL_GetProcAddress("glDeleteQueries"));
    const auto beginQuery = reinterpret_cast<QueryAction>(SDL_GL_GetProcAddress("glBeginQuery"));
    const auto endQuery = reinterpret_cast<EndQuery>(SDL_GL_GetProcAddress("glEndQuery"));
    const auto queryResult = reinterpret_cast<QueryResult>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    EXPECT_TRUE(genQueries && deleteQueries && beginQuery && endQuery && queryResult);
    GLuint query = 0;
    genQueries(1, &query);
    beginQuery(GL_SAMPLES_PASSED, query);
    draw();
    endQuery(GL_SAMPLES_PASSED);
    GLuint fragments = 0;
    // Asking for GL_QUERY_RESULT waits until the count is ready.
    queryResult(query, GL_QUERY_RESULT, &fragments);
    deleteQueries(1, &query);
    return fragments;
}

std::vector<uint8_t> wholeFrame()
{
    // 800 x 600 pixels x 4 bytes is 1,920,000 bytes, read from the bottom-left corner.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

// A copy weighing less than half a step of an 8-bit colour rounds back to
// the pixel below (shown here on this OpenGL with quads drawn by hand over
// every shade), so a ring blur whose copies all weigh that little draws
// nothing at all, however many rings its amount asks for.
TEST_F(LayerTest, RingBlurTooFaintToChangeAPixelDrawsNothing)
{
    // A 256 x 1 background with a distinct colour in every column; blue is x x 7 taken mod 256,
    // which visits every value 0 to 255 once because 7 is odd.
    Picture shades = testimages::solidPicture(256, 1, {0, 0, 0, 255});
    for (int x = 0; x < 256; ++x)
        shades.pixels[static_cast<size_t>(x)] = {static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x),
                                                 static_cast<uint8_t>(x * 7), 255};
    addPicture("shades", shades, GL_NEAREST);
    addPicture("white", testimages::solidPicture(4, 4, {255, 255, 255, 255}));
    auto background = makeLayer({"shades"});
    auto layer = makeLayer({"white"});
    render(*background, {});
    const std::vector<uint8_t> below = wholeFrame();

    // Less than half a step (0.5 / 255) of an 8-bit colour.
    const float faint = 0.4f / 255.0f;
    for (BlendMode mode : {AdditiveBlending, AlphaBlending}) {
        resetObjectState();
        setBlendMode(mode);
        // Alpha blending uses faint alpha on white, and additive uses a faint colour at full
        // alpha, matching the weights in the cases below.
        glColor4f(1, 1, 1, faint);
        if (mode == AdditiveBlending)
            glColor4f(faint, faint, faint, 1);
        // With identity matrices from SetUp, each quad from -1 to 1 covers the whole window.
        for (int copy = 0; copy < 6; ++copy) {
            glBegin(GL_QUADS);
            glVertex2f(-1, -1);
            glVertex2f(1, -1);
            glVertex2f(1, 1);
            glVertex2f(-1, 1);
            glEnd();
        }
        EXPECT_TRUE(wholeFrame() == below) << "blend mode " << mode;
    }

    struct Case {
        float blending, amount, brightness;
        bool drawn;
    };
    // Additive copies weigh brightness / (5 x amount), the others 1 / (5 x amount).
    const Case cases[] = {{2, 1e30f, 1, false}, {2, 100, 0.5f, false}, {2, 100, 1, true},  {0, 1e6f, 100, false},
                          {0, 300, 1, false},   {0, 100, 1, true},     {1, 1000, 1, false}};
    for (const Case& c : cases) {
        // Redrawing the background before each case undoes any change from a case that did draw,
        // so the comparison with below stays valid.
        render(*background, {});
        const GLuint fragments = fragmentsDrawnBy([&] {
            render(*layer, {{Effect, 2}, {EffectAmount, c.amount}, {Blending, c.blending}, {Brightness, c.brightness}});
        });
        // Counting fragments shows that nothing was sent to be drawn at all, which a matching
        // frame alone cannot prove.
        EXPECT_EQ(fragments > 0, c.drawn) << "blending " << c.blending << ", amount " << c.amount;
        if (!c.drawn) {
            EXPECT_TRUE(wholeFrame() == below) << "blending " << c.blending << ", amount " << c.amount;
        }
    }
}

TEST_F(LayerTest, RingBlurWithAHugeAmountStillEnds)
{
    addPicture("white", testimages::solidPicture(4, 4, {255, 255, 255, 255}));
    auto layer = makeLayer({"white"});
    // Huge and infinite amounts must still return and leave no GL error; zoom 0.01 keeps each copy
    // tiny.
    for (float amount : {1e30f, std::numeric_limits<float>::infinity()})
        render(*layer, {{Effect, 2}, {EffectAmount, amount}, {Zoom, 0.01f}});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// The generator's hidden state, recovered from three consecutive outputs.
uint32_t recoverRandomState(int first, int second, int third)
{
    // An output gives only bits 16 to 30 of the state, so bit 31 and the low 16 bits are searched:
    // 2 x 65536 candidates, each stepped twice and checked against the next two outputs.
    for (uint32_t high = 0; high < 2; ++high)
        for (uint32_t low = 0; low < 0x10000; ++low) {
            uint32_t state = (high << 31) | (static_cast<uint32_t>(first) << 16) | low;
            state = state * 214013u + 2531011u;
            if (static_cast<int>((state >> 16) & 0x7FFF) != second)
                continue;
            state = state * 214013u + 2531011u;
            if (static_cast<int>((state >> 16) & 0x7FFF) == third)
                return state;
        }
    return 0;
}

// Advances the copied state with the same multiply-and-add step and returns bits 16 to 30, as the
// generator's outputs do.
int predictRandom(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace

TEST_F(LayerTest, JitterMovesTheTextureByTwoDrawsOfTheSharedGenerator)
{
    // Texel (x, y) holds red x and green y.
    Picture ramp = testimages::solidPicture(256, 256, {0, 0, 0, 255});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.at(x, y) = {static_cast<uint8_t>(x), static_cast<uint8_t>(255 - y), 0, 255};
    addPicture("ramp", ramp, GL_NEAREST, GL_REPEAT);
    auto layer = makeLayer({"ramp"});
    // Three draws from the shared generator are enough to recover its state for prediction.
    const int first = nextRandom(), second = nextRandom(), third = nextRandom();
    uint32_t state = recoverRandomState(first, second, third);
    ASSERT_NE(state, 0u);
    for (int frame = 0; frame < 3; ++frame) {
        // Each render is expected to take exactly two draws, s first and then t.
        const int sDraw = predictRandom(state), tDraw = predictRandom(state);
        render(*layer, {{Effect, 1}, {OffsetX, 0.25f}});
        // The bottom-left pixel samples texture coordinate (offset s, offset t).
        const Rgba corner = readPixel(0, 0);
        // The s offset is 0.25 plus (draw mod 100) / 100, wrapped into 0..1; for example a draw
        // ending in 80 gives 1.05, which wraps to 0.05, about red 13 on the 256-texel ramp.
        EXPECT_NEAR(corner.r, std::fmod(0.25 + (sDraw % 100) * 0.01, 1.0) * 256, 1.5) << "frame " << frame;
        EXPECT_NEAR(corner.g, (tDraw % 100) * 0.01 * 256, 1.5) << "frame " << frame;
    }
    // After three frames the generator's next output still matches the prediction, so the layer
    // took no extra draws.
    EXPECT_EQ(nextRandom(), predictRandom(state));
}

TEST_F(LayerTest, RenderToBufferCopiesTheFrameBufferOnlyInBufferPasses)
{
    addPicture("white", testimages::solidPicture(2, 2, {255, 255, 255, 255}));
    // A buffer as large as the window, with 4 components.
    ASSERT_TRUE(store.addBuffer("screen", kWidth, kHeight, 4, GL_NEAREST, GL_CLAMP));
    auto colour = makeLayer({"white"});
    auto capture = makeLayer({"screen"});
    auto show = makeLayer({"screen"});
    const TextureRecord screen = store.findResource("screen");
    struct Case {
        float components;
        GLint format;
    };
    // BufferComponents 1 must make a luminance copy and 0 an RGB copy.
    const Case cases[] = {{1, GL_LUMINANCE}, {0, GL_RGB}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        render(*colour, {{Green, 0.5f}, {Blue, 0}});
        // The capture layer reads the framebuffer that the orange layer just drew, so it must
        // render after it.
        render(*capture, {{RenderToBuffer, 1}, {BufferComponents, c.components}}, RenderPass::Buffer);
        EXPECT_TRUE(near(viewPixel(0, 0), {255, 128, 0, 255})) << "the copy draws nothing";
        glBindTexture(GL_TEXTURE_2D, screen.texture);
        GLint format = 0, width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(format, c.format);
        // The copy must keep the size recorded for the buffer's texture.
        EXPECT_EQ(width, screen.textureWidth);
        EXPECT_EQ(height, screen.textureHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        render(*show, {});
        const Rgba shown = viewPixel(0, 0);
        if (c.format == GL_RGB) {
            EXPECT_TRUE(near(shown, {255, 128, 0, 255}, 3));
        } else {
            // A luminance copy shows as grey with all channels equal, so only greyness and a
            // nonzero level are checked.
            EXPECT_GT(shown.r, 0);
            EXPECT_TRUE(shown.r == shown.g && shown.g == shown.b) << "grey";
        }
    }
    // In a pass to the display the same layer draws its frame instead.
    glClear(GL_COLOR_BUFFER_BIT);
    // The last copy held orange (255, 128, 0); tinting red to 0 leaves (0, 128, 0).
    render(*capture, {{RenderToBuffer, 1}, {Red, 0}}, RenderPass::Display);
    EXPECT_TRUE(near(viewPixel(0, 0), {0, 128, 0, 255}, 3));
}
