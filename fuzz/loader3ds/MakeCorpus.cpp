// Writes the small generated 3DS files that seed the loader fuzzer.
#include <cstdio>
#include <fstream>
#include <string>

#include "MemoryFixtures.h"
#include "support/ChunkWriter.h"

namespace {

// A square of four vertices and two triangles. The two smoothing values come from the caller:
// Quad(1, 1) puts both faces in one group, and Quad(1, 2) puts them in two. The face material
// names "stone", which is the name Stone() gives.
Chunk Quad(uint32_t firstGroup, uint32_t secondGroup)
{
    return Chunk(0x4100)
        .child(VertexList({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}))
        .child(TexCoordList({{0, 0}, {1, 0}, {1, 1}, {0, 1}}))
        .child(FaceList({{0, 1, 2}, {0, 2, 3}})
                   .child(FaceMaterial("stone", 2))
                   .child(SmoothingList({firstGroup, secondGroup})))
        .child(Chunk(0x4160).reals({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

// The material "stone" is built with texture names, one of them empty.
Chunk Stone()
{
    return Chunk(0xAFFF)
        .child(MaterialNameChunk("stone"))
        .child(Chunk(0xA010).child(Chunk(0x0011).byte(255).byte(128).byte(0)))
        .child(Chunk(0xA020).child(Chunk(0x0010).reals({0.2f, 0.4f, 0.6f})))
        .child(Chunk(0xA040).child(Chunk(0x0030).word(40)))
        .child(Chunk(0xA050).child(Chunk(0x0031).real(0.5f)))
        .child(Chunk(0xA100).word(3))
        .child(Chunk(0xA200)
                   .child(Chunk(0x0030).word(100))
                   .child(Chunk(0xA300).text("STONE.JPG"))
                   .child(Chunk(0xA354).real(2)))
        .child(Chunk(0xA220).child(Chunk(0x0030).word(20)).child(Chunk(0xA300).text("")));
}

// Returns the stream's state after writing, so it is false when the file could not be opened or
// written.
bool Write(const std::string& directory, const std::string& name, const std::string& bytes)
{
    std::ofstream out(directory + "/" + name, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: loader3ds_make_corpus DIRECTORY\n");
        return 1;
    }
    const std::string dir = argv[1];
    const Chunk camera = Chunk(0x4700).reals({0, -5, 2, 0, 0, 0, 0, 35}).child(Chunk(0x4720).reals({1, 100}));
    const Chunk light = Chunk(0x4600)
                            .reals({0, 0, 10})
                            .child(Chunk(0x0010).reals({1, 1, 1}))
                            .child(Chunk(0x4610).reals({0, 0, 0, 20, 40}))
                            .child(Chunk(0x465A).real(50));
    // One scene holds a mesh, the material, a camera and a light.
    const std::string scene = SceneFile({NamedObjectChunk("quad", Quad(1, 2)), Stone(), NamedObjectChunk("cam", camera),
                                         NamedObjectChunk("lamp", light)});
    // && stops at the first failed write, and main then returns 1.
    const bool written = Write(dir, "scene.3ds", scene) &&
                         Write(dir, "smooth.3ds", SceneFile({Stone(), NamedObjectChunk("quad", Quad(1, 1))})) &&
                         Write(dir, "cut.3ds", scene.substr(0, scene.size() / 2)) &&
                         Write(dir, "editor-only.3ds", SceneFile({})) &&
                         Write(dir, "empty-claims.3ds", MeshesOfEmptyClaims(20)) &&
                         Write(dir, "reaching-past.3ds", MeshesReachingPastTheirObjects(60)) &&
                         Write(dir, "empty-materials.3ds", EmptyMaterials(200));
    return written ? 0 : 1;
}
