// Capturing against rendering alone, in the same run: the bundled show at
// 800 x 600 and 60 frames per second, drawn with the capture's clock
// (1) with nothing read back or written, each frame finished (glFinish),
// and (2) captured to an MP4 file. Needs no display.
//   capture_bench [END [ROUNDS]]   END as the script writes times (default:
//                                  the show's own end), ROUNDS of both (default 1)
#include <GL/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture/Capture.h"
#include "capture/CaptureTarget.h"
#include "engine/Engine.h"
#include "player/GlSetup.h"
#include "player/HeadlessContext.h"
#include "player/Interrupts.h"
#include "player/TimeOverrides.h"

namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int fps = 60;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Run {
    uint64_t frames = 0;
    double seconds = 0;
    double showSeconds = 0;
};

bool renderOnly(const std::string& end, Run& run)
{
    HeadlessContext context;
    Engine engine;
    if (!engine.loadHeader() || !context.open(width, height))
        return false;
    setUpGlState(width, height);
    if (!engine.loadBlocks())
        return false;
    overrideShowTimes(engine, "", end);
    const CaptureClock clock{engine.startOffset(), engine.endTime(), fps};
    const auto start = std::chrono::steady_clock::now();
    uint32_t previous = 0;
    for (uint64_t frame = 0; frame < clock.frameCount(); ++frame) {
        const uint32_t t = clock.frameTime(frame);
        engine.drawFrame(t, t - previous, width, height);
        previous = t;
        glFinish();
    }
    run.seconds = secondsSince(start);
    run.frames = clock.frameCount();
    run.showSeconds = static_cast<double>(clock.endMs - clock.startMs) / 1000;
    return true;
}

// The capture as `vorn --capture` runs it, loading included.
bool capture(const std::string& end, Run& run)
{
    char folder[] = "/tmp/vorn-capture-bench-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    CaptureOptions options;
    options.output = options.path = std::string(folder) + "/show.mp4";
    options.show.endTime = end;
    const auto start = std::chrono::steady_clock::now();
    const bool captured = captureShow(options) == 0;
    run.seconds = secondsSince(start);
    std::remove(options.path.c_str());
    rmdir(folder);
    return captured;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string end = argc > 1 ? argv[1] : "";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    installInterruptHandlers();
    if (chdir(VORN_SOURCE_DIR) != 0) {
        std::perror(VORN_SOURCE_DIR);
        return 1;
    }
    for (int round = 0; round < rounds; ++round) {
        Run render;
        Run captured;
        if (!renderOnly(end, render))
            return 1;
        const double renderRate = render.frames / render.seconds;
        std::printf("render only: %llu frames in %.1f s, %.1f frames/s\n",
                    static_cast<unsigned long long>(render.frames), render.seconds, renderRate);
        std::fflush(stdout);
        if (!capture(end, captured))
            return 1;
        const double captureRate = render.frames / captured.seconds;
        std::printf(
            "capture to MP4: %.1f s, %.1f frames/s (%.2f x render only); %.1f s of show captured in %.1f s "
            "(%.2f x its length)\n",
            captured.seconds, captureRate, captureRate / renderRate, render.showSeconds, captured.seconds,
            captured.seconds / render.showSeconds);
    }
    return 0;
}
