#pragma once
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "loader3ds/SceneLoader.h"

// Reads a 3D Studio file into the scene lists. The whole file is read into one
// buffer, parsed in memory and released before loadFile returns.
class Loader3ds : public SceneLoader {
public:
    Loader3ds() = default;
    Loader3ds(const Loader3ds& other) : SceneLoader(other) {}
    Loader3ds& operator=(const Loader3ds& other);

    bool loadFile(const char* fileName) override;

    // A file of S bytes never makes loadFile hold more than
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

    // Why the last loadFile returned false; None after a load that succeeded.
    enum class Failure {
        None,
        CannotOpen,       // no such file, no permission, or not a regular file
        CannotRead,       // empty, too large for 32-bit offsets, or a read error
        OutOfMemory,      // no buffer for the whole file
        NotA3dsFile,      // it does not begin with the main chunk
        NoEditorChunk,    // the main chunk holds no 3D editor chunk: nothing to draw
        TooManyVertices,  // a mesh needs more vertices after smoothing than 16-bit corners name
    };
    Failure lastFailure() const { return failure; }

    // Why the last loadFile refused a file for a reason of this loader's own,
    // beyond what the file format says (a path that is not a regular file, a
    // mesh that needs more vertices than 16-bit corners can name); empty otherwise.
    const std::string& refusalReason() const { return refusal; }

    // Where the last loadFile stopped reading early: at the end of a file cut
    // off inside a chunk (what lies beyond reads as 0), or else at the first
    // child header inside its parent that is shorter than a header or claims
    // to end beyond its parent (the rest of the parent is not read). What
    // was read before stays loaded.
    struct ReadStop {
        bool early = false;     // false: every chunk read was read to its end
        bool fileEnds = false;  // the file ends inside chunkId; else that chunk does not fit
        uint32_t offset = 0;    // the end of the file, or the header that does not fit
        uint16_t chunkId = 0;   // the innermost chunk the file ends in, or that header's chunk
        uint64_t chunkEnd = 0;  // where that chunk claims to end
        uint32_t limit = 0;     // the file's size, or where the parent ends
    };
    const ReadStop& earlyStop() const { return stop; }

    // What the loader calls a chunk it interprets ("vertex list" for 0x4110);
    // empty for any other id.
    static const char* chunkName(uint16_t id);

protected:
    // Every message of the loader passes through here; it writes nothing.
    virtual void reportError(const char* text);

private:
    struct ChunkSpan {
        uint32_t header = 0;  // where the header was read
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

    bool readWholeFile(const char* fileName);

    bool canRead(uint32_t count) const;
    // For earlyStop: a chunk entered that reaches beyond the file, a child that does not fit.
    void noteCutOff(const ChunkSpan& chunk);
    void noteMisfit(const ChunkSpan& child, const ChunkSpan& parent);
    uint8_t readByte();
    uint16_t readWord();
    uint32_t readInt();
    float readFloat();
    Vec3 readVec3();
    int readString(char* out, int capacity);
    void seek(uint32_t offset);
    uint32_t position() const { return cursor; }

    ChunkSpan readChunk();
    bool findChunk(ChunkSpan& wanted, const ChunkSpan& parent);
    void skipChunk(const ChunkSpan& span) { seek(span.end); }
    void gotoChunk(const ChunkSpan& span) { seek(span.begin); }
    // Hands each child of parent, from the current position on, to handle and
    // skips past it; ends at a malformed or overlong header, after the last
    // child, or when handle returns false.
    void walkSubChunks(const ChunkSpan& parent, const std::function<bool(const ChunkSpan&)>& handle);

    // Hands each chunk of that id among the children of parent to visit, then skips past it.
    void forEachChunk(const ChunkSpan& parent, uint16_t id, const std::function<void(const ChunkSpan&)>& visit);

    bool read3DS();
    void readMaterials(const ChunkSpan& editor);
    void readObjects(const ChunkSpan& editor);
    void forEachObject(const ChunkSpan& editor, const std::function<void(const ChunkSpan&)>& visit);
    void readMaterial(const ChunkSpan& chunk);
    void readMap(const ChunkSpan& chunk, TextureMap& map);
    bool readReflectionMap(TextureMap& map);
    ColorRGB readColor(const ChunkSpan& chunk);
    float readPercentage(const ChunkSpan& chunk);
    void readMesh(const ChunkSpan& chunk);
    uint32_t countThatFits(const ChunkSpan& chunk, uint32_t count, uint32_t elementBytes) const;
    void readVertexList(const ChunkSpan& chunk, Mesh& mesh);
    void readTexCoords(const ChunkSpan& chunk, Mesh& mesh);
    void readLocalAxes(Mesh& mesh);
    void readFaceList(const ChunkSpan& chunk, Mesh& mesh);
    void readFaceMaterial(Mesh& mesh);
    void readLight(const ChunkSpan& chunk);
    void readCamera(const ChunkSpan& chunk);
    bool finishMeshes();

    // The chunk whose data is being read, for earlyStop.
    class ReadingScope;
    ChunkSpan reading;
    uint32_t cutChunkHeader = 0;

    char objectName[100] = {};
    std::unique_ptr<uint8_t, FreeBuffer> buffer;
    uint32_t size = 0;
    uint32_t cursor = 0;
    std::string refusal;
    Failure failure = Failure::None;
    ReadStop stop;
};
