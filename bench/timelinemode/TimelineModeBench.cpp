// The whole timeline mode, end to end, on a generated show of 10,000 keys:
// the show read as --check reads it (an OpenGL context without a display,
// its pictures and the bundled music), the commands recorded, the music's
// loudness measured and the picture written, as SVG, PNG and PDF. Needs no
// display.
//   timelinemode_bench [ROUNDS]   (default 3)
//   timelinemode_bench large      once, on a show of 45 KB whose sub-scripts
//                                 expand to 1.8 million lines (2.26 million
//                                 keys), with the peak memory after each format
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ExpandedShow.h"
#include "timelinemode/TimelineMode.h"

namespace {

namespace fs = std::filesystem;

// 25 layers with 4 keyed parameters of 100 keys each, two thirds of them
// ramps (a third of those curved), 300 sub-script runs, over 5 minutes at
// 120 beats per minute, with the bundled show's music.
std::string generatedShow()
{
    const char* const parameters[] = {"alpha", "zoom", "rotate", "offset.x"};
    std::string objects;
    std::string script = "  @300 end\n";
    for (int layer = 0; layer < 25; ++layer) {
        const std::string name = "l" + std::to_string(layer);
        objects += "  " + name + " = layer logo\n";
        script += "  @0 enable " + name + "\n";
        for (const char* parameter : parameters)
            for (int key = 0; key < 100; ++key) {
                const std::string at = "@" + std::to_string(key * 3);
                const std::string keyed = " " + name + "." + parameter + " = " + std::to_string(key % 7);
                if (key % 3 == 0)
                    script += "  " + at + keyed + "\n";
                else
                    script += "  " + at + keyed + " to " + std::to_string(key % 5) + " in @2" +
                              (key % 3 == 2 ? " using bezier (1 4)" : "") + "\n";
            }
    }
    for (int run = 0; run < 300; ++run)
        script += "  @" + std::to_string(run) + " run (blink l" + std::to_string(run % 25) + ")\n";
    return "Header\n  title = \"Ten thousand keys\"\n  music = data/music.ogg\n  bpm = 120\nEnd\n"
           "Resources\n  logo = image data/logo.png\nEnd\nObjects\n" +
           objects + "End\nScript\n" + script +
           "End\nSub:blink\n  @0 %0.brightness = 1\n  @0.5 %0.brightness = 0\nEnd\n";
}

double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool large = argc > 1 && std::string(argv[1]) == "large";
    const int rounds = large ? 1 : argc > 1 ? std::atoi(argv[1]) : 3;
    const fs::path show = fs::temp_directory_path() / ("timelinemode-bench-" + std::to_string(getpid()));
    fs::create_directories(show / "data");
    for (const char* file : {"data/music.ogg", "data/logo.png"})
        fs::copy_file(fs::path(VORN_SOURCE_DIR) / file, show / file);
    std::ofstream(show / "data/script.txt") << (large ? nearlyTwoMillionLines() : generatedShow());
    fs::current_path(show);
    int status = 0;
    for (int round = 0; round < rounds; ++round)
        for (const char* out : {"show.svg", "show.png", "show.pdf"}) {
            TimelineOptions options;
            options.output = out;
            options.overwrite = true;
            const double cpu = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            status |= drawTimeline(options);
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rusage usage = {};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%s: %.3f s elapsed, %.3f s CPU, %ju bytes, %ld MB peak so far\n", out, elapsed,
                        cpuSeconds() - cpu, static_cast<uintmax_t>(fs::file_size(out)), usage.ru_maxrss / 1024);
        }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(show);
    return status;
}
