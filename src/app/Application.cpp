/*
 * Runs a show around one Engine. startUp loads the script header, starts SDL, loads the music and
 * takes the header's video settings with any command-line overrides. It then opens the OpenGL
 * window and loads the script's blocks last. run starts the clock and music at the engine's start
 * offset, then draws frames until a quit event, an interrupt or the engine finishing. The
 * destructor releases the engine and the music before SDL is shut down.
 */
#include "app/Application.h"

#include <string>

#include "DriverPins.h"
#include "app/GlSetup.h"
#include "app/Interrupts.h"
#include "app/TimeOverrides.h"
#include "base/Diagnostics.h"

Application::Application() : engine(new Engine) {}

Application::~Application()
{
    // Engine and music are released while SDL is still running; SDL is shut down only if startUp
    // got past SDL_Init.
    engine.reset();
    music.release();
    if (sdlStarted) {
        keepGraphicsDriversLoaded();
        SDL_Quit();
    }
}

bool Application::startUp(int width, int height, int bitsPerPixel, bool fullscreen)
{
    // The header comes first because the music file and video settings are read from it; a bad
    // header returns before SDL is touched.
    if (!engine->loadHeader())
        return false;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        report(std::string("Unable to init SDL: ") + SDL_GetError());
        return false;
    }
    // Set at once, so a failure in any later step still leads the destructor to call SDL_Quit.
    sdlStarted = true;
    music.load(engine->musicFile());
    video = engine->getVideoSettings();
    applyOverrides(width, height, bitsPerPixel, fullscreen);
    if (!openWindow())
        return false;
    setUpGlState(video.width, video.height);
    SDL_GL_SwapBuffers();
    // Blocks load only after the window and its OpenGL state exist.
    return engine->loadBlocks();
}

void Application::applyOverrides(int width, int height, int bitsPerPixel, bool fullscreen)
{
    // A zero leaves the script's value in place, and fullscreen can only be switched on; for
    // example (1024, 0, 0, false) changes only the width.
    if (width != 0)
        video.width = width;
    if (height != 0)
        video.height = height;
    if (fullscreen)
        video.fullscreen = true;
    if (bitsPerPixel != 0)
        video.bitsPerPixel = bitsPerPixel;
}

bool Application::openWindow()
{
    const Uint32 flags = video.fullscreen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL;
    screen = SDL_SetVideoMode(video.width, video.height, video.bitsPerPixel, flags);
    if (!screen) {
        report("Unable to set " + std::to_string(video.width) + "x" + std::to_string(video.height) + "x" +
               std::to_string(video.bitsPerPixel) + " video: " + SDL_GetError());
        return false;
    }
    SDL_WM_SetCaption(video.title, nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void Application::overrideTimes(const std::string& start, const std::string& end)
{
    overrideShowTimes(*engine, start, end);
}

int Application::run()
{
    startHonouringInterruptsGracefully();
    engine->startClock();
    music.play(engine->startOffset());
    for (;;) {
        // Events are checked once per frame, before the next one is drawn.
        if (quitRequested() || interruptRequested())
            return 0;
        engine->updateFrame(video);
        SDL_GL_SwapBuffers();
        // Checked after the swap, so the final frame is shown before returning.
        if (engine->isFinished())
            return 0;
    }
}

// Drains the event queue: Escape or the window's close button ends the
// show; every other event is dropped.
bool Application::quitRequested()
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
        if (escape || event.type == SDL_QUIT)
            quit = true;
    }
    return quit;
}
