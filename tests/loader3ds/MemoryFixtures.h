#pragma once
#include <string>
#include <vector>

#include "support/ChunkWriter.h"

// Small files that claim far more than they hold, for the memory test and the
// fuzzer's seeds.

// Meshes whose vertex and face lists each claim 65,535 elements in a chunk
// that holds only the count: 30 bytes a mesh.
inline std::string MeshesOfEmptyClaims(int meshCount)
{
    std::vector<Chunk> objects;
    for (int i = 0; i < meshCount; ++i) {
        const Chunk mesh = Chunk(0x4100).child(Chunk(0x4110).word(65535)).child(Chunk(0x4120).word(65535));
        objects.push_back(NamedObjectChunk("m", mesh));
    }
    return SceneFile(objects);
}

// Objects of 21 bytes, each holding only the headers of a mesh and a vertex
// list that claim the rest of the file: every object's vertices would be read
// from the bytes of all the objects after it.
inline std::string MeshesReachingPastTheirObjects(uint32_t objectCount)
{
    constexpr uint32_t kObjectBytes = 21;
    const uint32_t fileBytes = static_cast<uint32_t>(SceneFile({}).size()) + objectCount * kObjectBytes;
    Chunk editor(0x3D3D);
    editor.child(Chunk(0x3D3E).dword(3));
    for (uint32_t i = 0; i < objectCount; ++i) {
        const uint32_t vertexData = fileBytes - (objectCount - i - 1) * kObjectBytes;
        const uint32_t vertexListBytes = 8 + 12 * ((fileBytes - vertexData) / 12);
        const std::string vertexList =
            Chunk(0x4110).word(static_cast<uint16_t>((vertexListBytes - 8) / 12)).bytesWithLength(vertexListBytes);
        const std::string mesh = Chunk(0x4100).raw(vertexList).bytesWithLength(6 + vertexListBytes);
        editor.child(Chunk(0x4000).text("").raw(mesh));
    }
    return Chunk(0x4D4D).child(Chunk(0x0002).dword(3)).child(editor).bytes();
}

// Material chunks of nothing but their header: the smallest file bytes that
// make a record.
inline std::string EmptyMaterials(int materialCount)
{
    return SceneFile(std::vector<Chunk>(materialCount, Chunk(0xAFFF)));
}
