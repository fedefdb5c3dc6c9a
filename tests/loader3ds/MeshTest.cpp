/*
 * Builds small 3DS meshes with the chunk writer and checks what Loader3ds makes of them: vertices
 * copied where faces of different smoothing values meet, normals summed per corner, tangent frames
 * from texture axes, local axes, and lists whose counts claim more than their chunk or the file
 * holds. Meshes are read back by index in file order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LoaderFixture.h"
#include "support/ChunkWriter.h"

namespace {

// Corner i sits at x = i & 1, y = (i >> 1) & 1, z = (i >> 2) & 1, so corner 5 is (1, 0, 1).
const std::vector<std::vector<float>> kCubeCorners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                      {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

struct CubeSide {
    uint16_t corners[4];  // counter-clockwise seen from outside
    Vec3 normal;
};
// Sides run -z, +z, -y, +y, -x, +x, each quad with its outward normal; face f of CubeMesh belongs
// to side f / 2.
const CubeSide kCubeSides[6] = {
    {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 1, 5, 4}, {0, -1, 0}},
    {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},
};

// Two triangles per side; face 2s and 2s+1 belong to side s. No smoothing
// chunk when sideGroups is empty.
Chunk CubeMesh(const std::vector<uint32_t>& sideGroups)
{
    std::vector<FixtureFace> faces;
    std::vector<uint32_t> groups;
    for (int s = 0; s < 6; ++s) {
        const uint16_t* q = kCubeSides[s].corners;
        // The quad splits as a fan from q[0], which is in both triangles; q[1] is only in the
        // first and q[3] only in the second, which sets the normal sums in the one-group test.
        faces.push_back({q[0], q[1], q[2]});
        faces.push_back({q[0], q[2], q[3]});
        if (!sideGroups.empty()) {
            groups.push_back(sideGroups[s]);
            groups.push_back(sideGroups[s]);
        }
    }
    Chunk faceList = FaceList(faces);
    if (!groups.empty())
        faceList.child(SmoothingList(groups));
    return Chunk(0x4100).child(VertexList(kCubeCorners)).child(faceList);
}

// Scales to length one, e.g. (2, -1, -1) becomes each part over sqrt 6.
Vec3 Unit(float x, float y, float z)
{
    const float r = 1.0f / std::sqrt(x * x + y * y + z * z);
    return Vec3{x * r, y * r, z * r};
}

void ExpectVec(const Vec3& actual, const Vec3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// Exact comparison: a split copy must carry the very coordinates read, with w of 1.
bool SamePosition(const Vec4& a, const std::vector<float>& b)
{
    return a.x == b[0] && a.y == b[1] && a.z == b[2] && a.w == 1.0f;
}

}  // namespace

TEST_F(LoaderTest, CubeWithSixSmoothingGroupsHasFlatSides)
{
    // Six different values, one per side, so no side shares its corners: each of the 8 corners, on
    // three sides, becomes three vertices, 24 in all.
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("cube", CubeMesh({1, 2, 4, 8, 16, 32}))})));
    const Mesh& mesh = loader.meshAt(0);
    EXPECT_EQ(mesh.vertexCount(), 24u);
    ASSERT_EQ(mesh.triangleCount(), 12u);
    for (uint32_t f = 0; f < 12; ++f) {
        const CubeSide& side = kCubeSides[f / 2];
        const TriangleIndices& t = mesh.triangles()[f];
        // The indices face f had before splitting: corners 0, 1, 2 of its side for even f and 0,
        // 2, 3 for odd f.
        const uint16_t original[3] = {side.corners[0], side.corners[1 + f % 2], side.corners[2 + f % 2]};
        const uint16_t now[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(now[k], 24);
            EXPECT_TRUE(SamePosition(mesh.vertices()[now[k]], kCubeCorners[original[k]]));
            ExpectVec(mesh.normals()[now[k]], side.normal);
        }
    }
}

TEST_F(LoaderTest, CubeWithOneGroupSumsFaceNormalsPerCorner)
{
    // Without a smoothing list all faces share one group, so no corner is copied.
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("cube", CubeMesh({}))})));
    const Mesh& mesh = loader.meshAt(0);
    EXPECT_EQ(mesh.vertexCount(), 8u);
    // Corner 0 is the first corner of both triangles of its three sides,
    // corner 1 of one triangle of -z and -y and both of +x.
    ExpectVec(mesh.normals()[0], Unit(-2, -2, -2));
    ExpectVec(mesh.normals()[1], Unit(2, -1, -1));
    // Corner 7 is the third corner of each of its sides, so it is in both triangles of all three.
    ExpectVec(mesh.normals()[7], Unit(2, 2, 2));
}

TEST_F(LoaderTest, SmoothingValuesAreComparedForEquality)
{
    const auto twoFaces = [](uint32_t first, uint32_t second) {
        return Chunk(0x4100)
            .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}))
            .child(FaceList({{0, 1, 2}, {0, 2, 3}}).child(SmoothingList({first, second})));
    };
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("shared", twoFaces(1, 3)), NamedObjectChunk("same", twoFaces(0, 0)),
                                NamedObjectChunk("split", twoFaces(0, 1))})));
    // Values 1 and 3 share a bit but are not equal, so the shared vertices 0 and 2 are copied: 4 +
    // 2 = 6.
    EXPECT_EQ(loader.meshAt(0).vertexCount(), 6u);  // vertices 0 and 2 copied
    EXPECT_EQ(loader.meshAt(1).vertexCount(), 4u);
    EXPECT_EQ(loader.meshAt(2).vertexCount(), 6u);
    const TriangleIndices& second = loader.meshAt(0).triangles()[1];
    // Copies follow the four read vertices in the order met, vertex 0 becoming 4 and vertex 2
    // becoming 5; vertex 3, used by this face alone, keeps its index.
    EXPECT_EQ(second.a, 4);
    EXPECT_EQ(second.b, 5);
    EXPECT_EQ(second.c, 3);
}

TEST_F(LoaderTest, SmoothingListCutByTheFileEndGivesZero)
{
    const std::string file =
        SceneFile({NamedObjectChunk("m", Chunk(0x4100)
                                             .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}))
                                             .child(FaceList({{0, 1, 2}, {0, 2, 3}}).child(SmoothingList({0, 0}))))});
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(loader.meshAt(0).vertexCount(), 4u);
    std::string cut = file;
    cut[cut.size() - 8] = 1;  // first face in group 1; the second value is cut off below
    ASSERT_TRUE(Load(cut.substr(0, cut.size() - 2)));
    // Group 1 against the 0 read for the cut value splits the shared edge again, giving 6
    // vertices.
    EXPECT_EQ(loader.meshAt(0).vertexCount(), 6u);
}

TEST_F(LoaderTest, TangentFrameFollowsTextureAxes)
{
    // From vertex 0, the +x edge leaves u unchanged and the +y edge lowers u by 1; the fourth
    // vertex belongs to no face.
    const Chunk mesh = Chunk(0x4100)
                           .child(VertexList({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {5, 5, 5}}))
                           .child(TexCoordList({{0, 0}, {0, 1}, {-1, 0}, {0, 0}}))
                           .child(FaceList({{0, 1, 2}}));
    const Chunk flat = Chunk(0x4100).child(VertexList({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}})).child(FaceList({{0, 1, 2}}));
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("uv", mesh), NamedObjectChunk("flat", flat)})));
    const Mesh& uv = loader.meshAt(0);
    // u grows along -y, so the tangent is -y and the binormal -y x +z = -x.
    ExpectVec(uv.normals()[0], Vec3{0, 0, 1});
    ExpectVec(uv.tangents()[0], Vec3{0, -1, 0});
    ExpectVec(uv.binormals()[0], Vec3{-1, 0, 0});
    // a vertex that no face uses
    ExpectVec(uv.normals()[3], Vec3{0, 0, 0});
    ExpectVec(uv.tangents()[3], Vec3{0, 0, 0});
    ExpectVec(uv.binormals()[3], Vec3{0, 0, 0});
    // texture coordinates without area give no tangent
    const Mesh& plain = loader.meshAt(1);
    ExpectVec(plain.normals()[0], Vec3{0, 0, 1});
    ExpectVec(plain.tangents()[0], Vec3{0, 0, 0});
    ExpectVec(plain.binormals()[0], Vec3{0, 0, 0});
}

TEST_F(LoaderTest, TextureCoordinatesAndVertexListInEitherOrder)
{
    // Two coordinates for three vertices, given before the vertex list: the count follows the
    // vertex list and the third vertex's u reads 0.
    const Chunk before =
        Chunk(0x4100).child(TexCoordList({{0.5f, 0.25f}, {1, 1}})).child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    const Chunk extra =
        Chunk(0x4100).child(VertexList({{0, 0, 0}, {1, 0, 0}})).child(TexCoordList({{0.5f, 0.25f}, {1, 1}, {9, 9}}));
    // No vertex list: the two coordinates set the vertex count and each position gets w of 1.
    const Chunk only = Chunk(0x4100).child(TexCoordList({{0.5f, 0.25f}, {1, 1}}));
    ASSERT_TRUE(Load(SceneFile(
        {NamedObjectChunk("before", before), NamedObjectChunk("extra", extra), NamedObjectChunk("only", only)})));
    const Mesh& first = loader.meshAt(0);
    ASSERT_EQ(first.vertexCount(), 3u);
    EXPECT_EQ(first.texCoords()[0].u, 0.5f);
    EXPECT_EQ(first.texCoords()[0].v, 0.25f);
    EXPECT_EQ(first.texCoords()[2].u, 0.0f);
    EXPECT_EQ(first.triangleCount(), 0u);
    EXPECT_EQ(loader.meshAt(1).vertexCount(), 2u);
    ASSERT_EQ(loader.meshAt(2).vertexCount(), 2u);
    EXPECT_EQ(loader.meshAt(2).vertices()[1].w, 1.0f);
}

TEST_F(LoaderTest, FacesNamingMissingVerticesAreDropped)
{
    // Face 0 names vertex 3 and face 2 names 65535, both past the three read vertices, so only
    // face 1 is kept, alone in its group and needing no copies.
    const Chunk mesh = Chunk(0x4100)
                           .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
                           .child(FaceList({{0, 1, 3}, {0, 1, 2}, {65535, 0, 1}}).child(SmoothingList({1, 2, 4})));
    const Chunk noVertices = Chunk(0x4100).child(FaceList({{0, 0, 0}}));
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("m", mesh), NamedObjectChunk("empty", noVertices)})));
    const Mesh& kept = loader.meshAt(0);
    ASSERT_EQ(kept.triangleCount(), 1u);
    EXPECT_EQ(kept.vertexCount(), 3u);
    EXPECT_EQ(kept.triangles()[0].c, 2);
    ExpectVec(kept.normals()[2], Vec3{0, 0, 1});
    EXPECT_EQ(loader.meshAt(1).triangleCount(), 0u);
}

TEST_F(LoaderTest, SplitBeyondSixteenBitCornersIsRefused)
{
    // 65,535 vertices at distinct positions (i % 7, i / 7), the most a 16-bit count holds; each of
    // the first groups.size() faces uses vertex 0 in its own group.
    const auto manyVertices = [](std::vector<uint32_t> groups) {
        Chunk vertices(0x4110);
        vertices.word(65535);
        for (uint32_t i = 0; i < 65535; ++i)
            vertices.reals({static_cast<float>(i % 7), static_cast<float>(i / 7), 0});
        std::vector<FixtureFace> faces = {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}};
        faces.resize(groups.size());
        return Chunk(0x4100).child(vertices).child(FaceList(faces).child(SmoothingList(groups)));
    };
    // Two groups: vertex 0 needs one copy, at index 65535, which still fits 16 bits.
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("fits", manyVertices({1, 2}))})));
    const Mesh& mesh = loader.meshAt(0);
    EXPECT_EQ(mesh.vertexCount(), 65536u);
    EXPECT_EQ(mesh.triangles()[1].a, 65535);

    // Three groups would need a copy at index 65536: the load fails and no mesh is kept.
    EXPECT_FALSE(Load(SceneFile({NamedObjectChunk("over", manyVertices({1, 2, 4}))})));
    EXPECT_EQ(loader.meshCount(), 0u);
}

TEST_F(LoaderTest, LocalAxesAreKeptAsRead)
{
    // Floats 1 to 12 fill the matrix three to a row, so row 1 is 4, 5, 6 and row 3 is 10, 11, 12;
    // the fourth column is 0 but for the 1 in row 3. A mesh without this chunk keeps the identity.
    Chunk axes(0x4160);
    for (int i = 1; i <= 12; ++i)
        axes.real(static_cast<float>(i));
    ASSERT_TRUE(
        Load(SceneFile({NamedObjectChunk("m", Chunk(0x4100).child(axes)), NamedObjectChunk("n", Chunk(0x4100))})));
    const Matrix4x4& m = loader.meshAt(0).localMatrix();
    EXPECT_EQ(m.rows[1][2], 6.0f);
    EXPECT_EQ(m.rows[3][0], 10.0f);
    EXPECT_EQ(m.rows[3][3], 1.0f);
    EXPECT_EQ(m.rows[2][3], 0.0f);
    EXPECT_EQ(loader.meshAt(1).localMatrix().rows[1][1], 1.0f);
    EXPECT_EQ(loader.meshAt(1).vertexCount(), 0u);
}

TEST_F(LoaderTest, CountsTakeOnlyWhatTheirChunkHolds)
{
    // Each list claims more than its chunk holds: 5 vertices in the room of 3, 65,535 faces in the
    // room of one (three indices and a flag word), 9 coordinates in the room of 2.
    const Chunk vertices = Chunk(0x4110).word(5).reals({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const Chunk faces = Chunk(0x4120).word(65535).word(0).word(1).word(2).word(0);
    const Chunk texCoords = Chunk(0x4140).word(9).reals({0.5f, 0.25f, 1, 1});
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("lists", Chunk(0x4100).child(vertices).child(faces)),
                                NamedObjectChunk("uv", Chunk(0x4100).child(texCoords))})));
    const Mesh& lists = loader.meshAt(0);
    ASSERT_EQ(lists.vertexCount(), 3u);
    ASSERT_EQ(lists.triangleCount(), 1u);
    EXPECT_EQ(lists.triangles()[0].c, 2);
    ExpectVec(lists.normals()[2], Vec3{0, 0, 1});
    const Mesh& uv = loader.meshAt(1);
    ASSERT_EQ(uv.vertexCount(), 2u);
    EXPECT_EQ(uv.texCoords()[1].u, 1.0f);
}

// A face list cut off by the end of the file claims no more than its declared
// length holds, so it keeps its count; the missing faces read as zeros.
TEST_F(LoaderTest, FileCutInsideFaceListKeepsItsCount)
{
    const std::string whole =
        SceneFile({NamedObjectChunk("cut", Chunk(0x4100)
                                               .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
                                               .child(FaceList({{1, 2, 0}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}})))});
    // A face is four 16-bit words, so cutting 3 * 8 bytes removes the bytes of the last three
    // faces and leaves only (1, 2, 0).
    ASSERT_TRUE(Load(whole.substr(0, whole.size() - 3 * 8)));
    const Mesh& mesh = loader.meshAt(0);
    ASSERT_EQ(mesh.triangleCount(), 4u);
    EXPECT_EQ(mesh.triangles()[0].a, 1);
    EXPECT_EQ(mesh.triangles()[3].b, 0);
    // (v2 - v1) x (v0 - v1) = (-1, 1, 0) x (-1, 0, 0) = +z; the all-zero faces add nothing.
    ExpectVec(mesh.normals()[1], Vec3{0, 0, 1});
}
