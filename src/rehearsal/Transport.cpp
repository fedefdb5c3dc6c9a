/*
 * Builds a show's span from the show and the command line's loop, maps keys to commands, and
 * drives the clock over the span. Each seek goes through moveTo, which clamps the time to the
 * span's last and marks a jump that takeJump reports once; update reads the clock, wraps the loop
 * and pauses at the end.
 */
#include "rehearsal/Transport.h"

#include <algorithm>
#include <cmath>

#include "base/Diagnostics.h"

ShowSpan showSpanOf(const Engine& show, const std::string& loopFrom, const std::string& loopTo, bool startGiven)
{
    ShowSpan span;
    span.tempo = show.tempo();
    span.start = show.startOffset();
    span.end = show.endTime();
    uint32_t from = 0;
    uint32_t to = 0;
    // The loop applies only when both times read; otherwise there is no loop and no report here.
    if (show.readScriptTime(loopFrom, from) && show.readScriptTime(loopTo, to)) {
        // The loop's end is capped at the show's: with end 10000, --loop 8000 12000 loops 8000 to
        // 10000, while --loop 10000 12000 becomes empty and is reported.
        to = std::min(to, span.last());
        if (from < to) {
            span.loopFrom = from;
            span.loopTo = to;
            if (!startGiven)
                span.start = from;
        } else {
            reportFromProgram(
                "--loop " + loopFrom + " " + loopTo +
                ": the range is empty in this show (its start is not before its end, nor before the show's "
                "end); it plays without the loop");
        }
    }
    // A start past the show's end is pulled back to it.
    span.start = std::min(span.start, span.last());
    return span;
}

KeyCommand commandForKey(SDLKey key, SDLMod modifiers, int32_t beatsPerBar)
{
    // Shift multiplies by ten: with 4 beats a bar, Up steps 4 beats and Shift+Up 40.
    const int64_t times = (modifiers & KMOD_SHIFT) ? 10 : 1;
    const int64_t bar = times * beatsPerBar;
    switch (key) {
    case SDLK_SPACE: return {KeyCommand::Pause, 0};
    case SDLK_RIGHT: return {KeyCommand::Step, times};
    case SDLK_LEFT: return {KeyCommand::Step, -times};
    case SDLK_UP:
    case SDLK_PAGEUP: return {KeyCommand::Step, bar};
    case SDLK_DOWN:
    case SDLK_PAGEDOWN: return {KeyCommand::Step, -bar};
    case SDLK_HOME: return {KeyCommand::Start, 0};
    case SDLK_r: return {KeyCommand::Reload, 0};
    case SDLK_c: return {KeyCommand::FlyCamera, 0};
    case SDLK_i: return {KeyCommand::PrintValues, 0};
    case SDLK_ESCAPE: return {KeyCommand::Quit, 0};
    default: return {};
    }
}

void Transport::begin(const ShowSpan& showSpan, uint32_t tick)
{
    span = showSpan;
    moveTo(span.start, tick);
    clock.resume(tick);
}

void Transport::replaceShow(const ShowSpan& showSpan, uint32_t tick)
{
    // Brings the time up to date under the old span before the new one clamps it.
    update(tick);
    span = showSpan;
    const uint32_t was = now;
    moveTo(now, tick);
    // moveTo always marks a jump; only a time pulled back to the new end counts as one.
    jumped = now != was;
}

void Transport::togglePause(uint32_t tick)
{
    if (clock.running()) {
        update(tick);
        clock.pause(tick);
        return;
    }
    // Resuming at the end starts again, otherwise update would pause at once.
    if (atEnd())
        moveTo(span.start, tick);
    clock.resume(tick);
}

void Transport::stepBeats(int64_t beats, uint32_t tick)
{
    update(tick);
    moveTo(timeAfterBeats(now, beats, span.tempo), tick);
}

void Transport::goToStart(uint32_t tick)
{
    moveTo(span.start, tick);
}

uint32_t Transport::update(uint32_t tick)
{
    if (!clock.running())
        return now;
    // Anchored anew at every reading: a time held at the latest stays there
    // however long the ticks run on.
    now = clock.timeAt(tick, latestShowTime);
    clock.moveTo(now, tick);
    // The loop is checked first; its end never lies past the show's, so reaching it wraps rather
    // than holds.
    if (span.loops() && now >= span.loopTo) {
        moveTo(span.loopFrom, tick);
    } else if (atEnd()) {
        // A frame that overshoots the end is drawn at the end itself.
        now = span.end;
        clock.moveTo(now, tick);
        clock.pause(tick);
    }
    return now;
}

bool Transport::takeJump()
{
    const bool result = jumped;
    jumped = false;
    return result;
}

void Transport::moveTo(uint32_t t, uint32_t tick)
{
    // With end 0 the clamp is latestShowTime.
    now = std::min(t, span.last());
    clock.moveTo(now, tick);
    jumped = true;
}
