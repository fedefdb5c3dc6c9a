// Where reading a damaged file stopped: what a tool shows its user so that
// the file can be mended. Loading itself does not change.
#include <gtest/gtest.h>

#include "LoaderFixture.h"
#include "support/ChunkWriter.h"

namespace {

Chunk Triangle()
{
    return Chunk(0x4100).child(VertexList({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})).child(FaceList({{0, 1, 2}}));
}

size_t OffsetOf(const std::string& bytes, uint16_t id)
{
    const char pattern[] = {static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)};
    return bytes.find(std::string(pattern, 2));
}

}  // namespace

TEST_F(LoaderTest, FilesReadToTheirEndDidNotStopEarly)
{
    const std::string cases[] = {
        SceneFile({NamedObjectChunk("a", Triangle())}),
        // The walks that look for children past an empty last chunk of the
        // file read nothing of a chunk.
        SceneFile({NamedObjectChunk("a", Triangle()), NamedObjectChunk("empty", Chunk(0x4100))}),
        SceneFile({NamedObjectChunk("a", Triangle()), Chunk(0x4000).text("nameOnly")}),
        // Bytes after the main chunk are never read.
        SceneFile({NamedObjectChunk("a", Triangle())}) + "\x00\x40",
    };
    for (const std::string& bytes : cases) {
        ASSERT_TRUE(Load(bytes));
        EXPECT_FALSE(loader.earlyStop().early);
    }
}

TEST_F(LoaderTest, FileCutInsideAChunkStopsWhereTheFileEnds)
{
    const std::string whole = SceneFile({NamedObjectChunk("cut", Triangle())});
    const size_t vertexList = OffsetOf(whole, 0x4110);
    const std::string cut = whole.substr(0, vertexList + 6 + 2 + 16);  // vertex 0 and the x of vertex 1
    ASSERT_TRUE(Load(cut));
    const Loader3ds::ReadStop& stop = loader.earlyStop();
    ASSERT_TRUE(stop.early);
    EXPECT_TRUE(stop.fileEnds);
    EXPECT_EQ(stop.chunkId, 0x4110);
    EXPECT_EQ(stop.offset, cut.size());  // the y of vertex 1
    EXPECT_EQ(stop.chunkEnd, vertexList + 6 + 2 + 36);
    EXPECT_EQ(stop.limit, cut.size());
    EXPECT_EQ(loader.meshCount(), 1u);  // what was read stays
    EXPECT_STREQ(Loader3ds::chunkName(stop.chunkId), "vertex list");

    // A second load of a whole file starts afresh.
    ASSERT_TRUE(Load(whole));
    EXPECT_FALSE(loader.earlyStop().early);
}

TEST_F(LoaderTest, ChildThatDoesNotFitItsParentStopsTheWalkThere)
{
    const Chunk longFaceList = Chunk(0x4100)
                                   .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
                                   .raw(FaceList({{0, 1, 2}}).bytesWithLength(400));
    const std::string file = SceneFile({NamedObjectChunk("a", longFaceList), NamedObjectChunk("b", Triangle())});
    ASSERT_TRUE(Load(file));
    const Loader3ds::ReadStop& stop = loader.earlyStop();
    ASSERT_TRUE(stop.early);
    EXPECT_FALSE(stop.fileEnds);
    EXPECT_EQ(stop.chunkId, 0x4120);
    const size_t faceList = OffsetOf(file, 0x4120);
    EXPECT_EQ(stop.offset, faceList);
    EXPECT_EQ(stop.chunkEnd, faceList + 400);
    EXPECT_EQ(stop.limit, OffsetOf(file, 0x4120) + 6 + 2 + 8);  // the mesh ends after the face list's true size
    EXPECT_EQ(loader.meshCount(), 2u);                          // the next object is read as before

    const std::string tooShort =
        Chunk(0x4D4D)
            .child(Chunk(0x3D3D).raw(Chunk(0x0001).bytesWithLength(5)).child(NamedObjectChunk("a", Triangle())))
            .bytes();
    ASSERT_TRUE(Load(tooShort));
    EXPECT_TRUE(loader.earlyStop().early);
    EXPECT_EQ(loader.earlyStop().chunkId, 0x0001);
    EXPECT_EQ(loader.earlyStop().chunkEnd, loader.earlyStop().offset + 5u);
    EXPECT_STREQ(Loader3ds::chunkName(0x0001), "");
}
