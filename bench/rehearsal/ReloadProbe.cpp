// Loaded into the rehearsing player with LD_PRELOAD by reload_bench: notes
// when the player last began to read one of the files named in
// VORN_PROBE_FILES (":" between them; on whatever thread reads it), when the
// reading thread was then waited for (the reading taken up), when the next
// frame began (its first glClear) and when that frame was swapped, without
// changing what the player does. Each such frame adds a line
// "read MS taken MS draw MS swap MS frame MS" to the file named by
// VORN_PROBE_LOG, frame being the swap-to-swap time of the frame before it;
// times are milliseconds of the monotonic clock, which the benchmark shares.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

struct SDL_Surface;

namespace {

std::atomic<double> readMs{-1};  // when a watched file was last opened
double takenMs = -1;             // when the reading thread was then waited for
double drawMs = -1;              // when the first frame after that began
double lastSwapMs = -1;
double frameMs = -1;  // the last swap-to-swap time

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool watched(const char* path)
{
    const char* files = std::getenv("VORN_PROBE_FILES");
    if (!files || !path)
        return false;
    const std::string list = std::string(":") + files + ":";
    return list.find(std::string(":") + path + ":") != std::string::npos;
}

void noteRead(const char* path)
{
    if (watched(path))
        readMs = nowMs();
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    static const auto realOpen = next<int (*)(const char*, int, ...)>("open");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    noteRead(path);
    return realOpen(path, flags, mode);
}

extern "C" SDL_Surface* IMG_Load(const char* file)
{
    static const auto realLoad = next<SDL_Surface* (*)(const char*)>("IMG_Load");
    noteRead(file);
    return realLoad(file);
}

struct SDL_Thread;

extern "C" void SDL_WaitThread(SDL_Thread* thread, int* status)
{
    static const auto realWait = next<void (*)(SDL_Thread*, int*)>("SDL_WaitThread");
    realWait(thread, status);
    if (readMs >= 0 && takenMs < 0)
        takenMs = nowMs();
}

extern "C" void glClear(unsigned int mask)
{
    static const auto realClear = next<void (*)(unsigned int)>("glClear");
    if (takenMs >= 0 && drawMs < 0)
        drawMs = nowMs();
    realClear(mask);
}

extern "C" void SDL_GL_SwapBuffers(void)
{
    static const auto realSwap = next<void (*)(void)>("SDL_GL_SwapBuffers");
    realSwap();
    const double swapMs = nowMs();
    const double frameBefore = frameMs;
    frameMs = lastSwapMs >= 0 ? swapMs - lastSwapMs : -1;
    lastSwapMs = swapMs;
    if (drawMs < 0)
        return;
    const char* path = std::getenv("VORN_PROBE_LOG");
    if (FILE* log = path ? std::fopen(path, "a") : nullptr) {
        std::fprintf(log, "read %.3f taken %.3f draw %.3f swap %.3f frame %.3f\n", readMs.load(), takenMs, drawMs,
                     swapMs, frameBefore);
        std::fclose(log);
    }
    readMs = -1;
    takenMs = -1;
    drawMs = -1;
}
