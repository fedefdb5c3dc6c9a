#include "app/Application.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

#include "app/Interrupts.h"
#include "base/Diagnostics.h"

Application::Application() : engine(new Engine) {}

Application::~Application()
{
    engine.reset();
    music.release();
    if (sdlStarted)
        SDL_Quit();
}

bool Application::startUp(int width, int height, int bitsPerPixel, bool fullscreen)
{
    if (!engine->loadHeader())
        return false;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        report(std::string("Unable to init SDL: ") + SDL_GetError());
        return false;
    }
    sdlStarted = true;
    music.load(engine->musicFile());
    video = engine->getVideoSettings();
    applyOverrides(width, height, bitsPerPixel, fullscreen);
    if (!openWindow())
        return false;
    initGLState();
    setProjection();
    SDL_GL_SwapBuffers();
    return engine->loadBlocks();
}

void Application::applyOverrides(int width, int height, int bitsPerPixel, bool fullscreen)
{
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

void Application::initGLState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Configured once, left disabled: objects that want sphere mapping enable it.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

void Application::setProjection()
{
    glViewport(0, 0, video.width, video.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(video.width) / video.height, 4.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Application::overrideTimes(const std::string& start, const std::string& end)
{
    uint32_t ms = 0;
    if (engine->readScriptTime(start, ms))
        engine->setStartTime(ms);
    if (engine->readScriptTime(end, ms))
        engine->setEndTime(ms);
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
