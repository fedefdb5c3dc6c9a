#include "loader3ds/Loader3ds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "ChunkIds.h"

namespace {

constexpr uint32_t kHeaderSize = 6;

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Null when the file cannot be opened or is not a regular file; notRegular
// tells the second case. The open does not wait, as it would on a FIFO
// without a writer; reads of a regular file are not affected by that.
std::FILE* OpenRegularFile(const char* fileName, bool& notRegular)
{
    notRegular = false;
    const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    notRegular = fstat(fd, &status) == 0 && !S_ISREG(status.st_mode);
    std::FILE* file = notRegular ? nullptr : fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

}  // namespace

Loader3ds& Loader3ds::operator=(const Loader3ds& other)
{
    SceneLoader::operator=(other);
    return *this;
}

void Loader3ds::reportError(const char*) {}

bool Loader3ds::LoadFile(const char* fileName)
{
    refusalReason.clear();
    if (!ReadWholeFile(fileName))
        return false;
    Clear();
    position = 0;
    const bool parsed = Read3DS();
    buffer.reset();
    size = 0;
    position = 0;
    return parsed;
}

bool Loader3ds::ReadWholeFile(const char* fileName)
{
    bool notRegular = false;
    const std::unique_ptr<std::FILE, CloseFile> file(OpenRegularFile(fileName, notRegular));
    if (!file) {
        if (notRegular)
            refusalReason = "not a regular file";
        reportError("Loader3ds::LoadFile - cannot open file");
        return false;
    }
    long fileSize = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
        fileSize = std::ftell(file.get());
    std::rewind(file.get());
    // The reader's offsets are 32-bit; a larger file cannot be read whole.
    if (fileSize <= 0 || static_cast<unsigned long>(fileSize) > std::numeric_limits<uint32_t>::max()) {
        reportError("Loader3ds::LoadFile - error reading from file");
        return false;
    }
    const uint32_t fileBytes = static_cast<uint32_t>(fileSize);
    buffer.reset(static_cast<uint8_t*>(std::calloc(fileBytes, 1)));
    if (!buffer) {
        reportError("Loader3ds::LoadFile - not enough memory (malloc failed)");
        return false;
    }
    if (std::fread(buffer.get(), 1, fileBytes, file.get()) != fileBytes) {
        buffer.reset();
        reportError("Loader3ds::LoadFile - error reading from file");
        return false;
    }
    size = fileBytes;
    return true;
}

bool Loader3ds::CanRead(uint32_t count) const
{
    return buffer && size != 0 && count <= size && position <= size - count;
}

uint8_t Loader3ds::ReadByte()
{
    if (!CanRead(1))
        return 0;
    return buffer.get()[position++];
}

uint16_t Loader3ds::ReadWord()
{
    if (!CanRead(2))
        return 0;
    const uint8_t* bytes = buffer.get() + position;
    position += 2;
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t Loader3ds::ReadInt()
{
    if (!CanRead(4))
        return 0;
    const uint8_t* bytes = buffer.get() + position;
    position += 4;
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

float Loader3ds::ReadFloat()
{
    if (!CanRead(4))
        return 0.0f;
    const uint32_t bits = ReadInt();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3 Loader3ds::ReadVec3()
{
    Vec3 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    v.z = ReadFloat();
    return v;
}

int Loader3ds::ReadString(char* out, int capacity)
{
    int stored = 0;
    if (buffer && size != 0 && position < size) {
        uint8_t byte = ReadByte();
        while (byte != 0 && stored < capacity - 1) {
            out[stored++] = static_cast<char>(byte);
            byte = ReadByte();
        }
    }
    out[stored] = '\0';
    return stored;
}

void Loader3ds::Seek(uint32_t offset)
{
    position = offset;
    if (position >= size)
        position = size == 0 ? 0 : size - 1;
}

Loader3ds::ChunkSpan Loader3ds::ReadChunk()
{
    ChunkSpan chunk;
    chunk.id = ReadWord();
    chunk.length = ReadInt();
    chunk.begin = position;
    if (chunk.length >= kHeaderSize) {
        // Saturates instead of wrapping, so that skipping a chunk never moves backwards.
        const uint64_t end = uint64_t{chunk.begin} + chunk.length - kHeaderSize;
        chunk.end = static_cast<uint32_t>(std::min<uint64_t>(end, std::numeric_limits<uint32_t>::max()));
    } else {
        chunk.end = chunk.begin + chunk.length - kHeaderSize;
    }
    return chunk;
}

// A chunk with the wanted id is accepted even when it claims to end beyond its parent.
bool Loader3ds::FindChunk(ChunkSpan& wanted, const ChunkSpan& parent)
{
    if (Position() >= parent.end)
        return false;
    for (;;) {
        const ChunkSpan header = ReadChunk();
        if (header.length < kHeaderSize)
            return false;
        if (header.id == wanted.id) {
            wanted.length = header.length;
            wanted.begin = header.begin;
            wanted.end = header.end;
            return true;
        }
        if (header.end > parent.end)
            return false;
        SkipChunk(header);
        if (header.end >= parent.end)
            return false;
    }
}

void Loader3ds::WalkSubChunks(const ChunkSpan& parent, const std::function<bool(const ChunkSpan&)>& handle)
{
    for (;;) {
        const ChunkSpan child = ReadChunk();
        if (child.length < kHeaderSize || child.end > parent.end)
            return;
        if (!handle(child))
            return;
        SkipChunk(child);
        if (child.end >= parent.end)
            return;
    }
}

bool Loader3ds::Read3DS()
{
    const ChunkSpan main = ReadChunk();
    if (main.id != kMainChunk) {
        reportError("Loader3ds::Read3DS - wrong file format");
        return false;
    }
    ChunkSpan editor;
    editor.id = kEditorChunk;
    if (!FindChunk(editor, main))
        return false;

    // Every material is read before any object, so that face groups can name
    // materials stored after them.
    ReadMaterials(editor);
    ReadObjects(editor);
    if (!FinishMeshes())
        return false;
    position = 0;
    objectName[0] = '\0';
    return true;
}

void Loader3ds::ForEachChunk(const ChunkSpan& parent, uint16_t id, const std::function<void(const ChunkSpan&)>& visit)
{
    GotoChunk(parent);
    ChunkSpan chunk;
    chunk.id = id;
    while (FindChunk(chunk, parent)) {
        visit(chunk);
        SkipChunk(chunk);
    }
}

// The lists are reserved at their exact length, so that a file of many small
// records does not cost the spare room of a growing list as well.
void Loader3ds::ReadMaterials(const ChunkSpan& editor)
{
    size_t count = 0;
    ForEachChunk(editor, kMaterialChunk, [&](const ChunkSpan&) { ++count; });
    materials.reserve(count);
    ForEachChunk(editor, kMaterialChunk, [&](const ChunkSpan& material) { ReadMaterial(material); });
}

// Only the first child of an object says what it is; any other object is ignored.
void Loader3ds::ReadObjects(const ChunkSpan& editor)
{
    size_t meshCount = 0;
    size_t lightCount = 0;
    size_t cameraCount = 0;
    ForEachObject(editor, [&](const ChunkSpan& first) {
        meshCount += first.id == kMeshChunk;
        lightCount += first.id == kLightChunk;
        cameraCount += first.id == kCameraChunk;
    });
    meshes.reserve(meshCount);
    lights.reserve(lightCount);
    cameras.reserve(cameraCount);
    ForEachObject(editor, [&](const ChunkSpan& first) {
        if (first.id == kMeshChunk)
            ReadMesh(first);
        else if (first.id == kLightChunk)
            ReadLight(first);
        else if (first.id == kCameraChunk)
            ReadCamera(first);
    });
}

// Hands over each object's first child with objectName set. The child reaches
// no further than its object, so that no two objects read their records from
// the same bytes.
void Loader3ds::ForEachObject(const ChunkSpan& editor, const std::function<void(const ChunkSpan&)>& visit)
{
    ForEachChunk(editor, kObjectChunk, [&](const ChunkSpan& object) {
        ReadString(objectName, 99);
        ChunkSpan first = ReadChunk();
        first.end = std::min(first.end, object.end);
        visit(first);
    });
}

bool Loader3ds::FinishMeshes()
{
    for (Mesh& mesh : meshes) {
        if (!mesh.FinishMesh()) {
            reportError("Loader3ds::Read3DS - a mesh needs more than 65536 vertices after smoothing");
            refusalReason = "a mesh needs more than 65536 vertices after smoothing";
            Clear();
            return false;
        }
    }
    return true;
}
