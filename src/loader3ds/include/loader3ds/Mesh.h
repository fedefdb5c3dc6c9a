#pragma once
#include <cstdint>
#include <vector>

#include "loader3ds/SceneRecords.h"

// A face as read from the file; the split may move its corners to copies.
// Face normals and tangents are computed from it where they are summed.
struct MeshFace {
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    uint32_t smoothing = 1;
};

// One triangle mesh, ready for OpenGL vertex arrays. The five per-vertex arrays
// always have one length, and so do the faces and the triangles.
class Mesh : public NamedObject {
public:
    // Corner indices are 16-bit, so a finished mesh holds at most this many vertices.
    static constexpr uint32_t kMaxVertices = 65536;

    void SetVertexCount(uint32_t count);
    void PutVertex(uint32_t index, const Vec4& vertex);
    void PutTexCoord(uint32_t index, const Vec2& texCoord);
    void SetFaceCount(uint32_t count);
    void PutFace(uint32_t index, const MeshFace& face);
    void SetSmoothing(uint32_t index, uint32_t smoothing);
    void AddMaterialIndex(uint32_t materialIndex) { materialIndices.push_back(materialIndex); }
    void SetLocalMatrix(const Matrix4x4& matrix) { localMatrix = matrix; }

    // Drops faces naming a vertex that does not exist, then computes normals,
    // the smoothing split and tangent frames. Fails, leaving the mesh unusable,
    // when the split would need more vertices than 16-bit corners can name.
    bool FinishMesh();

    uint32_t VertexCount() const { return static_cast<uint32_t>(vertices.size()); }
    uint32_t TriangleCount() const { return static_cast<uint32_t>(triangles.size()); }
    const Vec4* Vertices() const { return vertices.data(); }
    const Vec3* Normals() const { return normals.data(); }
    const Vec3* Binormals() const { return binormals.data(); }
    const Vec3* Tangents() const { return tangents.data(); }
    const Vec2* TexCoords() const { return texCoords.data(); }
    const TriangleIndices* Triangles() const { return triangles.data(); }
    uint32_t MaterialIndexCount() const { return static_cast<uint32_t>(materialIndices.size()); }
    uint32_t MaterialIndexAt(uint32_t k) const { return materialIndices[k]; }
    const Matrix4x4& LocalMatrix() const { return localMatrix; }

private:
    void DropFacesOutsideVertices();
    bool SplitSmoothingGroups();
    bool SplitVertex(uint32_t vertex, const uint32_t* faceList, uint32_t listLength, std::vector<uint32_t>& copySources);
    void AppendVertexCopies(const std::vector<uint32_t>& copySources);
    bool BuildNormals();
    Vec3 FaceNormal(const MeshFace& face) const;
    Vec3 FaceTangent(const MeshFace& face) const;
    void BuildTangentFrames();

    std::vector<Vec4> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec3> binormals;
    std::vector<Vec3> tangents;
    std::vector<Vec2> texCoords;
    std::vector<TriangleIndices> triangles;
    std::vector<MeshFace> faces;
    Matrix4x4 localMatrix;
    std::vector<uint32_t> materialIndices;
};
