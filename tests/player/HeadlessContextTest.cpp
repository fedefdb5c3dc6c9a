// OpenGL without a window or X server: what the capture and the checker draw into.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "player/HeadlessContext.h"
#include "support/CollectedDiagnostics.h"

namespace {

TEST(HeadlessContext, DrawsAndReadsBackWithoutADisplay)
{
    // Without DISPLAY set, a context that still opens shows that it needs no X server, whatever
    // environment the test runs in.
    unsetenv("DISPLAY");
    HeadlessContext context;
    ASSERT_TRUE(context.open(320, 200));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 200);
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Only pixel (0,0) is cleared blue next, so the rest of the 320x200 picture keeps the orange
    // clear.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    unsigned char corner[4] = {};
    unsigned char far[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    glReadPixels(319, 199, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, far);
    EXPECT_EQ(corner[2], 255);
    EXPECT_EQ(far[0], 255);
    // Half green is 0.5 × 255 = 127.5, which can be stored as 127 or 128, so the check allows 1
    // either way.
    EXPECT_NEAR(far[1], 128, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HeadlessContext, RefusesAPictureLargerThanOpenGLDraws)
{
    CollectedDiagnostics diagnostics;
    HeadlessContext context;
    // 1 << 20 is 1048576 pixels wide, the width the expected diagnostic names.
    EXPECT_FALSE(context.open(1 << 20, 16));
    EXPECT_NE(diagnostics.take().find("Unable to draw without a display: 1048576x16 is larger than this OpenGL draws"),
              std::string::npos);
}

}  // namespace
