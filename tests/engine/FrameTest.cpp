/*
 * Drives Engine::updateFrame one frame at a time on ProbeShow objects under a clock the test sets,
 * and checks what each probe is told and what reaches the screen. Each test builds a ProbeShow,
 * schedules enables, parameters, resets or track targets, calls start once, then calls frame once
 * per tick. frame clears the shared log and returns it as text, so an expected string lists
 * exactly one frame's calls. The strings show the engine's order: every object's parameters and
 * advance come first, then all renders, track by track.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <climits>
#include <cstdio>

#include "ProbeObject.h"
#include "support/GlWindow.h"

namespace {

// Only the width 800 and height 600 are checked: through the viewport in the first test, and
// through the centre pixel 400, 300 that the other tests read.
const VideoSettings kWindow{800, 600, 24, false, ""};

// The log as text: "p.1=2" applyParameter, "p+16" advance, "p@0" render.
std::string describe(const std::vector<ProbeCall>& log)
{
    // Each call becomes one space-separated item; for example, an Apply of index 2 with 1.6 on "p"
    // gives "p.2=1.6". An item longer than the 64-byte buffer is cut short by snprintf.
    std::string text;
    char item[64];
    for (const ProbeCall& call : log) {
        const char* name = call.object.c_str();
        if (call.kind == ProbeCall::Apply)
            std::snprintf(item, sizeof item, "%s.%d=%g ", name, call.index, call.value);
        else if (call.kind == ProbeCall::Advance)
            std::snprintf(item, sizeof item, "%s+%d ", name, call.elapsed);
        else
            std::snprintf(item, sizeof item, "%s@%d ", name, call.toBuffer);
        text += item;
    }
    // Drops the trailing space of the last item; an empty log stays "", so a frame with no calls
    // compares equal to "".
    if (!text.empty())
        text.pop_back();
    return text;
}

// With identity matrices the corners at plus and minus 1 span the whole viewport, so the centre
// pixel takes this colour.
void fillQuad(float r, float g, float b)
{
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

// Every piece of state the engine resets, set the other way.
void dirtyState()
{
    // Each setting is the opposite of what expectResetState checks, so any value that survives
    // into render shows the engine did not reset it.
    glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// The values each object must find on entry to render, whatever the test or an earlier object left
// behind.
void expectResetState(const GlSnapshot& s)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(s.color[i], 1.0f);
    EXPECT_EQ(s.blendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(s.blendDst, GL_SRC_ALPHA);
    EXPECT_FALSE(s.blend);
    EXPECT_FALSE(s.texture2d);
    EXPECT_TRUE(s.depthTest);
    EXPECT_FALSE(s.lighting);
    EXPECT_FALSE(s.cullFace);
    EXPECT_FALSE(s.vertexArray || s.normalArray || s.colorArray || s.texCoordArray);
    EXPECT_FALSE(s.texGenS);
    EXPECT_FALSE(s.texGenT);
}

class FrameTest : public GlTest {
protected:
    // Set by start and dereferenced by frame, so each test must call start before frame.
    ProbeShow* show = nullptr;

    void SetUp() override
    {
        // Identity matrices and a black clear colour give every test the same starting state in
        // the shared context, whatever an earlier test left.
        GlTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
    }
    // Starts the show's clock at the given tick.
    void start(ProbeShow& s, uint32_t tick)
    {
        show = &s;
        // The engine reads its clock through probeTicks, so probeNow must hold the tick before
        // startClock records it as the start.
        probeNow = tick;
        s.engine.startClock();
    }
    // One frame at the given tick; what the objects received.
    std::string frame(uint32_t tick, const VideoSettings& video = kWindow)
    {
        // Cleared first so the returned text holds only this frame's calls.
        show->log.clear();
        probeNow = tick;
        show->engine.updateFrame(video);
        return describe(show->log);
    }
};

}  // namespace

TEST_F(FrameTest, EachObjectFindsTheResetStateAndTheMatricesOfTheOneBefore)
{
    ProbeShow s;
    ProbeObject::Options first;
    first.snapshot = true;
    first.draw = [] {
        dirtyState();
        glTranslatef(0, 0, -5);
    };
    ProbeObject::Options second;
    second.snapshot = true;
    s.addProbe("first", first);
    s.addProbe("second", second);
    ASSERT_TRUE(s.engine.setEnabled("first", 0, true, 0));
    ASSERT_TRUE(s.engine.setEnabled("second", 0, true, 0));
    start(s, 1000);

    // The test dirties the state and moves the modelview itself before the frame. The first object
    // must still find the reset state and identity. The second must find the reset state despite
    // the first's dirtyState, but keep the first's translation by -5.
    dirtyState();
    glTranslatef(3, 0, 0);
    // The elapsed 16 is 1016 minus the start tick 1000.
    EXPECT_EQ(frame(1016), "first.0=1 first.1=2 first+16 second.0=1 second.1=2 second+16 first@0 second@0");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Entries 0 to 5 are the parameter and advance calls, so entries 6 and 7 are the renders
        // of first and second.
        const GlSnapshot& before = s.log[6].gl;
        const GlSnapshot& after = s.log[7].gl;
        expectResetState(before);
        expectResetState(after);
        EXPECT_EQ(before.viewport[2], 800);
        EXPECT_EQ(before.viewport[3], 600);
        EXPECT_FLOAT_EQ(before.modelview[12], 0.0f) << "each pass starts from identity";
        EXPECT_FLOAT_EQ(after.modelview[14], -5.0f) << "matrices carry over between objects";
        // The second pass checks the next frame, after the first object dirtied the state during
        // this one. The references are taken again because frame refills the log.
        frame(1032);
    }
}

TEST_F(FrameTest, ObjectsOnInAnyTrackGetValuesButAreDrawnOnlyInTheirOwn)
{
    ProbeShow s("2");
    s.addProbe("one");
    s.addProbe("zero");
    // "one" is on only in track 1. "zero" is on in track 0 from the start and also in track 1 from
    // 1000.
    ASSERT_TRUE(s.engine.setEnabled("one", 0, true, 1));
    ASSERT_TRUE(s.engine.setEnabled("zero", 0, true, 0));
    ASSERT_TRUE(s.engine.setEnabled("zero", 1000, true, 1));
    start(s, 0);
    // Track 1 is drawn first, then track 0.
    EXPECT_EQ(frame(10), "one.0=1 one.1=2 one+10 zero.0=1 zero.1=2 zero+10 one@0 zero@0");
    // At 1000 zero is drawn in both passes, yet it gets its values and its advance of 990 (1000
    // minus 10) only once.
    EXPECT_EQ(frame(1000), "one.0=1 one.1=2 one+990 zero.0=1 zero.1=2 zero+990 one@0 zero@0 zero@0");
}

TEST_F(FrameTest, ParametersFollowKeysAndRampsAndElapsedTimesAddUp)
{
    ProbeShow s;
    ProbeObject::Options options;
    options.names = {"a", "b", "c"};
    options.defaults = {1, 2, 3};
    s.addProbe("p", options);
    ASSERT_TRUE(s.engine.setEnabled("p", 0, true, 0));
    ASSERT_TRUE(s.engine.setParameter("p", "b", 20000, 5));
    // Ramps c from 0 at 20000 to 100 at 21000.
    ASSERT_TRUE(s.engine.rampParameter("p", "c", 20000, 0, 21000, 100));
    s.engine.setStartTime(20000);
    // A start offset of 20000 at tick 5000 makes tick 5016 timeline 20016. At that time b's key
    // has passed and c is 16/1000 of the way to 100, which is 1.6; a keeps its default 1.
    start(s, 5000);
    // The first frame passes the whole timeline time, start offset included.
    EXPECT_EQ(frame(5016), "p.0=1 p.1=5 p.2=1.6 p+20016 p@0");
    // Timeline 20050 puts c at 50/1000 of the ramp, which is 5; the elapsed 34 is 5050 minus 5016.
    EXPECT_EQ(frame(5050), "p.0=1 p.1=5 p.2=5 p+34 p@0");
    // 20016 + 34 + 1450 is the timeline time of the last frame, 6500 - 5000 + 20000.
    EXPECT_EQ(frame(6500), "p.0=1 p.1=5 p.2=100 p+1450 p@0");
}

TEST_F(FrameTest, AnObjectSwitchedBackOnResumesWithCurrentValues)
{
    ProbeShow s;
    s.addProbe("p");
    ASSERT_TRUE(s.engine.rampParameter("p", "a", 0, 0, 10000, 100));
    ASSERT_TRUE(s.engine.setEnabled("p", 0, true, 0));
    ASSERT_TRUE(s.engine.setEnabled("p", 2000, false, 0));
    ASSERT_TRUE(s.engine.setEnabled("p", 6000, true, 0));
    start(s, 0);
    // At 1000 the ramp reads 10.
    EXPECT_EQ(frame(1000), "p.0=10 p.1=2 p+1000 p@0");
    // While the object is off it gets neither values nor an advance.
    EXPECT_EQ(frame(3000), "");
    // Back on at 7000, it gets the ramp's current 70, not where it stopped. Its elapsed 4000
    // counts from the previous frame at 3000, not from its last advance at 1000.
    EXPECT_EQ(frame(7000), "p.0=70 p.1=2 p+4000 p@0");
}

TEST_F(FrameTest, ResetAndDuplicateNamesReachTheFirstObject)
{
    ProbeShow s;
    int secondInits = 0;
    ProbeObject::Options second;
    second.initCalls = &secondInits;
    // Both objects share one name but get different tags, so the log tells them apart; the second
    // is still initialised once.
    s.addProbe("twin", {}, "first");
    s.addProbe("twin", second, "second");
    EXPECT_EQ(secondInits, 1);
    ASSERT_TRUE(s.engine.setEnabled("twin", 0, true, 0));
    ASSERT_TRUE(s.engine.setParameter("twin", "a", 0, 9));
    ASSERT_TRUE(s.engine.setParameter("twin", "b", 0, 8));
    // Enable, setParameter and resetObject by name reach only the first object, so "second" never
    // appears. At 1000 the reset returns a and b to their defaults 1 and 2.
    ASSERT_TRUE(s.engine.resetObject("twin", 1000));
    start(s, 0);
    EXPECT_EQ(frame(500), "first.0=9 first.1=8 first+500 first@0");
    EXPECT_EQ(frame(1000), "first.0=1 first.1=2 first+500 first@0");
}

TEST_F(FrameTest, TrackTargetsChooseThePassAndViewport)
{
    ProbeShow s;
    ProbeObject::Options options;
    options.snapshot = true;
    s.addProbe("p", options);
    ASSERT_TRUE(s.engine.setEnabled("p", 0, true, 0));
    // Width -1 renders to the buffer at the window's size, 256 by 128 gives a buffer of that size,
    // 0 by 0 renders to the screen, and INT_MAX is clamped to GL_MAX_VIEWPORT_DIMS, as the cases
    // below check.
    ASSERT_TRUE(s.engine.setTrackTarget(0, 0, -1, 0));
    ASSERT_TRUE(s.engine.setTrackTarget(1000, 0, 256, 128));
    ASSERT_TRUE(s.engine.setTrackTarget(2000, 0, 0, 0));
    ASSERT_TRUE(s.engine.setTrackTarget(3000, 0, INT_MAX, INT_MAX));
    GLint largest[2];
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    start(s, 0);
    // A 640 by 480 window, unlike kWindow, shows that the buffer size and the screen viewport
    // follow the settings passed to updateFrame.
    const VideoSettings window{640, 480, 24, false, ""};
    const struct {
        uint32_t tick;
        int toBuffer, width, height;
    } cases[] = {{500, 1, 640, 480}, {1500, 1, 256, 128}, {2500, 0, 640, 480}, {3500, 1, largest[0], largest[1]}};
    for (const auto& c : cases) {
        frame(c.tick, window);
        // With one object, the render is the frame's last call.
        const ProbeCall& render = s.log.back();
        ASSERT_EQ(render.kind, ProbeCall::Render);
        EXPECT_EQ(render.toBuffer, c.toBuffer) << c.tick;
        EXPECT_EQ(render.gl.viewport[0], 0);
        EXPECT_EQ(render.gl.viewport[1], 0);
        EXPECT_EQ(render.gl.viewport[2], c.width) << c.tick;
        EXPECT_EQ(render.gl.viewport[3], c.height) << c.tick;
    }
}

TEST_F(FrameTest, TrackZeroIsDrawnLastAndEveryPassClears)
{
    ProbeShow s("2");
    ProbeObject::Options red;
    red.draw = [] { fillQuad(1, 0, 0); };
    s.addProbe("red", red);
    ASSERT_TRUE(s.engine.setEnabled("red", 0, true, 1));
    ASSERT_TRUE(s.engine.setEnabled("red", 1000, true, 0));
    start(s, 0);

    // Blue before the frame shows whether a pass clears. At 500 red is on only in track 1, which
    // is drawn first, and track 0's pass leaves the centre black.
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    frame(500);
    Rgba pixel = readPixel(400, 300);
    EXPECT_EQ(pixel.r + pixel.g + pixel.b, 0) << "track 0's pass cleared what track 1 drew";

    // From 1000 red is also on in track 0, which is drawn last, so the centre stays red.
    frame(1500);
    pixel = readPixel(400, 300);
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g + pixel.b, 0);
}

TEST_F(FrameTest, WithoutTracksNothingIsDrawn)
{
    ProbeShow s("0");
    s.addProbe("p");
    start(s, 0);
    // With no tracks, the frame neither clears nor draws, so the blue remains.
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    EXPECT_EQ(frame(100), "");
    EXPECT_EQ(readPixel(400, 300).b, 255);
}
