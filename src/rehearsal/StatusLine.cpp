/*
 * Sends each status to the window caption and to a live status on standard error; the caption
 * changes at most every 250 ms, unless the change is an event.
 */
#include "StatusLine.h"

#include <SDL.h>
#include <unistd.h>

namespace {

// "A few times a second".
constexpr uint32_t updateIntervalMs = 250;

LiveStatusOptions rehearsalStatus()
{
    LiveStatusOptions options;
    options.terminal = isatty(STDERR_FILENO) == 1;
    options.terminalIntervalMs = updateIntervalMs;
    options.logIntervalMs = updateIntervalMs;
    options.logEventsOnly = true;
    return options;
}

}  // namespace

StatusLine::StatusLine() : live(rehearsalStatus()) {}

void StatusLine::show(const std::string& text, bool event, uint32_t tick)
{
    // With the caption set at tick 1000, a new text at 1200 waits (200 < 250) unless it is an
    // event.
    const bool due = event || tick - captionTick >= updateIntervalMs;
    if (text != caption && due) {
        SDL_WM_SetCaption(text.c_str(), nullptr);
        caption = text;
        captionTick = tick;
    }
    live.show(text, event, tick);
}
