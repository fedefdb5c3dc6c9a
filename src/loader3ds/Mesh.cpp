#include "loader3ds/Mesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

Vec3 subtract(const Vec4& a, const Vec4& b)
{
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void accumulate(Vec3& sum, const Vec3& v)
{
    sum.x += v.x;
    sum.y += v.y;
    sum.z += v.z;
}

Vec3 normalize(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f)
        return v;
    const float r = 1.0f / length;
    return Vec3{v.x * r, v.y * r, v.z * r};
}

// One component of a face tangent; 0 when the texture coordinates span no area.
float tangentComponent(float p0, float p1, float p2, const Vec2& t0, const Vec2& t1, const Vec2& t2)
{
    const Vec3 e1{p1 - p0, t1.u - t0.u, t1.v - t0.v};
    const Vec3 e2{p2 - p0, t2.u - t0.u, t2.v - t0.v};
    const Vec3 q = cross(e1, e2);
    if (q.x == 0.0f)
        return 0.0f;
    return -q.y / q.x;
}

void replaceCorner(MeshFace& face, uint32_t from, uint32_t to)
{
    const uint16_t corner = static_cast<uint16_t>(to);
    if (face.a == from)
        face.a = corner;
    if (face.b == from)
        face.b = corner;
    if (face.c == from)
        face.c = corner;
}

// Sets every vertex's entry to the normalized sum of one face vector over the
// faces using it. Adding face by face in index order, corner a, b, then c, adds
// to each vertex in the order of its adjacency list.
template <typename FaceVector>
void sumOverCorners(const std::vector<MeshFace>& faces, FaceVector faceVector, std::vector<Vec3>& sums)
{
    std::fill(sums.begin(), sums.end(), Vec3{});
    for (const MeshFace& face : faces) {
        const Vec3 v = faceVector(face);
        accumulate(sums[face.a], v);
        accumulate(sums[face.b], v);
        accumulate(sums[face.c], v);
    }
    for (Vec3& sum : sums)
        sum = normalize(sum);
}

// For each vertex, the faces using it: face by face in index order, corner a,
// then b, then c, so a face naming one vertex twice is listed twice for it.
struct FaceAdjacency {
    std::vector<uint32_t> listStart;  // vertex count + 1 offsets into faceLists
    std::vector<uint32_t> faceLists;

    FaceAdjacency(const std::vector<MeshFace>& faces, uint32_t vertexCount) : listStart(vertexCount + 1, 0)
    {
        for (const MeshFace& face : faces) {
            ++listStart[face.a + 1u];
            ++listStart[face.b + 1u];
            ++listStart[face.c + 1u];
        }
        for (uint32_t v = 0; v < vertexCount; ++v)
            listStart[v + 1] += listStart[v];
        faceLists.resize(listStart[vertexCount]);
        std::vector<uint32_t> next(listStart.begin(), listStart.end() - 1);
        for (uint32_t i = 0; i < faces.size(); ++i) {
            faceLists[next[faces[i].a]++] = i;
            faceLists[next[faces[i].b]++] = i;
            faceLists[next[faces[i].c]++] = i;
        }
    }
};

}  // namespace

void Mesh::setVertexCount(uint32_t count)
{
    vertexArray.resize(count, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
    normalArray.resize(count);
    binormalArray.resize(count);
    tangentArray.resize(count);
    texCoordArray.resize(count);
}

void Mesh::putVertex(uint32_t index, const Vec4& vertex)
{
    if (index < vertexCount())
        vertexArray[index] = vertex;
}

void Mesh::putTexCoord(uint32_t index, const Vec2& texCoord)
{
    if (index < vertexCount())
        texCoordArray[index] = texCoord;
}

void Mesh::setFaceCount(uint32_t count)
{
    faces.resize(count);
    triangleArray.resize(count);
}

void Mesh::putFace(uint32_t index, const MeshFace& face)
{
    if (index < faces.size())
        faces[index] = face;
}

void Mesh::setSmoothing(uint32_t index, uint32_t smoothing)
{
    if (index < faces.size())
        faces[index].smoothing = smoothing;
}

bool Mesh::finishMesh()
{
    dropFacesOutsideVertices();
    if (!buildNormals())
        return false;
    buildTangentFrames();
    return true;
}

void Mesh::dropFacesOutsideVertices()
{
    const uint32_t vertexTotal = vertexCount();
    const auto outside = [vertexTotal](const MeshFace& face) {
        return face.a >= vertexTotal || face.b >= vertexTotal || face.c >= vertexTotal;
    };
    faces.erase(std::remove_if(faces.begin(), faces.end(), outside), faces.end());
    triangleArray.resize(faces.size());
}

bool Mesh::buildNormals()
{
    if (!splitSmoothingGroups())
        return false;
    sumOverCorners(
        faces, [this](const MeshFace& face) { return faceNormal(face); }, normalArray);
    for (size_t i = 0; i < faces.size(); ++i)
        triangleArray[i] = TriangleIndices{faces[i].a, faces[i].b, faces[i].c};
    return true;
}

// Counter-clockwise unit normal; copies made by the split share their
// original's position, so it is the same before and after the split.
Vec3 Mesh::faceNormal(const MeshFace& face) const
{
    const Vec4& pa = vertexArray[face.a];
    const Vec4& pb = vertexArray[face.b];
    const Vec4& pc = vertexArray[face.c];
    return normalize(cross(subtract(pb, pc), subtract(pb, pa)));
}

bool Mesh::splitSmoothingGroups()
{
    const uint32_t vertexTotal = vertexCount();
    const FaceAdjacency adjacency(faces, vertexTotal);
    std::vector<uint32_t> copySources;
    for (uint32_t v = 0; v < vertexTotal; ++v) {
        const uint32_t start = adjacency.listStart[v];
        const uint32_t length = adjacency.listStart[v + 1] - start;
        if (!splitVertex(v, adjacency.faceLists.data() + start, length, copySources))
            return false;
    }
    appendVertexCopies(copySources);
    return true;
}

// Gives every further smoothing value among the vertex's faces, in order of
// first appearance, a copy of the vertex; copy k is appended at vertex count + k.
bool Mesh::splitVertex(uint32_t vertex, const uint32_t* faceList, uint32_t listLength,
                       std::vector<uint32_t>& copySources)
{
    if (listLength == 0)
        return true;
    const uint32_t firstSmoothing = faces[faceList[0]].smoothing;
    const bool uniform =
        std::all_of(faceList, faceList + listLength, [&](uint32_t f) { return faces[f].smoothing == firstSmoothing; });
    if (uniform)
        return true;

    // (smoothing, place in the list), sorted so that equal values form runs
    std::vector<std::pair<uint32_t, uint32_t>> keyed(listLength);
    for (uint32_t k = 0; k < listLength; ++k)
        keyed[k] = {faces[faceList[k]].smoothing, k};
    std::sort(keyed.begin(), keyed.end());

    // (first place in the list, first index in keyed) for every run
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (uint32_t k = 0; k < listLength; ++k) {
        if (k == 0 || keyed[k].first != keyed[k - 1].first)
            runs.push_back({keyed[k].second, k});
    }
    std::sort(runs.begin(), runs.end());

    // runs[0] holds the first face of the list and keeps the vertex
    for (size_t r = 1; r < runs.size(); ++r) {
        const uint64_t copy = uint64_t{vertexCount()} + copySources.size();
        if (copy >= kMaxVertices)
            return false;
        copySources.push_back(vertex);
        const uint32_t smoothing = keyed[runs[r].second].first;
        for (uint32_t k = runs[r].second; k < listLength && keyed[k].first == smoothing; ++k)
            replaceCorner(faces[faceList[keyed[k].second]], vertex, static_cast<uint32_t>(copy));
    }
    return true;
}

// Copies take their original's position and texture coordinates.
void Mesh::appendVertexCopies(const std::vector<uint32_t>& copySources)
{
    if (copySources.empty())
        return;
    const size_t total = vertexArray.size() + copySources.size();
    vertexArray.reserve(total);
    texCoordArray.reserve(total);
    for (uint32_t source : copySources) {
        vertexArray.push_back(vertexArray[source]);
        texCoordArray.push_back(texCoordArray[source]);
    }
    for (std::vector<Vec3>* perVertex : {&normalArray, &binormalArray, &tangentArray}) {
        perVertex->reserve(total);
        perVertex->resize(total);
    }
}

// Each component is 0 where the texture coordinates span no area.
Vec3 Mesh::faceTangent(const MeshFace& face) const
{
    const Vec4& p0 = vertexArray[face.a];
    const Vec4& p1 = vertexArray[face.b];
    const Vec4& p2 = vertexArray[face.c];
    const Vec2& t0 = texCoordArray[face.a];
    const Vec2& t1 = texCoordArray[face.b];
    const Vec2& t2 = texCoordArray[face.c];
    return Vec3{tangentComponent(p0.x, p1.x, p2.x, t0, t1, t2), tangentComponent(p0.y, p1.y, p2.y, t0, t1, t2),
                tangentComponent(p0.z, p1.z, p2.z, t0, t1, t2)};
}

void Mesh::buildTangentFrames()
{
    sumOverCorners(
        faces, [this](const MeshFace& face) { return faceTangent(face); }, tangentArray);
    for (size_t v = 0; v < tangentArray.size(); ++v)
        binormalArray[v] = normalize(cross(tangentArray[v], normalArray[v]));
}
