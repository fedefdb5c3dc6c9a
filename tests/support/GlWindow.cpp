/*
 * Gives drawing tests one SDL OpenGL window per process and reads single pixels back from it.
 */
#include "support/GlWindow.h"

#include <GL/gl.h>
#include <SDL.h>

#include <iostream>

bool openTestWindow(int width, int height)
{
    // Once a window is open, later calls return true whatever size they ask for; a failed attempt
    // is tried again on the next call.
    static bool opened = false;
    if (opened)
        return true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) < 0) {
        std::cerr << "SDL_Init failed: " << SDL_GetError() << std::endl;
        return false;
    }
    if (!SDL_SetVideoMode(width, height, 24, SDL_OPENGL)) {
        std::cerr << "SDL_SetVideoMode failed: " << SDL_GetError() << std::endl;
        return false;
    }
    opened = true;
    return true;
}

Rgba readPixel(int x, int y)
{
    Rgba pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

void GlTest::SetUpTestSuite()
{
    // The result is ignored here; SetUp asserts it, so each drawing test fails with the reason.
    openTestWindow();
}

void GlTest::SetUp()
{
    ASSERT_TRUE(openTestWindow()) << "tests that draw need an X display (run under xvfb-run)";
}
