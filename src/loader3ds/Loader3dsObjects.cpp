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

void Loader3ds::ReadMesh(const ChunkSpan& chunk)
{
    Mesh mesh;
    mesh.AssignName(objectName);
    GotoChunk(chunk);
    WalkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        case kVertexListChunk: ReadVertexList(child, mesh); break;
        case kFaceListChunk: ReadFaceList(child, mesh); break;
        case kTexCoordsChunk: ReadTexCoords(child, mesh); break;
        case kLocalAxesChunk: ReadLocalAxes(mesh); break;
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
uint32_t Loader3ds::CountThatFits(const ChunkSpan& chunk, uint32_t count, uint32_t elementBytes) const
{
    const uint32_t room = chunk.end > position ? chunk.end - position : 0;
    return std::min(count, room / elementBytes);
}

void Loader3ds::ReadVertexList(const ChunkSpan& chunk, Mesh& mesh)
{
    const uint32_t count = CountThatFits(chunk, ReadWord(), kVertexBytes);
    mesh.SetVertexCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 p = ReadVec3();
        mesh.PutVertex(i, Vec4{p.x, p.y, p.z, 1.0f});
    }
}

// Sizes the vertex arrays only when no vertex list came first; coordinates
// beyond the vertex count are read and dropped.
void Loader3ds::ReadTexCoords(const ChunkSpan& chunk, Mesh& mesh)
{
    uint32_t count = ReadWord();
    if (mesh.VertexCount() == 0) {
        count = CountThatFits(chunk, count, kTexCoordBytes);
        mesh.SetVertexCount(count);
    }
    for (uint32_t i = 0; i < count; ++i) {
        Vec2 t;
        t.u = ReadFloat();
        t.v = ReadFloat();
        mesh.PutTexCoord(i, t);
    }
}

void Loader3ds::ReadLocalAxes(Mesh& mesh)
{
    Matrix4x4 matrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            matrix.rows[row][column] = ReadFloat();
    }
    mesh.SetLocalMatrix(matrix);
}

void Loader3ds::ReadFaceList(const ChunkSpan& chunk, Mesh& mesh)
{
    if (chunk.id != kFaceListChunk) {
        reportError("Loader3ds::ReadFaceList - internal error: wrong chunk passed as parameter");
        return;
    }
    GotoChunk(chunk);
    const uint32_t count = CountThatFits(chunk, ReadWord(), kFaceBytes);
    mesh.SetFaceCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        MeshFace face;
        face.a = ReadWord();
        face.b = ReadWord();
        face.c = ReadWord();
        ReadWord();  // edge flags
        mesh.PutFace(i, face);
    }
    WalkSubChunks(chunk, [&](const ChunkSpan& child) {
        if (child.id == kFaceMaterialChunk) {
            ReadFaceMaterial(mesh);
        } else if (child.id == kSmoothingChunk) {
            // one value per face; the chunk has no count of its own
            for (uint32_t i = 0; i < mesh.TriangleCount(); ++i)
                mesh.SetSmoothing(i, ReadInt());
        }
        return true;
    });
}

// Only the material name is used, not the face numbers after it.
void Loader3ds::ReadFaceMaterial(Mesh& mesh)
{
    char name[kMaterialNameCapacity];
    ReadString(name, sizeof name);
    if (const Material* material = MaterialNamed(name))
        mesh.AddMaterialIndex(static_cast<uint32_t>(material->id));
}

void Loader3ds::ReadLight(const ChunkSpan& chunk)
{
    Light light;
    light.AssignName(objectName);
    light.position = ReadVec3();
    WalkSubChunks(chunk, [&](const ChunkSpan& child) {
        switch (child.id) {
        case kColorFloatChunk:
        case kColorBytesChunk:
        case kColorBytesLinearChunk:
        case kColorFloatLinearChunk: light.color = ReadColor(child); break;
        case kSpotlightChunk:
            light.target = ReadVec3();
            light.hotspot = ReadFloat();
            light.falloff = ReadFloat();
            break;
        case kLightInnerRangeChunk: light.innerRange = ReadFloat(); break;
        case kLightOuterRangeChunk: light.outerRange = ReadFloat(); break;
        default: break;
        }
        return true;
    });
    lights.push_back(light);
}

// A lens of 0, as in a camera cut off before it, keeps the default field of view.
void Loader3ds::ReadCamera(const ChunkSpan& chunk)
{
    Camera camera;
    camera.AssignName(objectName);
    camera.position = ReadVec3();
    camera.target = ReadVec3();
    camera.bank = ReadFloat();
    const float lens = ReadFloat();
    if (lens != 0.0f)
        camera.fov = 2400.0f / lens;
    WalkSubChunks(chunk, [&](const ChunkSpan& child) {
        if (child.id == kCameraRangesChunk) {
            camera.nearRange = ReadFloat();
            camera.farRange = ReadFloat();
        }
        return true;
    });
    cameras.push_back(camera);
}
