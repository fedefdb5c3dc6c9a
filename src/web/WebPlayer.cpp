/*
 * Plays an Engine on its ShowStage for the page. The ShowClock turns SDL ticks into timeline time
 * while playing, and `shown` holds the time last drawn or paused at. start, pause, resume and seek
 * each keep the clock, the music and `shown` in step. playFrame runs once per browser frame:
 * followMusic first pulls the clock toward the heard music, then the frame is drawn. draw passes
 * the time elapsed since `shown`, so `shown` must always be the previous frame's time.
 */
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
    // Drains the queue each frame so unread events never pile up.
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
    clock.start(shown, SDL_GetTicks());
    {
        const NonFatalScope silentShowGoesOn;
        stage.music().play(shown);
    }
    draw(shown, true);
}

bool WebPlayer::playFrame()
{
    dropEvents();
    // A paused show draws nothing but returns true, since it is not over.
    if (!clock.running())
        return true;
    followMusic();
    const uint32_t t = clockTime();
    // An end of 0 means the show never ends by itself. Past the end, the clock stops and `shown`
    // becomes the end, so time() reports the end after the show is over.
    if (engine.endTime() != 0 && t > engine.endTime()) {
        clock.pause(SDL_GetTicks());
        shown = engine.endTime();
        stage.music().stop();
        return false;
    }
    draw(t, false);
    return true;
}

void WebPlayer::pause()
{
    if (!clock.running())
        return;
    const uint32_t tick = SDL_GetTicks();
    // The paused time is clamped like every other time, so resume starts inside the span.
    shown = withinShow(clock.timeAt(tick, latestShowTime));
    clock.pause(tick);
    stage.music().pause();
}

void WebPlayer::resume()
{
    if (clock.running())
        return;
    clock.start(shown, SDL_GetTicks());
    // Music that never loaded is not asked to play.
    if (stage.music().loaded())
        stage.music().playFrom(shown);
}

void WebPlayer::seek(uint32_t t)
{
    t = withinShow(t);
    // A paused show only redraws; resume later starts the clock from `shown`, which draw has just
    // set to t.
    if (clock.running()) {
        clock.moveTo(t, SDL_GetTicks());
        if (stage.music().loaded())
            stage.music().playFrom(t);
    }
    draw(t, true);
}

uint32_t WebPlayer::clockTime() const
{
    return clock.timeAt(SDL_GetTicks(), latestShowTime);
}

// While the music waits to be heard, the show waits with it; once heard,
// the clock keeps within a few frames of it.
void WebPlayer::followMusic()
{
    // Example: music heard at 10000 with the clock at 10080 differs by 80 > 60, so the clock jumps
    // to 10000; a 40 ms drift is left alone. While the music is waiting, the clock is held at
    // `shown`, so the show does not run ahead of the sound.
    constexpr double kLeeway = 60.0;
    const double heard = sdlcompat::musicPosition();
    if (heard == sdlcompat::kMusicSilent)
        return;
    const uint32_t now = SDL_GetTicks();
    if (heard == sdlcompat::kMusicWaiting)
        clock.moveTo(shown, now);
    else if (std::abs(heard - clockTime()) > kLeeway)
        clock.moveTo(static_cast<uint32_t>(std::min<double>(heard, latestShowTime)), now);
}

uint32_t WebPlayer::withinShow(uint32_t t) const
{
    // An end of 0 caps times at latestShowTime. Taking the min of start and last keeps clamp's low
    // bound at or below its high one. Example: start 5000 with end 3000 clamps every time to 3000.
    const uint32_t last = engine.endTime() != 0 ? engine.endTime() : static_cast<uint32_t>(latestShowTime);
    return std::clamp(t, std::min(engine.startOffset(), last), last);
}

void WebPlayer::draw(uint32_t t, bool afresh)
{
    // Elapsed time is t for a fresh frame and t - shown otherwise. Example: shown 1000 and t 1016
    // give 16.
    engine.drawFrame(t, afresh ? t : t - shown, stage.video().width, stage.video().height);
    shown = t;
}

uint32_t WebPlayer::timeAfterBeats(uint32_t t, int beats) const
{
    return ::timeAfterBeats(t, beats, engine.tempo());
}

int WebPlayer::beatsPerBar() const
{
    // At least 1, so a step of one bar always moves by at least one beat.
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
