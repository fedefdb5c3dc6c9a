// Loaded into the rehearsing player with LD_PRELOAD by reload_bench: notes
// when the player reads one of the files named in VORN_PROBE_FILES (":"
// between them), when it then begins to draw (its first glClear) and when
// it swaps that frame, without changing what the player does. Each such
// frame adds a line "read MS draw MS swap MS" to the file named by
// VORN_PROBE_LOG; times are milliseconds of the monotonic clock, which the
// benchmark shares.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

struct SDL_Surface;

namespace {

double readMs = -1;  // when a watched file was last read, until the next swap
double drawMs = -1;  // when the first frame after it began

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
    if (readMs < 0 && watched(path))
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

extern "C" void glClear(unsigned int mask)
{
    static const auto realClear = next<void (*)(unsigned int)>("glClear");
    if (readMs >= 0 && drawMs < 0)
        drawMs = nowMs();
    realClear(mask);
}

extern "C" void SDL_GL_SwapBuffers(void)
{
    static const auto realSwap = next<void (*)(void)>("SDL_GL_SwapBuffers");
    realSwap();
    if (readMs < 0)
        return;
    const char* path = std::getenv("VORN_PROBE_LOG");
    if (FILE* log = path ? std::fopen(path, "a") : nullptr) {
        std::fprintf(log, "read %.3f draw %.3f swap %.3f\n", readMs, drawMs, nowMs());
        std::fclose(log);
    }
    readMs = -1;
    drawMs = -1;
}
