/*
 * Reports a capture's progress through a LiveStatus set up once by progressStatus: the constructor
 * notes the start on a steady clock, framesDone turns the frames done and the time since the start
 * into a bar on a terminal or a plain line elsewhere, and end finishes the status. The text
 * helpers are free functions, and clockTime is also used for the show length in the capture's
 * announcement.
 */
#include "CaptureProgress.h"

#include <cstdio>

#include "base/Diagnostics.h"

namespace {

constexpr uint32_t barIntervalMs = 100;
constexpr uint32_t lineIntervalMs = 5000;
constexpr int barWidth = 30;

LiveStatusOptions progressStatus(bool terminal)
{
    LiveStatusOptions options;
    options.terminal = terminal;
    options.terminalIntervalMs = barIntervalMs;
    options.logIntervalMs = lineIntervalMs;
    options.logPrefix = fromProgram("capturing: ");
    options.keepOnTerminal = true;
    options.wipe = "   ";
    return options;
}

std::string oneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

std::string clockTime(double seconds)
{
    // Rounds to the nearest second, and anything not above zero gives 0: 109.4 gives "1:49", and
    // 3723.6 gives 3724, shown as "1:02:04".
    const long whole = seconds > 0 ? static_cast<long>(seconds + 0.5) : 0;
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string progressText(uint64_t done, uint64_t total, double seconds)
{
    // With no time passed the rate is 0, and the "left" part is then left out; a total of 0 reads
    // as 100%. Example: 120 of 2880 after 4.74 s gives 25.3 frames/s, 4%, and 2760 / 25.3 = 109 s,
    // "1:49" left.
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string text = "frame " + std::to_string(done) + " of " + std::to_string(total) + ", " +
                       std::to_string(total ? done * 100 / total : 100) + "%, " + oneDecimal(rate) + " frames/s";
    if (rate > 0)
        text += ", " + clockTime(static_cast<double>(total - done) / rate) + " left";
    return text;
}

std::string progressBar(uint64_t done, uint64_t total, double seconds, int width)
{
    // Filled cells are rounded down: 1440 of 2880 at width 30 gives 15 '#' and 15 '.'; a total of
    // 0 fills the whole bar.
    const auto filled = static_cast<int>(total ? done * static_cast<uint64_t>(width) / total : width);
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '.') +
           "] " + progressText(done, total, seconds);
}

CaptureProgress::CaptureProgress(uint64_t totalFrames, bool onTerminal)
    : total(totalFrames), terminal(onTerminal), started(Clock::now()), status(progressStatus(onTerminal))
{
}

double CaptureProgress::secondsSoFar() const
{
    return std::chrono::duration<double>(Clock::now() - started).count();
}

void CaptureProgress::framesDone(uint64_t done)
{
    // Whole milliseconds since the start go to the status as its time, and reaching the total is
    // passed as the last report.
    const auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    const double seconds = secondsSoFar();
    const bool last = done == total;
    status.show(terminal ? progressBar(done, total, seconds, barWidth) : progressText(done, total, seconds), last,
                static_cast<uint64_t>(sinceStart.count()));
}

void CaptureProgress::end()
{
    status.finish();
}
