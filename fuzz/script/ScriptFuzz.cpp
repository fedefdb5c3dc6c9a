// Arbitrary bytes as data/script.txt, read by a real Engine: header, resources,
// objects and the timeline, in a show folder that holds a few small pictures
// and models the input may name. Needs an X display for the OpenGL window.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "support/ChunkWriter.h"
#include "support/TestImages.h"

namespace {

// Paths stay inside the show folder: every "/" belongs to "data/" or to a
// "//" comment, and nothing climbs out with "..".
bool namesOnlyShowFiles(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find("..") != std::string::npos)
        return false;
    for (size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1)) {
        const bool comment = (at > 0 && text[at - 1] == '/') || (at + 1 < size && text[at + 1] == '/');
        const bool inData = at >= 4 && text.compare(at - 4, 4, "data") == 0;
        if (!comment && !inData)
            return false;
    }
    return true;
}

void writeShowFiles()
{
    testimages::writePng("data/pic.png", testimages::quadrantPicture(16, 8));
    testimages::writePng("data/alpha.png", testimages::solidPicture(3, 5, {10, 200, 30, 128}));
    testimages::writeBmp("data/pic.bmp", testimages::solidPicture(7, 3, {200, 20, 30, 255}));
    const Chunk material =
        Chunk(0xAFFF).child(MaterialNameChunk("M")).child(Chunk(0xA200).child(Chunk(0xA300).text("pic.png")));
    Chunk faces = FaceList({{0, 1, 2}, {0, 2, 3}});
    faces.child(FaceMaterial("M", 2)).child(SmoothingList({1, 2}));
    const Chunk mesh = Chunk(0x4100)
                           .child(VertexList({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}))
                           .child(TexCoordList({{0, 0}, {1, 0}, {1, 1}, {0, 1}}))
                           .child(faces);
    FILE* model = std::fopen("data/quad.3ds", "wb");
    const std::string bytes = SceneFile({material, NamedObjectChunk("quad", mesh)});
    std::fwrite(bytes.data(), 1, bytes.size(), model);
    std::fclose(model);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char directory[] = "/tmp/script-fuzz-XXXXXX";
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0 || mkdir("data", 0700) != 0)
        std::abort();
    writeShowFiles();
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(800, 600, 24, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "script_fuzz needs an X display: %s\n", SDL_GetError());
        std::abort();
    }
    return 0;
}

// Each input's show is released with its engine, textures included.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!namesOnlyShowFiles(data, size))
        return -1;
    FILE* script = std::fopen("data/script.txt", "wb");
    if (script == nullptr)
        std::abort();
    std::fwrite(data, 1, size, script);
    std::fclose(script);
    Engine engine;
    if (engine.loadHeader() && engine.loadBlocks())
        engine.drawFrame(engine.startOffset(), 16, 800, 600);
    return 0;
}
