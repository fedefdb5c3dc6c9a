#include "WebPlayer.h"

#include <SDL.h>

namespace {

// The show takes no input: the page handles its keys and clicks itself.
void dropEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}
}

}  // namespace

bool WebPlayer::load()
{
    return stage.open(engine);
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
    stage.music().play(engine.startOffset());
}

bool WebPlayer::playFrame()
{
    dropEvents();
    engine.updateFrame(stage.video());
    if (!engine.isFinished())
        return true;
    stage.music().stop();
    return false;
}

void WebPlayer::drawStill(uint32_t t)
{
    engine.drawFrame(t, t, stage.video().width, stage.video().height);
}
