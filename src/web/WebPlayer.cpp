#include "WebPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compat/SdlCompat.h"
#include "app/GlSetup.h"
#include "base/Diagnostics.h"
#include "script/Tokenizer.h"

namespace {

// The show takes no input: the page handles its keys and clicks itself.
void dropEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// The latest time a beat lands on: the script's times stop there too.
constexpr int64_t kLatestTime = INT32_MAX;

uint32_t beatTime(int64_t beat, const Tempo& tempo)
{
    const double ms = std::floor(static_cast<double>(beat) * msPerBeat(tempo));
    return static_cast<uint32_t>(std::clamp<double>(ms, 0.0, static_cast<double>(kLatestTime)));
}

// The beat t lies in: the last one that starts at or before t, with beat
// times truncated to milliseconds as the script's are. A tempo whose beats
// are shorter than a millisecond, or that has none, counts no beats.
int64_t beatIndexAt(uint32_t t, const Tempo& tempo)
{
    const double length = msPerBeat(tempo);
    if (!(length >= 1.0) || std::isinf(length))
        return 0;
    int64_t beat = static_cast<int64_t>(t / length);
    while (beat > 0 && beatTime(beat, tempo) > t)
        --beat;
    while (beatTime(beat + 1, tempo) <= t && beatTime(beat + 1, tempo) < kLatestTime)
        ++beat;
    return beat;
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
    music.play(shown);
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
        music.stop();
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
    music.pause();
}

void WebPlayer::resume()
{
    if (running)
        return;
    anchorTime = shown;
    anchorTick = SDL_GetTicks();
    running = true;
    if (music.loaded())
        music.playFrom(shown);
}

void WebPlayer::seek(uint32_t t)
{
    t = withinShow(t);
    if (running) {
        anchorTime = t;
        anchorTick = SDL_GetTicks();
        if (music.loaded())
            music.playFrom(t);
    }
    draw(t, true);
}

uint32_t WebPlayer::clockTime() const
{
    const int64_t t = int64_t{anchorTime} + (SDL_GetTicks() - anchorTick);
    return static_cast<uint32_t>(std::min(t, kLatestTime));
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
        anchorTime = static_cast<uint32_t>(std::min<double>(heard, kLatestTime));
        anchorTick = now;
    }
}

uint32_t WebPlayer::withinShow(uint32_t t) const
{
    const uint32_t last = engine.endTime() != 0 ? engine.endTime() : static_cast<uint32_t>(kLatestTime);
    return std::clamp(t, std::min(engine.startOffset(), last), last);
}

void WebPlayer::draw(uint32_t t, bool afresh)
{
    engine.drawFrame(t, afresh ? t : t - shown, video.width, video.height);
    shown = t;
}

uint32_t WebPlayer::timeAfterBeats(uint32_t t, int beats) const
{
    const Tempo& tempo = engine.tempo();
    const double length = msPerBeat(tempo);
    if (beats == 0 || std::isinf(length))
        return t;
    if (!(length >= 1.0))
        return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{t} + beats, 0, kLatestTime));
    const int64_t beat = beatIndexAt(t, tempo);
    // Back from between two beats, the first step lands on the beat t lies in.
    const bool betweenBeats = beatTime(beat, tempo) < t;
    const int64_t target = beat + beats + (beats < 0 && betweenBeats ? 1 : 0);
    return target <= 0 ? 0 : beatTime(target, tempo);
}

int WebPlayer::beatsPerBar() const
{
    return std::max(engine.tempo().beatsPerBar, 1);
}

std::string WebPlayer::beatPosition(uint32_t t) const
{
    const int64_t beat = beatIndexAt(t, engine.tempo());
    const int64_t perBar = beatsPerBar();
    char text[48];
    std::snprintf(text, sizeof text, "#%lld.%lld", static_cast<long long>(beat / perBar),
                  static_cast<long long>(beat % perBar));
    return text;
}

bool WebPlayer::readTime(const std::string& text, uint32_t& ms) const
{
    return engine.readScriptTime(text, ms);
}

void WebPlayer::drawStill(uint32_t t)
{
    draw(t, true);
}
