// Loaded into the player with LD_PRELOAD by tools/measure-show.sh: counts
// the buffer swaps and notes when they happen, without changing what the
// player does. The figures go to the file named by VORN_FRAME_LOG, rewritten
// about twice a second and at exit, as "name value" lines; times are
// milliseconds of the real-time clock.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct FrameLog {
    long swaps = 0;
    double firstSwapMs = 0;   // the black frame of the window set-up
    double secondSwapMs = 0;  // the first frame of the show
    double lastSwapMs = 0;
    double lastWrittenMs = 0;
};

FrameLog frameLog;

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void writeLog()
{
    const char* path = std::getenv("VORN_FRAME_LOG");
    FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file)
        return;
    std::fprintf(file, "swaps %ld\nfirst_swap_ms %.1f\nsecond_swap_ms %.1f\nlast_swap_ms %.1f\n", frameLog.swaps,
                 frameLog.firstSwapMs, frameLog.secondSwapMs, frameLog.lastSwapMs);
    std::fclose(file);
}

struct WriteAtExit {
    ~WriteAtExit() { writeLog(); }
} writeAtExit;

}  // namespace

extern "C" void SDL_GL_SwapBuffers(void)
{
    using Swap = void (*)(void);
    static const Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    realSwap();
    const double now = nowMs();
    ++frameLog.swaps;
    if (frameLog.swaps == 1)
        frameLog.firstSwapMs = now;
    if (frameLog.swaps == 2)
        frameLog.secondSwapMs = now;
    frameLog.lastSwapMs = now;
    if (now - frameLog.lastWrittenMs > 500) {
        frameLog.lastWrittenMs = now;
        writeLog();
    }
}
