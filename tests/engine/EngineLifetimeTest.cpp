// Shows built and destroyed one after another in one OpenGL context, as a
// rehearsal's reloads do: nothing of an old show stays alive.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "support/GlWindow.h"
#include "support/HeapInUse.h"
#include "support/TempDir.h"

namespace {

// Mesa hands out texture names in increasing order and never reuses them,
// so a fresh name bounds every name made before it.
GLuint nextTextureName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glDeleteTextures(1, &name);
    return name;
}

class EngineLifetime : public GlTest {};

TEST_F(EngineLifetime, BundledShowBuiltAndDestroyedTwoHundredTimes)
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    if (!source)
        GTEST_SKIP() << "needs VORN_SOURCE_DIR, the folder that holds the bundled show";
    ScopedCwd cwd(source);
    size_t heapAfterWarmUp = 0;
    for (int round = 0; round < 200; ++round) {
        const GLuint before = nextTextureName();
        {
            Engine engine;
            ASSERT_TRUE(engine.loadHeader());
            ASSERT_TRUE(engine.loadBlocks());
            engine.drawFrame(19000, 16, 800, 600);
        }
        const GLuint after = nextTextureName();
        ASSERT_GT(after - before, 10u) << "the show makes its textures";
        for (GLuint name = before + 1; name < after; ++name)
            ASSERT_FALSE(glIsTexture(name)) << "texture " << name << " outlived its show in round " << round;
        if (round == 9)
            heapAfterWarmUp = heapInUse();
    }
    // The first rounds may fill caches of the libraries; after them nothing accumulates.
    EXPECT_LT(heapInUse(), heapAfterWarmUp + 2 * 1024 * 1024);
}

}  // namespace
