#include <algorithm>
#include <utility>

#include "loader3ds/Loader3ds.h"

#include "ChunkIds.h"

namespace {

// Bytes of one element in the file
constexpr uint32_t kVertexBytes = 12;
constexpr uint32_t kTexCoordBytes = 8;
constexpr uint32_t kFaceBytes = 8;

}  // namespace

void Loader3ds::readMesh(const ChunkSpan& chunk)
{
    Mesh mesh;
    mesh.assignName(objectName);
    gotoChunk(chunk);
    walkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        case kVertexListChunk: readVertexList(child, mesh); break;
        case kFaceListChunk: readFaceList(child, mesh); break;
        case kTexCoordsChunk: readTexCoords(child, mesh); break;
        case kLocalAxesChunk: readLocalAxes(mesh); break;
        default: break;
        }
        return true;
    });
    meshes.push_back(std::move(mesh));
}

// Of the count a chunk gives, the elements that its declared length holds from
// the position on, so that a file cannot claim arrays that its bytes do not
// fill. A chunk that holds its count but runs past the end of the file keeps
// it: the elements beyond the end read as zeros.
uint32_t Loader3ds::countThatFits(const ChunkSpan& chunk, uint32_t count, uint32_t elementBytes) const
{
    const uint32_t room = chunk.end > cursor ? chunk.end - cursor : 0;
    return std::min(count, room / elementBytes);
}

void Loader3ds::readVertexList(const ChunkSpan& chunk, Mesh& mesh)
{
    const uint32_t count = countThatFits(chunk, readWord(), kVertexBytes);
    mesh.setVertexCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 p = readVec3();
        mesh.putVertex(i, Vec4{p.x, p.y, p.z, 1.0f});
    }
}

// Sizes the vertex arrays only when no vertex list came first; coordinates
// beyond the vertex count are read and dropped.
void Loader3ds::readTexCoords(const ChunkSpan& chunk, Mesh& mesh)
{
    uint32_t count = readWord();
    if (mesh.vertexCount() == 0) {
        count = countThatFits(chunk, count, kTexCoordBytes);
        mesh.setVertexCount(count);
    }
    for (uint32_t i = 0; i < count; ++i) {
        Vec2 t;
        t.u = readFloat();
        t.v = readFloat();
        mesh.putTexCoord(i, t);
    }
}

void Loader3ds::readLocalAxes(Mesh& mesh)
{
    Matrix4x4 matrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            matrix.rows[row][column] = readFloat();
    }
    mesh.setLocalMatrix(matrix);
}

void Loader3ds::readFaceList(const ChunkSpan& chunk, Mesh& mesh)
{
    if (chunk.id != kFaceListChunk) {
        reportError("Loader3ds::ReadFaceList - internal error: wrong chunk passed as parameter");
        return;
    }
    gotoChunk(chunk);
    const uint32_t count = countThatFits(chunk, readWord(), kFaceBytes);
    mesh.setFaceCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        MeshFace face;
        face.a = readWord();
        face.b = readWord();
        face.c = readWord();
        readWord();  // edge flags
        mesh.putFace(i, face);
    }
    walkSubChunks(chunk, [&](const ChunkSpan& child) {
        if (child.id == kFaceMaterialChunk) {
            readFaceMaterial(mesh);
        } else if (child.id == kSmoothingChunk) {
            // one value per face; the chunk has no count of its own
            for (uint32_t i = 0; i < mesh.triangleCount(); ++i)
                mesh.setSmoothing(i, readInt());
        }
        return true;
    });
}

// Only the material name is used, not the face numbers after it.
void Loader3ds::readFaceMaterial(Mesh& mesh)
{
    char name[kMaterialNameCapacity];
    readString(name, sizeof name);
    if (const Material* material = materialNamed(name))
        mesh.addMaterialIndex(static_cast<uint32_t>(material->id));
}

void Loader3ds::readLight(const ChunkSpan& chunk)
{
    Light light;
    light.assignName(objectName);
    light.position = readVec3();
    walkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        case kColorFloatChunk:
        case kColorBytesChunk:
        case kColorBytesLinearChunk:
        case kColorFloatLinearChunk: light.color = readColor(child); break;
        case kSpotlightChunk:
            light.target = readVec3();
            light.hotspot = readFloat();
            light.falloff = readFloat();
            break;
        case kLightInnerRangeChunk: light.innerRange = readFloat(); break;
        case kLightOuterRangeChunk: light.outerRange = readFloat(); break;
        default: break;
        }
        return true;
    });
    lights.push_back(light);
}

// A lens of 0, as in a camera cut off before it, keeps the default field of view.
void Loader3ds::readCamera(const ChunkSpan& chunk)
{
    Camera camera;
    camera.assignName(objectName);
    camera.position = readVec3();
    camera.target = readVec3();
    camera.bank = readFloat();
    const float lens = readFloat();
    if (lens != 0.0f)
        camera.fov = 2400.0f / lens;
    walkSubChunks(chunk, [&](const ChunkSpan& child) {
        if (child.id == kCameraRangesChunk) {
            camera.nearRange = readFloat();
            camera.farRange = readFloat();
        }
        return true;
    });
    cameras.push_back(camera);
}
