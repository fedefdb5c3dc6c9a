#include "check/ShowCheck.h"

#include <algorithm>
#include <iostream>

#include "reading/CheckText.h"
#include "reading/CheckedShow.h"

namespace {

const char* const scriptFile = "data/script.txt";

// "2 errors, 1 warning; 20 objects, 612 keys, 3 tracks; 48 s long (24 bars 0 beats at 120 bpm)"
std::string summaryLine(const Engine& engine, CheckingHost& host, const Tempo& tempo)
{
    const CheckReport& problems = host.problems();
    const auto count = [](int n, const char* one, const char* many) {
        return countText(static_cast<uint64_t>(std::max(n, 0)), one, many);
    };
    std::string line =
        count(problems.count(Level::Error), "error", "errors") + ", " +
        count(problems.count(Level::Warning), "warning", "warnings") + "; " +
        count(host.objectCount(), "object", "objects") + ", " + count(host.keyCount(), "key", "keys") +
        (host.curvedRampCount() > 0 ? " (" + count(host.curvedRampCount(), "curved ramp", "curved ramps") + ")" : "") +
        ", " + count(engine.createdTracks(), "track", "tracks") + "; ";
    const uint32_t start = engine.startOffset();
    const uint32_t end = engine.endTime();
    if (end == 0)
        return line + "no end: it plays until Escape";
    if (end <= start)
        return line + "it ends at " + host.timeText(end) + ", not after its start at " + host.timeText(start);
    const uint32_t length = end - start;
    line += secondsText(length) + " long";
    const std::string bars = barsAndBeatsCount(length, tempo);
    if (!bars.empty())
        line += " (" + bars + ")";
    if (start > 0)
        line += ", from " + host.timeText(start) + " to " + host.timeText(end);
    return line;
}

}  // namespace

int checkShow(const CheckOptions& options)
{
    CheckedShow checked;
    if (!checked.read())
        return 1;
    CheckingHost& host = checked.host();
    const CheckReport& problems = host.problems();
    problems.print(std::cout, scriptFile);
    std::cout << summaryLine(checked.show(), host, host.reader().tempo()) << std::endl;
    const bool failed = problems.count(Level::Error) > 0 || (options.strict && problems.count(Level::Warning) > 0);
    return failed ? 1 : 0;
}
