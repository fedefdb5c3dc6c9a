// Loaded with LD_PRELOAD by first_picture_bench into the player and into
// the bare window: when the swap numbered VORN_PROBE_SWAP (from 1) returns,
// writes its time (milliseconds of the monotonic clock, which the benchmark
// shares) to the file named by VORN_PROBE_LOG and ends the process at once.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_GL_SwapBuffers(void)
{
    using Swap = void (*)(void);
    static const Swap realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    static long swaps = 0;
    realSwap();
    const char* wanted = std::getenv("VORN_PROBE_SWAP");
    if (++swaps != (wanted ? std::atol(wanted) : 1))
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* log = std::fopen(std::getenv("VORN_PROBE_LOG"), "w")) {
        std::fprintf(log, "%.3f\n", static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6);
        std::fclose(log);
    }
    _exit(0);
}
