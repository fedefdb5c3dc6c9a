// From process start to the first picture: the player on the bundled show
// (to the swap of the show's first frame, after the black one of the window
// set-up) against a bare SDL window with an OpenGL context (to its first
// swap), launched in turns in the same run. Needs an X display (xvfb-run).
//   first_picture_bench [RUNS]   RUNS of each (default 9); medians
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Milliseconds from the fork to the swap numbered `swap`; negative when the
// program ended without it.
double timeToSwap(const char* program, int swap, const std::string& log)
{
    std::remove(log.c_str());
    const double launched = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("LD_PRELOAD", VORN_SWAP_PROBE, 1);
        setenv("VORN_PROBE_LOG", log.c_str(), 1);
        setenv("VORN_PROBE_SWAP", std::to_string(swap).c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("/dev/null", "w", stdout))
            _exit(127);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double swapped = -1;
    std::ifstream(log) >> swapped;
    return swapped < 0 ? -1 : swapped - launched;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    if (chdir(VORN_SOURCE_DIR) != 0) {
        std::perror(VORN_SOURCE_DIR);
        return 1;
    }
    const std::string log = "/tmp/vorn-first-picture-" + std::to_string(getpid());
    std::vector<double> bare;
    std::vector<double> player;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(timeToSwap(VORN_BARE_WINDOW, 1, log));
        player.push_back(timeToSwap(VORN_BINARY, 2, log));
        if (bare.back() < 0 || player.back() < 0) {
            std::fprintf(stderr, "first_picture_bench: a run ended before its picture (is there a display?)\n");
            return 1;
        }
    }
    std::remove(log.c_str());
    const double floor = median(bare);
    const double first = median(player);
    std::printf("bare window, first swap: %.1f ms median of %d (%.1f to %.1f)\n", floor, runs,
                *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
    std::printf("player, first show frame: %.1f ms median of %d (%.1f to %.1f): %.2f x the bare window\n", first, runs,
                *std::min_element(player.begin(), player.end()), *std::max_element(player.begin(), player.end()),
                first / floor);
    return 0;
}
