#include "WebPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "base/Diagnostics.h"
#include "compat/SdlCompat.h"
#include "script/ShowTime.h"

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

uint32_t WebPlayer::startTime() const
{
    return engine.startOffset();
}

uint32_t WebPlayer::endTime() const
{
    return engine.endTime();
}

void WebPlayer::start(uint32_t t)
{
    dropEvents();
    shown = withinShow(t);
    anchorTime = shown;
    anchorTick = SDL_GetTicks();
    running = true;
    {
        const NonFatalScope silentShowGoesOn;
        stage.music().play(shown);
    }
    draw(shown, true);
}

bool WebPlayer::playFrame()
{
    dropEvents();
    if (!running)
        return true;
    followMusic();
    const uint32_t t = clockTime();
    if (engine.endTime() != 0 && t > engine.endTime()) {
        running = false;
        shown = engine.endTime();
        stage.music().stop();
        return false;
    }
    draw(t, false);
    return true;
}

void WebPlayer::pause()
{
    if (!running)
        return;
    shown = withinShow(clockTime());
    running = false;
    stage.music().pause();
}

void WebPlayer::resume()
{
    if (running)
        return;
    anchorTime = shown;
    anchorTick = SDL_GetTicks();
    running = true;
    if (stage.music().loaded())
        stage.music().playFrom(shown);
}

void WebPlayer::seek(uint32_t t)
{
    t = withinShow(t);
    if (running) {
        anchorTime = t;
        anchorTick = SDL_GetTicks();
        if (stage.music().loaded())
            stage.music().playFrom(t);
    }
    draw(t, true);
}

uint32_t WebPlayer::clockTime() const
{
    const int64_t t = int64_t{anchorTime} + (SDL_GetTicks() - anchorTick);
    return static_cast<uint32_t>(std::min<int64_t>(t, latestShowTime));
}

// While the music waits to be heard, the show waits with it; once heard,
// the clock keeps within a few frames of it.
void WebPlayer::followMusic()
{
    constexpr double kLeeway = 60.0;
    const double heard = sdlcompat::musicPosition();
    if (heard == sdlcompat::kMusicSilent)
        return;
    const uint32_t now = SDL_GetTicks();
    if (heard == sdlcompat::kMusicWaiting) {
        anchorTime = shown;
        anchorTick = now;
    } else if (std::abs(heard - clockTime()) > kLeeway) {
        anchorTime = static_cast<uint32_t>(std::min<double>(heard, latestShowTime));
        anchorTick = now;
    }
}

uint32_t WebPlayer::withinShow(uint32_t t) const
{
    const uint32_t last = engine.endTime() != 0 ? engine.endTime() : static_cast<uint32_t>(latestShowTime);
    return std::clamp(t, std::min(engine.startOffset(), last), last);
}

void WebPlayer::draw(uint32_t t, bool afresh)
{
    engine.drawFrame(t, afresh ? t : t - shown, stage.video().width, stage.video().height);
    shown = t;
}

uint32_t WebPlayer::timeAfterBeats(uint32_t t, int beats) const
{
    return ::timeAfterBeats(t, beats, engine.tempo());
}

int WebPlayer::beatsPerBar() const
{
    return std::max(engine.tempo().beatsPerBar, 1);
}

std::string WebPlayer::beatPosition(uint32_t t) const
{
    return beatPositionText(t, engine.tempo());
}

bool WebPlayer::readTime(const std::string& text, uint32_t& ms) const
{
    return engine.readScriptTime(text, ms);
}

void WebPlayer::drawStill(uint32_t t)
{
    draw(t, true);
}
