#include "WebPlayer.h"

#include <SDL.h>

#include "app/GlSetup.h"
#include "base/Diagnostics.h"

namespace {

// The show takes no input: the page handles its keys and clicks itself.
void dropEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

}  // namespace

bool WebPlayer::load()
{
    if (!engine.loadHeader())
        return false;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        report(std::string("Unable to init SDL: ") + SDL_GetError());
        return false;
    }
    music.load(engine.musicFile());
    video = engine.getVideoSettings();
    if (!openCanvas())
        return false;
    setUpGlState(video.width, video.height);
    return engine.loadBlocks();
}

// The page's canvas, never fullscreen by itself: a browser goes fullscreen
// only at the viewer's request (the page's start click or button).
bool WebPlayer::openCanvas()
{
    if (!SDL_SetVideoMode(video.width, video.height, video.bitsPerPixel, SDL_OPENGL)) {
        report("Unable to set " + std::to_string(video.width) + "x" + std::to_string(video.height) + "x" +
               std::to_string(video.bitsPerPixel) + " video: " + SDL_GetError());
        return false;
    }
    return true;
}

std::string WebPlayer::title()
{
    return engine.getVideoSettings().title;
}

bool WebPlayer::wantsFullscreen()
{
    return engine.getVideoSettings().fullscreen;
}

void WebPlayer::start()
{
    dropEvents();
    engine.startClock();
    music.play(engine.startOffset());
}

bool WebPlayer::playFrame()
{
    dropEvents();
    engine.updateFrame(video);
    if (!engine.isFinished())
        return true;
    music.stop();
    return false;
}

void WebPlayer::drawStill(uint32_t t)
{
    engine.drawFrame(t, t, video.width, video.height);
}
