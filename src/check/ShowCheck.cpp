#include "check/ShowCheck.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "ShowCopy.h"
#include "base/Diagnostics.h"
#include "base/Files.h"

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

// The summary, and what the textures take once that is a lot.
std::string summaryWithMemory(const Engine& engine, CheckingHost& host)
{
    std::string line = summaryLine(engine, host, engine.tempo());
    if (engine.textureBytes() > CheckingHost::largeTextureBytes)
        line += "; the textures take " + memoryText(engine.textureBytes());
    return line;
}

// The files a copy of the show needs, as listFiles describes them, the script first.
std::vector<std::string> showFiles(const CheckingHost& host)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files = {scriptFile};
    std::set<std::string> listed = {scriptFile};
    for (const CheckingHost::NamedFile& file : host.namedFiles()) {
        std::error_code failed;
        if (!liesInWorkingFolder(file.path) || !fs::is_regular_file(file.path, failed))
            continue;
        const std::string name = fs::path(file.path).lexically_normal().string();
        if (listed.insert(name).second)
            files.push_back(name);
    }
    return files;
}

// One name a line. A name that holds bytes a terminal acts on, a line end
// among them, has them written as \xNN, and so has a backslash (\x5c): the
// listing reads back to the names exactly.
void printShowFiles(const std::vector<std::string>& files, std::ostream& out)
{
    for (const std::string& name : files) {
        std::string marked;
        for (char c : name)
            marked += c == '\\' ? std::string("\\x5c") : std::string(1, c);
        out << terminalSafeLine(marked) << '\n';
    }
    out << std::flush;
}

}  // namespace

int checkShow(const CheckOptions& options)
{
    CheckedShow checked;
    if (!checked.read())
        return 1;
    CheckingHost& host = checked.host();
    const CheckReport& problems = host.problems();
    std::ostream& checkOut = options.listFiles ? std::cerr : std::cout;
    problems.print(checkOut, scriptFile);
    checkOut << summaryWithMemory(checked.show(), host) << std::endl;
    if (options.listFiles) {
        const std::vector<std::string> files = showFiles(host);
        if (!options.copyTo.empty() && !copyShowFiles(files, options.copyTo))
            return 1;
        printShowFiles(files, std::cout);
        return 0;
    }
    const bool failed = problems.count(Level::Error) > 0 || (options.strict && problems.count(Level::Warning) > 0);
    return failed ? 1 : 0;
}
