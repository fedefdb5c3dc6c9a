// Arbitrary bytes as a picture file, decoded and uploaded by the resource
// store, and a render buffer whose size and settings the first bytes choose.
// Draws into an OpenGL context with no display.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "player/HeadlessContext.h"
#include "resources/ResourceStore.h"

namespace {

const int filters[] = {0x2600, 0x2601};  // nearest, linear
const int wraps[] = {0x2900, 0x2901};    // clamp, repeat

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char directory[] = "/tmp/picture-fuzz-XXXXXX";
    static HeadlessContext context;
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0 || !context.open(64, 64))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return -1;
    const int bufferWidth = data[0] * 4 - 4;  // negative sizes too
    const int bufferHeight = data[1] * 4 - 4;
    const int filter = filters[data[2] & 1];
    const int wrap = wraps[data[3] & 1];
    FILE* picture = std::fopen("picture", "wb");
    if (picture == nullptr)
        std::abort();
    std::fwrite(data + 4, 1, size - 4, picture);
    std::fclose(picture);
    ResourceStore store([](const std::string&) {});
    store.addImage("picture", "picture", filter, wrap);
    store.addBuffer("buffer", bufferWidth, bufferHeight, 4, filter, wrap);
    store.addReference("again", "picture");
    return 0;
}
