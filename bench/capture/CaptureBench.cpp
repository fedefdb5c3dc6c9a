// Capturing against rendering alone, in the same run: the bundled show at
// 60 frames per second, drawn with the capture's clock (1) with nothing read
// back or written, each frame finished (glFinish), and captured to an MP4
// file (2) with the default encoder settings and (3) with --quality small.
// Needs no display.
//   capture_bench [END [ROUNDS [WxH]]]   END as the script writes times
//                                        (default: the show's own end),
//                                        ROUNDS of all three (default 1),
//                                        the size (default 800x600)
#include <GL/gl.h>
#include <sys/stat.h>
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

// Frame rate of the render-only clock below; capture() sets no rate of its own in CaptureOptions.
constexpr int fps = 60;

struct Size {
    int width = 800;
    int height = 600;
};

// Uses the steady clock, so changes to the wall clock during a run do not distort the figures.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One measured run. renderOnly fills frames, seconds and showSeconds, and capture fills seconds
// and megabytes. printCapture takes the frame count and show length from the render run for both.
struct Run {
    uint64_t frames = 0;
    double seconds = 0;
    double showSeconds = 0;
    double megabytes = 0;  // of the video
};

bool renderOnly(const std::string& end, const Size& size, Run& run)
{
    const int width = size.width;
    const int height = size.height;
    HeadlessContext context;
    Engine engine;
    // The order matters: the header loads before the context opens, and GL state is set before the
    // blocks load.
    if (!engine.loadHeader() || !context.open(width, height))
        return false;
    setUpGlState(width, height);
    if (!engine.loadBlocks())
        return false;
    // An empty END leaves the show's own end in place.
    overrideShowTimes(engine, "", end);
    const CaptureClock clock{engine.startOffset(), engine.endTime(), fps};
    // The clock starts after loading, so this figure leaves loading out, while capture() times
    // loading too.
    const auto start = std::chrono::steady_clock::now();
    uint32_t previous = 0;
    for (uint64_t frame = 0; frame < clock.frameCount(); ++frame) {
        const uint32_t t = clock.frameTime(frame);
        // previous starts at 0, so the first frame's elapsed time is its own time.
        engine.drawFrame(t, t - previous, width, height);
        previous = t;
        // Waits for the GPU, so the time counts finished drawing and not just queued commands.
        glFinish();
    }
    run.seconds = secondsSince(start);
    run.frames = clock.frameCount();
    // For example, startMs 0 and endMs 90000 give 90 seconds.
    run.showSeconds = static_cast<double>(clock.endMs - clock.startMs) / 1000;
    return true;
}

// The capture as `vorn --capture` runs it, loading included.
bool capture(const std::string& end, const Size& size, EncoderQuality quality, Run& run)
{
    // mkdtemp rewrites the XXXXXX in place, so this must be a writable array and not a string
    // literal.
    char folder[] = "/tmp/vorn-capture-bench-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    CaptureOptions options;
    options.output = options.path = std::string(folder) + "/show.mp4";
    options.show.endTime = end;
    options.show.width = size.width;
    options.show.height = size.height;
    options.quality = quality;
    const auto start = std::chrono::steady_clock::now();
    // captureShow returns 0 on success.
    const bool captured = captureShow(options) == 0;
    run.seconds = secondsSince(start);
    struct stat file;
    // Megabytes are 1e6 bytes. When the file is missing, as after a failed capture, the size is 0.
    run.megabytes = stat(options.path.c_str(), &file) == 0 ? static_cast<double>(file.st_size) / 1e6 : 0;
    std::remove(options.path.c_str());
    // rmdir only removes an empty folder, so the video is deleted first.
    rmdir(folder);
    return captured;
}

void printCapture(const char* what, const Run& render, const Run& captured)
{
    const double renderRate = render.frames / render.seconds;
    // Both rates divide the render run's frame count. If rendering takes 30 s for 3600 frames
    // (120/s) and capturing takes 60 s (60/s), the ratio is 0.50 x.
    const double captureRate = render.frames / captured.seconds;
    std::printf(
        "capture to MP4, %s: %.1f s, %.1f frames/s (%.2f x render only), %.1f MB; %.1f s of show in %.1f s "
        "(%.2f x its length)\n",
        what, captured.seconds, captureRate, captureRate / renderRate, captured.megabytes, render.showSeconds,
        captured.seconds, captured.seconds / render.showSeconds);
    // Flushing shows each line at once, even when stdout is a pipe.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string end = argc > 1 ? argv[1] : "";
    // atoi gives 0 for text that is not a number, and then no round runs.
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    Size size;
    // Both numbers must parse; "1280x720" sets the width to 1280 and the height to 720.
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &size.width, &size.height) != 2) {
        std::fprintf(stderr, "capture_bench: '%s' is not a size WxH\n", argv[3]);
        return 2;
    }
    installInterruptHandlers();
    // The engine reads the bundled show through relative paths from the source tree.
    if (chdir(VORN_SOURCE_DIR) != 0) {
        std::perror(VORN_SOURCE_DIR);
        return 1;
    }
    // Each round renders once as the baseline, then captures with both encoder settings.
    for (int round = 0; round < rounds; ++round) {
        Run render;
        if (!renderOnly(end, size, render))
            return 1;
        std::printf("render only at %dx%d: %llu frames in %.1f s, %.1f frames/s\n", size.width, size.height,
                    static_cast<unsigned long long>(render.frames), render.seconds, render.frames / render.seconds);
        std::fflush(stdout);
        for (const EncoderQuality quality : {EncoderQuality::Fast, EncoderQuality::Small}) {
            Run captured;
            if (!capture(end, size, quality, captured))
                return 1;
            printCapture(quality == EncoderQuality::Fast ? "default (fast)" : "--quality small", render, captured);
        }
    }
    return 0;
}
