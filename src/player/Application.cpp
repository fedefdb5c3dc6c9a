/*
 * Runs the show in a window. The constructor makes the stage and the engine, and startUp opens the
 * stage on that engine. Run then starts interrupt handling, the clock and the music, and draws and
 * swaps frames until Escape, window close, an interrupt or the end of the show.
 */
#include "player/Application.h"

#include <SDL.h>

#include "base/Diagnostics.h"
#include "player/Interrupts.h"

Application::Application(const ShowOverrides& overrides)
    : stage(StageOptions{Surface::Window, overrides, nullptr}), engine(new Engine)
{
}

Application::~Application()
{
    // The engine is destroyed here, before any member, whatever order the members are declared in.
    engine.reset();
}

bool Application::startUp()
{
    return stage.open(*engine);
}

int Application::run()
{
    // If the grace period runs out, the forced end exits with status 0.
    startHonouringInterruptsGracefully(0);
    engine->startClock();
    {
        const NonFatalScope silentShowGoesOn;
        stage.music().play(engine->startOffset());
    }
    for (;;) {
        if (quitRequested() || interruptRequested())
            return 0;
        engine->updateFrame(stage.video());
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
