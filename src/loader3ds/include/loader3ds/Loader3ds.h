#pragma once
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "loader3ds/SceneLoader.h"

// Reads a 3D Studio file into the scene lists. The whole file is read into one
// buffer, parsed in memory and released before LoadFile returns.
class Loader3ds : public SceneLoader {
public:
    Loader3ds() = default;
    Loader3ds(const Loader3ds& other) : SceneLoader(other) {}
    Loader3ds& operator=(const Loader3ds& other);

    bool LoadFile(const char* fileName) override;

    // A file of S bytes never makes LoadFile hold more than
    // kHeldBytesPerFileByte x S + kHeldBytesFixed bytes at once, the loaded
    // lists included. No count takes more elements than its chunk holds, and
    // no two records or arrays are read from the same chunk, so a byte of the
    // file pays for its copy in the buffer (1 byte) and for at most 60 more:
    // a material (360 bytes) from a 6-byte chunk, or the arrays of a mesh (at
    // most 30 bytes a byte: a face of 8 bytes makes 18 bytes of face and
    // triangle, up to three 60-byte vertex copies and the split's working
    // lists). The fixed part pays for the one chunk a cut-off file can leave
    // short (65,535 vertices of 60 bytes) and for the file stream.
    static constexpr size_t kHeldBytesPerFileByte = 64;
    static constexpr size_t kHeldBytesFixed = size_t{8} << 20;

    // Why the last LoadFile refused a file for a reason of this loader's own,
    // beyond what the file format says (a path that is not a regular file, a
    // mesh that needs more vertices than 16-bit corners can name); empty otherwise.
    const std::string& RefusalReason() const { return refusalReason; }

protected:
    // Every message of the loader passes through here; it writes nothing.
    virtual void reportError(const char* text);

private:
    struct ChunkSpan {
        uint16_t id = 0;
        uint32_t length = 0;
        uint32_t begin = 0;  // just past the 6-byte header
        uint32_t end = 0;    // just past the chunk; never below begin when length >= 6
    };
    struct FreeBuffer {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // A material's name, and a face group's reference to it, keep at most 29 characters.
    static constexpr int kMaterialNameCapacity = 30;

    bool ReadWholeFile(const char* fileName);

    bool CanRead(uint32_t count) const;
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadInt();
    float ReadFloat();
    Vec3 ReadVec3();
    int ReadString(char* out, int capacity);
    void Seek(uint32_t offset);
    uint32_t Position() const { return position; }

    ChunkSpan ReadChunk();
    bool FindChunk(ChunkSpan& wanted, const ChunkSpan& parent);
    void SkipChunk(const ChunkSpan& span) { Seek(span.end); }
    void GotoChunk(const ChunkSpan& span) { Seek(span.begin); }
    // Hands each child of parent, from the current position on, to handle and
    // skips past it; ends at a malformed or overlong header, after the last
    // child, or when handle returns false.
    void WalkSubChunks(const ChunkSpan& parent, const std::function<bool(const ChunkSpan&)>& handle);

    // Hands each chunk of that id among the children of parent to visit, then skips past it.
    void ForEachChunk(const ChunkSpan& parent, uint16_t id, const std::function<void(const ChunkSpan&)>& visit);

    bool Read3DS();
    void ReadMaterials(const ChunkSpan& editor);
    void ReadObjects(const ChunkSpan& editor);
    void ForEachObject(const ChunkSpan& editor, const std::function<void(const ChunkSpan&)>& visit);
    void ReadMaterial(const ChunkSpan& chunk);
    void ReadMap(const ChunkSpan& chunk, TextureMap& map);
    bool ReadReflectionMap(TextureMap& map);
    ColorRGB ReadColor(const ChunkSpan& chunk);
    float ReadPercentage(const ChunkSpan& chunk);
    void ReadMesh(const ChunkSpan& chunk);
    uint32_t CountThatFits(const ChunkSpan& chunk, uint32_t count, uint32_t elementBytes) const;
    void ReadVertexList(const ChunkSpan& chunk, Mesh& mesh);
    void ReadTexCoords(const ChunkSpan& chunk, Mesh& mesh);
    void ReadLocalAxes(Mesh& mesh);
    void ReadFaceList(const ChunkSpan& chunk, Mesh& mesh);
    void ReadFaceMaterial(Mesh& mesh);
    void ReadLight(const ChunkSpan& chunk);
    void ReadCamera(const ChunkSpan& chunk);
    bool FinishMeshes();

    char objectName[100] = {};
    std::unique_ptr<uint8_t, FreeBuffer> buffer;
    uint32_t size = 0;
    uint32_t position = 0;
    std::string refusalReason;
};
