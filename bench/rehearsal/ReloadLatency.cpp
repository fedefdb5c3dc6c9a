// Reload latency of the rehearsing player on the bundled show: from the
// moment an edited file is written to the swap of the first frame drawn
// from it. The real binary runs under the current X display with the
// ReloadProbe library preloaded, which notes when the player begins to read
// the script (on its reading thread), when it takes the reading up between
// two frames, and when it draws and swaps the next frame. Every reading of
// a show starts with its script, so the same note serves for an edited
// script and for an edited picture.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Saved as most editors save: written aside, then renamed over the file,
// so that the player never sees half a file.
void saveFile(const std::string& path, const std::string& contents)
{
    const std::string aside = path + ".saving";
    std::ofstream(aside, std::ios::binary | std::ios::trunc) << contents;
    fs::rename(aside, path);
}

// The probe's lines: when the script was read, when the reading was taken
// up, when the next frame began and when it was swapped, and the time of
// the frame before.
struct Reading {
    double readMs;
    double takenMs;
    double drawMs;
    double swapMs;
    double frameMs;
};

std::vector<Reading> probeLines(const std::string& log)
{
    std::vector<Reading> lines;
    std::istringstream in(readFile(log));
    std::string read, taken, draw, swap, frame;
    Reading line{};
    while (in >> read >> line.readMs >> taken >> line.takenMs >> draw >> line.drawMs >> swap >> line.swapMs >> frame >>
           line.frameMs)
        lines.push_back(line);
    return lines;
}

pid_t launchPlayer(const std::string& show, const std::string& log, const std::vector<std::string>& arguments)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(show.c_str()) != 0)
        _exit(127);
    freopen("/dev/null", "w", stdout);
    freopen((show + "/stderr.txt").c_str(), "w", stderr);
    setenv("LD_PRELOAD", VORN_PROBE_LIBRARY, 1);
    setenv("VORN_PROBE_LOG", log.c_str(), 1);
    setenv("VORN_PROBE_FILES", "data/script.txt", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv{const_cast<char*>(VORN_BINARY), const_cast<char*>("--rehearse")};
    for (const std::string& word : arguments)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(VORN_BINARY, argv.data());
    _exit(127);
}

struct Figures {
    std::vector<double> toFrame;  // written -> first frame swapped
    std::vector<double> reading;  // the reading begun -> taken up, between two frames
    std::vector<double> drawing;  // taken up -> its first frame swapped: textures made, frame drawn
    std::vector<double> frames;   // a frame of the show before, swap to swap
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void print(const std::string& what, const Figures& figures)
{
    const auto [low, high] = std::minmax_element(figures.toFrame.begin(), figures.toFrame.end());
    std::printf(
        "  %-26s written -> frame swapped: median %6.1f ms (%5.1f to %6.1f); of which read -> taken up %5.1f ms, "
        "taken up -> swapped %5.1f ms (medians); a frame before %5.1f ms\n",
        what.c_str(), median(figures.toFrame), *low, *high, median(figures.reading), median(figures.drawing),
        median(figures.frames));
}

// Writes one of the versions in turn, each time at a random moment of the
// frame, and waits for the frame drawn from it.
bool measure(const std::string& file, const std::vector<std::string>& versions, const std::string& log, int rounds,
             Figures& figures)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(100, 300);
    for (int round = 0; round < rounds; ++round) {
        usleep(static_cast<useconds_t>(pause(random)) * 1000);
        const size_t before = probeLines(log).size();
        saveFile(file, versions[static_cast<size_t>(round) % versions.size()]);
        const double written = nowMs();
        std::vector<Reading> lines;
        while ((lines = probeLines(log)).size() == before) {
            if (nowMs() - written > 10000) {
                std::cerr << "no frame from " << file << " after 10 s" << std::endl;
                return false;
            }
            usleep(500);
        }
        const Reading& reading = lines.back();
        figures.toFrame.push_back(reading.swapMs - written);
        figures.reading.push_back(reading.takenMs - reading.readMs);
        figures.drawing.push_back(reading.swapMs - reading.takenMs);
        if (reading.frameMs >= 0)
            figures.frames.push_back(reading.frameMs);
    }
    return true;
}

struct Scenario {
    const char* name;
    std::vector<std::string> arguments;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 25;
    char pattern[] = "/tmp/vorn-reload-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string show = pattern;
    fs::copy(fs::path(VORN_SOURCE_DIR) / "data", fs::path(show) / "data", fs::copy_options::recursive);
    const std::string script = readFile(show + "/data/script.txt");
    const std::string picture = readFile(show + "/data/logo.png");
    const std::string log = show + "/probe.log";
    std::printf("Reload latency on the bundled show, %d edits each, written at random moments:\n", rounds);
    const Scenario scenarios[] = {
        {"paused at 4 s (the title)", {"--start=#2.0", "--end=#2.0"}},
        {"playing bars 4 to 8", {"--loop", "#4.0", "#8.0"}},
    };
    bool measured = true;
    for (const Scenario& scenario : scenarios) {
        fs::remove(log);
        const pid_t player = launchPlayer(show, log, scenario.arguments);
        usleep(3000 * 1000);  // loaded and playing
        std::printf(" %s\n", scenario.name);
        Figures scriptEdits;
        Figures pictureEdits;
        measured = measure(show + "/data/script.txt", {script + "// edited\n", script}, log, rounds, scriptEdits) &&
                   measure(show + "/data/logo.png", {picture}, log, rounds, pictureEdits) && measured;
        kill(player, SIGTERM);
        waitpid(player, nullptr, 0);
        if (!scriptEdits.toFrame.empty())
            print("the script edited:", scriptEdits);
        if (!pictureEdits.toFrame.empty())
            print("one picture (logo) saved:", pictureEdits);
    }
    fs::remove_all(show);
    return measured ? 0 : 1;
}
