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

    void setVertexCount(uint32_t count);
    void putVertex(uint32_t index, const Vec4& vertex);
    void putTexCoord(uint32_t index, const Vec2& texCoord);
    void setFaceCount(uint32_t count);
    void putFace(uint32_t index, const MeshFace& face);
    void setSmoothing(uint32_t index, uint32_t smoothing);
    void addMaterialIndex(uint32_t materialIndex) { materialIndices.push_back(materialIndex); }
    void setLocalMatrix(const Matrix4x4& matrix) { localAxes = matrix; }

    // Drops faces naming a vertex that does not exist, then computes normals,
    // the smoothing split and tangent frames. Fails, leaving the mesh unusable,
    // when the split would need more vertices than 16-bit corners can name.
    bool finishMesh();

    uint32_t vertexCount() const { return static_cast<uint32_t>(vertexArray.size()); }
    uint32_t triangleCount() const { return static_cast<uint32_t>(triangleArray.size()); }
    const Vec4* vertices() const { return vertexArray.data(); }
    const Vec3* normals() const { return normalArray.data(); }
    const Vec3* binormals() const { return binormalArray.data(); }
    const Vec3* tangents() const { return tangentArray.data(); }
    const Vec2* texCoords() const { return texCoordArray.data(); }
    const TriangleIndices* triangles() const { return triangleArray.data(); }
    uint32_t materialIndexCount() const { return static_cast<uint32_t>(materialIndices.size()); }
    uint32_t materialIndexAt(uint32_t k) const { return materialIndices[k]; }
    const Matrix4x4& localMatrix() const { return localAxes; }

private:
    void dropFacesOutsideVertices();
    bool splitSmoothingGroups();
    bool splitVertex(uint32_t vertex, const uint32_t* faceList, uint32_t listLength,
                     std::vector<uint32_t>& copySources);
    void appendVertexCopies(const std::vector<uint32_t>& copySources);
    bool buildNormals();
    Vec3 faceNormal(const MeshFace& face) const;
    Vec3 faceTangent(const MeshFace& face) const;
    void buildTangentFrames();

    std::vector<Vec4> vertexArray;
    std::vector<Vec3> normalArray;
    std::vector<Vec3> binormalArray;
    std::vector<Vec3> tangentArray;
    std::vector<Vec2> texCoordArray;
    std::vector<TriangleIndices> triangleArray;
    std::vector<MeshFace> faces;
    Matrix4x4 localAxes;
    std::vector<uint32_t> materialIndices;
};
