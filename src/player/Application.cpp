#include "app/Application.h"

#include <string>

#include "DriverPins.h"
#include "app/GlSetup.h"
#include "app/Interrupts.h"
#include "app/ShowSetUp.h"
#include "app/TimeOverrides.h"
#include "base/Diagnostics.h"

Application::Application() : engine(new Engine) {}

Application::~Application()
{
    engine.reset();
    music.release();
    if (sdlStarted) {
        keepGraphicsDriversLoaded();
        SDL_Quit();
    }
}

bool Application::startUp(int width, int height, int bitsPerPixel, bool fullscreen)
{
    if (!engine->loadHeader())
        return false;
    if (!startSdl())
        return false;
    sdlStarted = true;
    music.load(engine->musicFile());
    video = overrideVideo(engine->getVideoSettings(), width, height, bitsPerPixel, fullscreen);
    screen = openShowWindow(video);
    if (!screen)
        return false;
    setUpGlState(video.width, video.height);
    SDL_GL_SwapBuffers();
    return engine->loadBlocks();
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
        if (quitRequested() || interruptRequested())
            return 0;
        engine->updateFrame(video);
        SDL_GL_SwapBuffers();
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
