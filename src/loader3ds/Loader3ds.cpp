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
std::FILE* openRegularFile(const char* fileName, bool& notRegular)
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

// Makes a chunk the one being read until the scope ends.
class Loader3ds::ReadingScope {
public:
    ReadingScope(Loader3ds& owner, const ChunkSpan& chunk) : loader(owner), outer(owner.reading)
    {
        loader.reading = chunk;
        loader.noteCutOff(chunk);
    }
    ~ReadingScope() { loader.reading = outer; }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    Loader3ds& loader;
    ChunkSpan outer;
};

const char* Loader3ds::chunkName(uint16_t id)
{
    static const struct {
        uint16_t id;
        const char* name;
    } names[] = {
        {kMainChunk, "main"},
        {kEditorChunk, "3D editor"},
        {kMaterialChunk, "material"},
        {kObjectChunk, "named object"},
        {kMeshChunk, "triangle mesh"},
        {kLightChunk, "light"},
        {kCameraChunk, "camera"},
        {kVertexListChunk, "vertex list"},
        {kFaceListChunk, "face list"},
        {kFaceMaterialChunk, "face material group"},
        {kTexCoordsChunk, "texture coordinates"},
        {kSmoothingChunk, "smoothing groups"},
        {kLocalAxesChunk, "local axes"},
        {kMaterialNameChunk, "material name"},
        {kAmbientChunk, "ambient colour"},
        {kDiffuseChunk, "diffuse colour"},
        {kSpecularChunk, "specular colour"},
        {kShininessChunk, "shininess"},
        {kTransparencyChunk, "transparency"},
        {kWireframeChunk, "wireframe"},
        {kShadingChunk, "shading"},
        {kTextureMap1Chunk, "texture map"},
        {kSpecularMapChunk, "specular map"},
        {kOpacityMapChunk, "opacity map"},
        {kReflectionMapChunk, "reflection map"},
        {kBumpMapChunk, "bump map"},
        {kTextureMap2Chunk, "second texture map"},
        {kMapFileNameChunk, "map file name"},
        {kMapUScaleChunk, "map u scale"},
        {kMapVScaleChunk, "map v scale"},
        {kMapUOffsetChunk, "map u offset"},
        {kMapVOffsetChunk, "map v offset"},
        {kMapRotationChunk, "map rotation"},
        {kColorFloatChunk, "colour"},
        {kColorBytesChunk, "colour"},
        {kColorBytesLinearChunk, "colour"},
        {kColorFloatLinearChunk, "colour"},
        {kPercentWordChunk, "percentage"},
        {kPercentFloatChunk, "percentage"},
        {kSpotlightChunk, "spotlight"},
        {kLightInnerRangeChunk, "light inner range"},
        {kLightOuterRangeChunk, "light outer range"},
        {kCameraRangesChunk, "camera ranges"},
    };
    for (const auto& entry : names)
        if (entry.id == id)
            return entry.name;
    return "";
}

Loader3ds& Loader3ds::operator=(const Loader3ds& other)
{
    SceneLoader::operator=(other);
    return *this;
}

void Loader3ds::reportError(const char*) {}

bool Loader3ds::loadFile(const char* fileName)
{
    refusal.clear();
    failure = Failure::None;
    stop = ReadStop();
    reading = ChunkSpan();
    if (!readWholeFile(fileName))
        return false;
    clear();
    cursor = 0;
    const bool parsed = read3DS();
    buffer.reset();
    size = 0;
    cursor = 0;
    return parsed;
}

bool Loader3ds::readWholeFile(const char* fileName)
{
    bool notRegular = false;
    const std::unique_ptr<std::FILE, CloseFile> file(openRegularFile(fileName, notRegular));
    if (!file) {
        if (notRegular)
            refusal = "not a regular file";
        reportError("Loader3ds::LoadFile - cannot open file");
        failure = Failure::CannotOpen;
        return false;
    }
    long fileSize = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0)
        fileSize = std::ftell(file.get());
    std::rewind(file.get());
    // The reader's offsets are 32-bit; a larger file cannot be read whole.
    if (fileSize <= 0 || static_cast<unsigned long>(fileSize) > std::numeric_limits<uint32_t>::max()) {
        reportError("Loader3ds::LoadFile - error reading from file");
        failure = Failure::CannotRead;
        return false;
    }
    const uint32_t fileBytes = static_cast<uint32_t>(fileSize);
    buffer.reset(static_cast<uint8_t*>(std::calloc(fileBytes, 1)));
    if (!buffer) {
        reportError("Loader3ds::LoadFile - not enough memory (malloc failed)");
        failure = Failure::OutOfMemory;
        return false;
    }
    if (std::fread(buffer.get(), 1, fileBytes, file.get()) != fileBytes) {
        buffer.reset();
        reportError("Loader3ds::LoadFile - error reading from file");
        failure = Failure::CannotRead;
        return false;
    }
    size = fileBytes;
    return true;
}

bool Loader3ds::canRead(uint32_t count) const
{
    return buffer && size != 0 && count <= size && cursor <= size - count;
}

// Of the chunks read that reach beyond the end of the file, the innermost
// (the last header among them) is where the file was cut.
void Loader3ds::noteCutOff(const ChunkSpan& chunk)
{
    if (chunk.length < kHeaderSize || chunk.end <= size)
        return;
    if (stop.fileEnds && chunk.header <= cutChunkHeader)
        return;
    cutChunkHeader = chunk.header;
    stop = ReadStop{true, true, size, chunk.id, uint64_t{chunk.header} + chunk.length, size};
}

// A child header inside its parent that cannot be followed ends the walk.
// A header read at or beyond the parent's end (after an empty parent) is
// no child; one cut off by the end of the file is noted by CanRead.
void Loader3ds::noteMisfit(const ChunkSpan& child, const ChunkSpan& parent)
{
    if (stop.early || child.header >= parent.end || uint64_t{child.header} + kHeaderSize > size)
        return;
    stop = ReadStop{true, false, child.header, child.id, uint64_t{child.header} + child.length, parent.end};
}

uint8_t Loader3ds::readByte()
{
    if (!canRead(1))
        return 0;
    return buffer.get()[cursor++];
}

uint16_t Loader3ds::readWord()
{
    if (!canRead(2))
        return 0;
    const uint8_t* bytes = buffer.get() + cursor;
    cursor += 2;
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t Loader3ds::readInt()
{
    if (!canRead(4))
        return 0;
    const uint8_t* bytes = buffer.get() + cursor;
    cursor += 4;
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

float Loader3ds::readFloat()
{
    if (!canRead(4))
        return 0.0f;
    const uint32_t bits = readInt();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3 Loader3ds::readVec3()
{
    Vec3 v;
    v.x = readFloat();
    v.y = readFloat();
    v.z = readFloat();
    return v;
}

int Loader3ds::readString(char* out, int capacity)
{
    int stored = 0;
    if (buffer && size != 0 && cursor < size) {
        uint8_t byte = readByte();
        while (byte != 0 && stored < capacity - 1) {
            out[stored++] = static_cast<char>(byte);
            byte = readByte();
        }
    }
    out[stored] = '\0';
    return stored;
}

void Loader3ds::seek(uint32_t offset)
{
    cursor = offset;
    if (cursor >= size)
        cursor = size == 0 ? 0 : size - 1;
}

Loader3ds::ChunkSpan Loader3ds::readChunk()
{
    ChunkSpan chunk;
    chunk.header = cursor;
    chunk.id = readWord();
    chunk.length = readInt();
    chunk.begin = cursor;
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
bool Loader3ds::findChunk(ChunkSpan& wanted, const ChunkSpan& parent)
{
    if (position() >= parent.end)
        return false;
    for (;;) {
        const ChunkSpan header = readChunk();
        if (header.length < kHeaderSize) {
            noteMisfit(header, parent);
            return false;
        }
        if (header.id == wanted.id) {
            wanted.length = header.length;
            wanted.begin = header.begin;
            wanted.end = header.end;
            return true;
        }
        if (header.end > parent.end) {
            noteMisfit(header, parent);
            return false;
        }
        skipChunk(header);
        if (header.end >= parent.end)
            return false;
    }
}

void Loader3ds::walkSubChunks(const ChunkSpan& parent, const std::function<bool(const ChunkSpan&)>& handle)
{
    for (;;) {
        const ChunkSpan child = readChunk();
        if (child.length < kHeaderSize || child.end > parent.end) {
            noteMisfit(child, parent);
            return;
        }
        const ReadingScope scope(*this, child);
        if (!handle(child))
            return;
        skipChunk(child);
        if (child.end >= parent.end)
            return;
    }
}

bool Loader3ds::read3DS()
{
    const ChunkSpan main = readChunk();
    if (main.id != kMainChunk) {
        reportError("Loader3ds::Read3DS - wrong file format");
        failure = Failure::NotA3dsFile;
        return false;
    }
    const ReadingScope scope(*this, main);
    ChunkSpan editor;
    editor.id = kEditorChunk;
    if (!findChunk(editor, main)) {
        failure = Failure::NoEditorChunk;
        return false;
    }
    const ReadingScope editorScope(*this, editor);

    // Every material is read before any object, so that face groups can name
    // materials stored after them.
    readMaterials(editor);
    readObjects(editor);
    if (!finishMeshes())
        return false;
    cursor = 0;
    objectName[0] = '\0';
    return true;
}

void Loader3ds::forEachChunk(const ChunkSpan& parent, uint16_t id, const std::function<void(const ChunkSpan&)>& visit)
{
    gotoChunk(parent);
    ChunkSpan chunk;
    chunk.id = id;
    while (findChunk(chunk, parent)) {
        const ReadingScope scope(*this, chunk);
        visit(chunk);
        skipChunk(chunk);
    }
}

// The lists are reserved at their exact length, so that a file of many small
// records does not cost the spare room of a growing list as well.
void Loader3ds::readMaterials(const ChunkSpan& editor)
{
    size_t count = 0;
    forEachChunk(editor, kMaterialChunk, [&](const ChunkSpan&) { ++count; });
    materials.reserve(count);
    forEachChunk(editor, kMaterialChunk, [&](const ChunkSpan& material) { readMaterial(material); });
}

// Only the first child of an object says what it is; any other object is ignored.
void Loader3ds::readObjects(const ChunkSpan& editor)
{
    size_t meshCount = 0;
    size_t lightCount = 0;
    size_t cameraCount = 0;
    forEachObject(editor, [&](const ChunkSpan& first) {
        meshCount += first.id == kMeshChunk;
        lightCount += first.id == kLightChunk;
        cameraCount += first.id == kCameraChunk;
    });
    meshes.reserve(meshCount);
    lights.reserve(lightCount);
    cameras.reserve(cameraCount);
    forEachObject(editor, [&](const ChunkSpan& first) {
        if (first.id == kMeshChunk)
            readMesh(first);
        else if (first.id == kLightChunk)
            readLight(first);
        else if (first.id == kCameraChunk)
            readCamera(first);
    });
}

// Hands over each object's first child with objectName set. The child reaches
// no further than its object, so that no two objects read their records from
// the same bytes.
void Loader3ds::forEachObject(const ChunkSpan& editor, const std::function<void(const ChunkSpan&)>& visit)
{
    forEachChunk(editor, kObjectChunk, [&](const ChunkSpan& object) {
        readString(objectName, 99);
        ChunkSpan first = readChunk();
        first.end = std::min(first.end, object.end);
        visit(first);
    });
}

bool Loader3ds::finishMeshes()
{
    for (Mesh& mesh : meshes) {
        if (!mesh.finishMesh()) {
            reportError("Loader3ds::Read3DS - a mesh needs more than 65536 vertices after smoothing");
            refusal = "a mesh needs more than 65536 vertices after smoothing";
            failure = Failure::TooManyVertices;
            clear();
            return false;
        }
    }
    return true;
}
