/*
 * Shows a changing status on standard error in one of two ways, chosen by the options. On a
 * terminal it rewrites one line in place; otherwise it reports status diagnostics no more often
 * than the log interval allows. line and lineMs hold what was last shown and when, and both ways
 * compare against them to skip repeats. clearLine and finish end the line before other output.
 */
#include "base/LiveStatus.h"

#include <iostream>

#include "base/Diagnostics.h"

namespace {

const char* const clearToEndOfLine = "\033[K";

}  // namespace

LiveStatus::LiveStatus(LiveStatusOptions statusOptions) : options(std::move(statusOptions)) {}

LiveStatus::~LiveStatus()
{
    finish();
}

void LiveStatus::finish()
{
    // With nothing shown, or with a line that is not to be kept, this clears instead; off a
    // terminal, clearLine does nothing.
    if (!options.keepOnTerminal || !options.terminal || line.empty()) {
        clearLine();
        return;
    }
    std::cerr << '\n' << std::flush;
    line.clear();
}

void LiveStatus::show(const std::string& text, bool event, uint64_t nowMs)
{
    if (options.terminal)
        showOnTerminal(text, event, nowMs);
    else
        log(text, event, nowMs);
}

void LiveStatus::clearLine()
{
    if (!options.terminal || line.empty())
        return;
    std::cerr << '\r' << clearToEndOfLine << std::flush;
    line.clear();
}

void LiveStatus::showOnTerminal(const std::string& text, bool event, uint64_t nowMs)
{
    // A text equal to the shown one is never rewritten, even at an event. With a 1000 ms interval
    // and the last line shown at 5000, a plain update at 5400 is dropped and one at 6000 is shown.
    if (text == line || !(event || nowMs - lineMs >= options.terminalIntervalMs))
        return;
    std::cerr << '\r' << terminalSafe(text) << (options.wipe ? options.wipe : clearToEndOfLine) << std::flush;
    line = text;
    lineMs = nowMs;
}

void LiveStatus::log(const std::string& text, bool event, uint64_t nowMs)
{
    // Under logEventsOnly, a non-event update leaves the earlier pending text in place, and that
    // text may still be logged once the interval has passed.
    if (event || !options.logEventsOnly)
        pending = text;
    if (pending.empty() || pending == line || nowMs - lineMs < options.logIntervalMs)
        return;
    Diagnostic status;
    status.level = Level::Status;
    status.message = options.logPrefix + pending;
    report(status);
    line = pending;
    lineMs = nowMs;
    pending.clear();
}
