/*
 * Carries a show through start-up on one of three surfaces. open loads the header, starts SDL
 * unless headless, loads the music with its failures kept non-fatal, opens the window or headless
 * context with the OpenGL state, then reads the remaining blocks and applies the time overrides.
 * On a native window, pictures are decoded on another thread during the music and window steps.
 * The destructor releases the music before quitting SDL and drops the context last.
 */
#include "player/ShowStage.h"

#include <SDL.h>

#include "player/DriverPins.h"
#include "player/GlSetup.h"
#include "player/TimeOverrides.h"

#ifdef __EMSCRIPTEN__
// The web page draws only on its canvas: its stage never makes a context
// without a display.
class HeadlessContext {};
#else
#include "player/HeadlessContext.h"
#include "player/PicturePrefetch.h"
#endif

ShowStage::ShowStage(StageOptions stageOptions) : options(std::move(stageOptions))
{
    if (options.diagnostics)
        sink.emplace(options.diagnostics);
}

ShowStage::~ShowStage()
{
    // The music and its audio device are released before SDL_Quit shuts down the audio they use.
    musicPlayer.release();
    if (sdlStarted) {
        keepGraphicsDriversLoaded();
        SDL_Quit();
    }
    context.reset();
}

bool ShowStage::open(Engine& engine)
{
    if (!engine.loadHeader())
        return false;
    if (!startSdl())
        return false;
#ifndef __EMSCRIPTEN__
    // The pictures are decoded while the music and the window open.
    std::optional<PicturePrefetch> prefetch;
    if (options.surface == Surface::Window) {
        prefetch.emplace(engine.pictureFiles());
        // The hook captures the local optional by reference, so it is cleared below before
        // prefetch is destroyed on return.
        engine.decodePicturesWith([&prefetch](const std::string& file) { return prefetch->take(file); });
    }
#endif
    {
        const NonFatalScope silentShowGoesOn;
        musicPlayer.load(engine.musicFile());
    }
    // readBlocks runs only when the surface opened; the Resources block read there is what asks
    // the prefetcher for pictures.
    const bool opened = openSurface(videoFor(engine.getVideoSettings())) && readBlocks(engine);
#ifndef __EMSCRIPTEN__
    if (prefetch)
        engine.decodePicturesWith(nullptr);
#endif
    return opened;
}

bool ShowStage::startSdl()
{
    if (options.surface == Surface::Headless)
        return true;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        report(std::string("Unable to init SDL: ") + SDL_GetError());
        return false;
    }
    sdlStarted = true;
    return true;
}

VideoSettings ShowStage::videoFor(const VideoSettings& show) const
{
    VideoSettings video = show;
    if (options.overrides.width != 0)
        video.width = options.overrides.width;
    if (options.overrides.height != 0)
        video.height = options.overrides.height;
    if (options.overrides.fullscreen)
        video.fullscreen = true;
    return video;
}

bool ShowStage::openSurface(const VideoSettings& video)
{
    settings = video;
    // title owns a copy, so settings.title stays valid after the caller's settings are gone; a
    // null title becomes empty.
    title = video.title ? video.title : "";
    settings.title = title.c_str();
    if (options.surface == Surface::Headless) {
#ifndef __EMSCRIPTEN__
        context = std::make_unique<HeadlessContext>();
        if (!context->open(settings.width, settings.height))
            return false;
#endif
        setUpGlState(settings.width, settings.height);
        return true;
    }
    if (!openWindow())
        return false;
    setUpGlState(settings.width, settings.height);
    // Only a window swaps here, showing one black frame.
    if (options.surface == Surface::Window)
        SDL_GL_SwapBuffers();
    return true;
}

bool ShowStage::openWindow()
{
    // A page never goes fullscreen by itself, even when the script or an override asks.
    const bool fullscreen = settings.fullscreen && options.surface == Surface::Window;
    const Uint32 flags = fullscreen ? SDL_OPENGL | SDL_FULLSCREEN : SDL_OPENGL;
    if (!SDL_SetVideoMode(settings.width, settings.height, settings.bitsPerPixel, flags)) {
        report("Unable to set " + std::to_string(settings.width) + "x" + std::to_string(settings.height) + "x" +
               std::to_string(settings.bitsPerPixel) + " video: " + SDL_GetError());
        return false;
    }
    if (options.surface == Surface::Window) {
        SDL_WM_SetCaption(settings.title, nullptr);
        SDL_ShowCursor(SDL_DISABLE);
    }
    return true;
}

bool ShowStage::readBlocks(Engine& engine) const
{
    if (!engine.loadBlocks())
        return false;
    overrideShowTimes(engine, options.overrides.startTime, options.overrides.endTime);
    return true;
}
