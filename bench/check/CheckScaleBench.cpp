// How `vorn --check` grows with the names it has to suggest for: the real
// binary on generated shows of N and 2N layers, each keyed under a name one
// slip from its own (short names, names of 200 letters, and model files
// whose extension is one letter off, beside the files meant), against the
// same show with every name right, which is only read. Needs no display.
//   check_scale_bench [N] [RUNS]   (default 300 and 3; the fastest run of each counts)
// VORN_BINARY in the environment names another binary to time.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

enum class Kind { ShortNames, LongNames, Files };

std::string numbered(int n)
{
    std::string digits = std::to_string(n);
    return std::string(5 - digits.size(), '0') + digits;
}

// The show's folder holds `count` layers (or models) and their keys;
// `misspelt` keys each under a name one slip away (or names a file one
// letter off).
void writeShow(const fs::path& folder, Kind kind, int count, bool misspelt)
{
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    const std::string middle = kind == Kind::ShortNames ? "" : std::string(200, 'x');
    std::string objects;
    std::string script;
    for (int n = 0; n < count; ++n) {
        const std::string name = "layer" + middle + numbered(n);
        if (kind == Kind::Files) {
            const std::string file = "data/" + middle + numbered(n);
            std::ofstream(folder / (file + ".3ds"));
            objects += "  " + name + " = 3ds " + file + (misspelt ? ".3dz" : ".3ds") + "\n";
        } else {
            objects += "  " + name + " = layer pic\n";
            script += "  @0 " + (misspelt ? "laxer" + middle + numbered(n) : name) + ".alpha = 1\n";
        }
        script += "  @0 enable " + name + "\n";
    }
    std::ofstream(folder / "data/script.txt") << "Header\nEnd\nResources\n  pic = buffer (64 64)\nEnd\nObjects\n"
                                              << objects << "End\nScript\n"
                                              << script << "End\n";
}

double nowSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Timing {
    double elapsed = 0;
    double cpu = 0;
};

// `vorn --check` in the folder, its output thrown away.
Timing check(const char* binary, const fs::path& folder)
{
    std::fflush(stdout);
    const double started = nowSeconds();
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execl(binary, binary, "--check", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Timing timing;
    timing.elapsed = nowSeconds() - started;
    timing.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return timing;
}

Timing fastest(const char* binary, const fs::path& folder, int runs)
{
    Timing best{1e9, 1e9};
    for (int run = 0; run < runs; ++run) {
        const Timing timing = check(binary, folder);
        best.elapsed = std::min(best.elapsed, timing.elapsed);
        best.cpu = std::min(best.cpu, timing.cpu);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const char* const binary = std::getenv("VORN_BINARY") ? std::getenv("VORN_BINARY") : VORN_BINARY;
    const fs::path folder = fs::temp_directory_path() / ("check-scale-bench-" + std::to_string(getpid()));
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {{Kind::ShortNames, "short names"}, {Kind::LongNames, "200-letter names"}, {Kind::Files, "files"}};
    for (const auto& kind : kinds) {
        double misspeltCpu[2] = {};
        for (int size = 0; size < 2; ++size) {
            const int layers = count << size;
            writeShow(folder, kind.kind, layers, false);
            const Timing right = fastest(binary, folder, runs);
            writeShow(folder, kind.kind, layers, true);
            const Timing misspelt = fastest(binary, folder, runs);
            misspeltCpu[size] = misspelt.cpu;
            std::printf("%s, %d: misspelt %.3f s CPU (%.3f s elapsed), right %.3f s CPU (%.3f s elapsed): %.2f x\n",
                        kind.name, layers, misspelt.cpu, misspelt.elapsed, right.cpu, right.elapsed,
                        misspelt.cpu / right.cpu);
        }
        std::printf("%s: %d misspelt against %d: %.2f x\n", kind.name, count * 2, count,
                    misspeltCpu[1] / misspeltCpu[0]);
    }
    fs::remove_all(folder);
    return 0;
}
