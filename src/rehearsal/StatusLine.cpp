#include "StatusLine.h"

#include <SDL.h>
#include <unistd.h>

#include <iostream>

#include "base/Diagnostics.h"

namespace {

// "A few times a second".
constexpr uint32_t updateIntervalMs = 250;

const char* const clearToEndOfLine = "\033[K";

}  // namespace

StatusLine::StatusLine() : terminal(isatty(STDERR_FILENO) == 1) {}

StatusLine::~StatusLine()
{
    makeRoomForDiagnostic();
}

void StatusLine::show(const std::string& text, bool event, uint32_t tick)
{
    const bool due = event || tick - captionTick >= updateIntervalMs;
    if (text != caption && due) {
        SDL_WM_SetCaption(text.c_str(), nullptr);
        caption = text;
        captionTick = tick;
    }
    if (terminal) {
        if (text != line && (event || tick - lineTick >= updateIntervalMs)) {
            writeTerminalLine(text);
            lineTick = tick;
        }
        return;
    }
    if (event)
        pendingLine = text;
    if (!pendingLine.empty() && pendingLine != line && tick - lineTick >= updateIntervalMs) {
        std::cerr << terminalSafe(pendingLine) << '\n' << std::flush;
        line = pendingLine;
        lineTick = tick;
        pendingLine.clear();
    }
}

void StatusLine::makeRoomForDiagnostic()
{
    if (!terminal || line.empty())
        return;
    std::cerr << '\r' << clearToEndOfLine << std::flush;
    line.clear();
}

void StatusLine::writeTerminalLine(const std::string& text)
{
    std::cerr << '\r' << terminalSafe(text) << clearToEndOfLine << std::flush;
    line = text;
}
