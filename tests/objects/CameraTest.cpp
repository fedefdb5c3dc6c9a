/*
 * Checks the camera scene object: its published parameter table, the view and perspective it loads
 * on render, near-plane clipping in a real window, and keyed parameters over time. Some tests
 * render the object from makeObject directly; the others run it in a one-track Engine next to a
 * Painter that snapshots the GL matrices at its own render, while a global counter feeds the
 * engine's clock so the test sets each frame's time.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <functional>
#include <memory>

#include "ObjectTestSupport.h"
#include "engine/Engine.h"
#include "support/GlWindow.h"

namespace {

struct Matrices {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
};

Matrices currentMatrices()
{
    Matrices m;
    glGetDoublev(GL_MODELVIEW_MATRIX, m.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
    glGetIntegerv(GL_VIEWPORT, m.viewport);
    return m;
}

// Where a point lands in window coordinates; z outside [0, 1] is clipped.
void project(const Matrices& m, double x, double y, double z, double window[3])
{
    ASSERT_EQ(gluProject(x, y, z, m.modelview, m.projection, m.viewport, &window[0], &window[1], &window[2]), GL_TRUE);
}

// Draws what a test asks in a track pass, and remembers the matrices it found.
class Painter : public SceneObject {
public:
    explicit Painter(std::function<void()> paint) : draw(std::move(paint)) {}
    std::vector<Matrices> seen;

    bool init(ObjectHost&, int, const char* const*) override { return true; }
    void render(RenderPass) override
    {
        // The snapshot comes before drawing, so it holds the matrices left by whatever rendered
        // earlier in the pass.
        seen.push_back(currentMatrices());
        if (draw)
            draw();
    }
    void advance(int) override {}
    void applyParameter(int, float) override {}
    ParameterTable parameterTable() const override { return {}; }
    ParameterTable namedValues() const override { return {}; }

private:
    std::function<void()> draw;
};

// A red square of side 0.02 around (0, 0, z).
void redSquareAt(float z)
{
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-0.01f, -0.01f, z);
    glVertex3f(0.01f, -0.01f, z);
    glVertex3f(0.01f, 0.01f, z);
    glVertex3f(-0.01f, 0.01f, z);
    glEnd();
}

// Read by testTicks, the engine's tick source; frame() sets it before each update.
uint32_t clockNow = 0;
uint32_t testTicks()
{
    return clockNow;
}

// One track; the camera and then a painter, both on from the start.
struct CameraShow {
    Engine engine;
    Painter* painter = nullptr;

    // painterFirst creates the painter before the camera; the test of objects drawn before the
    // camera relies on creation order setting drawing order.
    CameraShow(bool painterFirst, std::function<void()> paint)
    {
        engine.setHeaderField(HeaderTracks, "1");
        EXPECT_TRUE(engine.createTracks());
        engine.setTickSource(&testTicks);
        std::unique_ptr<Painter> made(new Painter(std::move(paint)));
        painter = made.get();
        if (!painterFirst)
            engine.createObject("cam", "camera", 0, nullptr);
        engine.addObject("painter", "painter", std::move(made), 0, nullptr);
        if (painterFirst)
            engine.createObject("cam", "camera", 0, nullptr);
        EXPECT_TRUE(engine.setEnabled("cam", 0, true, 0));
        EXPECT_TRUE(engine.setEnabled("painter", 0, true, 0));
        // Zeroed before startClock so that the tick given to frame() lines up with the times keyed
        // in the tests.
        clockNow = 0;
        engine.startClock();
    }
    void frame(uint32_t tick)
    {
        clockNow = tick;
        engine.updateFrame(VideoSettings{800, 600, 24, false, ""});
    }
};

class CameraTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glDepthFunc(GL_LEQUAL);
    }
};

}  // namespace

TEST(CameraObject, PublishesThirteenParametersAndNoNamedValues)
{
    const std::unique_ptr<SceneObject> camera = makeObject("camera");
    const ParameterTable table = camera->parameterTable();
    const char* const names[] = {"pos.x", "pos.y", "pos.z", "lookat.x", "lookat.y",  "lookat.z", "up.x",
                                 "up.y",  "up.z",  "fovy",  "aspect",   "clip.near", "clip.far"};
    // The aspect default 1.3333334f is 4/3 as a float.
    const float defaults[] = {0, 0, 1, 0, 0, 0, 0, 1, 0, 60, 1.3333334f, 0.1f, 5000};
    ASSERT_EQ(table.entryCount, 13);
    EXPECT_EQ(table.reserved, 0);
    for (int i = 0; i < 13; ++i) {
        EXPECT_STREQ(table.names[i], names[i]);
        EXPECT_EQ(table.values[i], defaults[i]) << names[i];
    }
    EXPECT_EQ(camera->namedValues().entryCount, 0);
    EXPECT_EQ(camera->namedValues().names, nullptr);
}

TEST_F(CameraTest, DefaultsLookAtTheOriginFromOneUnitAway)
{
    const std::unique_ptr<SceneObject> camera = makeObject("camera");
    camera->applyParameter(13, 7);  // outside the table: ignored
    // Index -1 is ignored too; the table's indices run 0 to 12.
    camera->applyParameter(-1, 7);
    camera->render(RenderPass::Buffer);
    GLint mode = 0;
    // render must leave the model-view matrix current for the objects drawn after it.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    const Matrices m = currentMatrices();
    double window[3];
    // The eye at (0, 0, 1) looks at the origin, so the origin lands on the centre of the 800 x 600
    // viewport with a depth inside the clip range.
    project(m, 0, 0, 0, window);
    EXPECT_NEAR(window[0], 400, 1e-6);
    EXPECT_NEAR(window[1], 300, 1e-6);
    EXPECT_GT(window[2], 0);
    EXPECT_LT(window[2], 1);
    // In a perspective matrix element 5 over element 0 equals the aspect, here the default 4/3.
    EXPECT_NEAR(m.projection[5] / m.projection[0], 4.0 / 3.0, 1e-6);
}

TEST_F(CameraTest, NearPlaneDecidesWhatIsDrawn)
{
    // The eye is at z = 1 and clip.near is 0.1: a point 0.15 in front of it is
    // drawn, one 0.05 in front of it is clipped.
    const struct {
        float z;
        bool visible;
    } cases[] = {{0.0f, true}, {0.85f, true}, {0.95f, false}};
    for (const auto& c : cases) {
        CameraShow show(false, [&c] { redSquareAt(c.z); });
        // readPixel(400, 300) is the window centre where the square lands; black there means it
        // was clipped.
        show.frame(16);
        EXPECT_EQ(readPixel(400, 300).r, c.visible ? 255 : 0) << "z = " << c.z;
    }
}

TEST_F(CameraTest, AspectIsKeyedNotTakenFromTheViewport)
{
    const std::unique_ptr<SceneObject> camera = makeObject("camera");
    // A square viewport, yet the ratio stays 4/3 until index 10, aspect, is set to 1.
    glViewport(0, 0, 256, 256);
    camera->render(RenderPass::Buffer);
    Matrices m = currentMatrices();
    EXPECT_NEAR(m.projection[5] / m.projection[0], 4.0 / 3.0, 1e-6);

    camera->applyParameter(10, 1.0f);
    camera->render(RenderPass::Buffer);
    m = currentMatrices();
    EXPECT_NEAR(m.projection[5] / m.projection[0], 1.0, 1e-6);
}

TEST_F(CameraTest, ObjectsDrawnBeforeTheCameraKeepTheirMatricesForThatPass)
{
    // The painter runs before the camera, which is moved to z = 10 so its matrices differ from
    // identity.
    CameraShow show(true, nullptr);
    ASSERT_TRUE(show.engine.setParameter("cam", "pos.z", 0, 10));
    show.frame(16);
    show.frame(32);
    ASSERT_EQ(show.painter->seen.size(), 2u);
    const Matrices& first = show.painter->seen[0];
    const Matrices& second = show.painter->seen[1];
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal of the column-major 4x4 matrix.
        const double identity = i % 5 == 0 ? 1.0 : 0.0;
        EXPECT_EQ(first.projection[i], identity) << "projection before any camera, " << i;
        EXPECT_EQ(first.modelview[i], identity) << "model-view of the first pass, " << i;
        EXPECT_EQ(second.modelview[i], identity) << "model-view reset by the next pass, " << i;
    }
    // The camera's projection stays set after its pass.
    EXPECT_NEAR(second.projection[5] / second.projection[0], 4.0 / 3.0, 1e-6);
}

TEST_F(CameraTest, KeyedEyePositionMovesLinearly)
{
    CameraShow show(false, nullptr);
    // pos.z ramps from 1 at tick 1000 to 10 at tick 2000, holding its end values before and after.
    ASSERT_TRUE(show.engine.rampParameter("cam", "pos.z", 1000, 1, 2000, 10));
    const struct {
        uint32_t tick;
        double eyeZ;
    } cases[] = {{500, 1}, {1000, 1}, {1500, 5.5}, {2000, 10}, {3000, 10}};
    for (const auto& c : cases) {
        show.frame(c.tick);
        // With the eye on the z axis looking at the origin, the model-view translation in z is
        // minus the eye distance, e.g. -5.5 at tick 1500, halfway along the ramp.
        EXPECT_NEAR(show.painter->seen.back().modelview[14], -c.eyeZ, 1e-5) << c.tick;
    }
}
