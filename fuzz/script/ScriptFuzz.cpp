// Arbitrary bytes as data/script.txt, read by a real Engine: header, resources,
// objects and the timeline. Needs an X display for the OpenGL window.
#include <GL/gl.h>
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"

namespace {

// A single "/" could name a file outside the scratch directory or a device;
// a "//" only starts a comment, which the reader cuts away.
bool namesOnlyLocalFiles(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at < size; ++at) {
        if (data[at] != '/') continue;
        const bool paired = (at > 0 && data[at - 1] == '/') || (at + 1 < size && data[at + 1] == '/');
        if (!paired) return false;
    }
    return true;
}

// Textures are never released by the store; free them between inputs.
void deleteAllTextures()
{
    for (GLuint name = 1; name < 4096; ++name) {
        if (glIsTexture(name)) glDeleteTextures(1, &name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char directory[] = "/tmp/script-fuzz-XXXXXX";
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0 || mkdir("data", 0700) != 0) std::abort();
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(800, 600, 24, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "script_fuzz needs an X display: %s\n", SDL_GetError());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!namesOnlyLocalFiles(data, size)) return -1;
    FILE* script = std::fopen("data/script.txt", "wb");
    if (script == nullptr) std::abort();
    std::fwrite(data, 1, size, script);
    std::fclose(script);
    {
        Engine engine;
        if (engine.loadHeader()) engine.loadBlocks();
    }
    deleteAllTextures();
    return 0;
}
