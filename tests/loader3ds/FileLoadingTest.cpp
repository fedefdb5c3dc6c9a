/*
 * Checks how Loader3ds loads files built from ChunkWriter bytes. It covers the failure kind and
 * message for each unloadable input, the refusal of paths that are not regular files, what a
 * failed load keeps, and how truncated or inconsistent lengths are read. Each test writes bytes to
 * a file in the fixture's temporary directory and loads it, and RecordingLoader keeps the reported
 * messages. After the loads whose lengths lie, ExpectConsistent checks that every index the loader
 * hands out stays inside its array.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "LoaderFixture.h"
#include "support/ChunkWriter.h"

namespace {

// The x shift tells meshes of different loads apart, as the second-load test needs.
Chunk TriangleMesh(float x = 0.0f)
{
    return Chunk(0x4100).child(VertexList({{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}})).child(FaceList({{0, 1, 2}}));
}

// Everything the accessors hand out stays inside the arrays they describe.
void ExpectConsistent(const Loader3ds& loader)
{
    for (uint32_t m = 0; m < loader.meshCount(); ++m) {
        const Mesh& mesh = loader.meshAt(m);
        for (uint32_t t = 0; t < mesh.triangleCount(); ++t) {
            EXPECT_LT(mesh.triangles()[t].a, mesh.vertexCount());
            EXPECT_LT(mesh.triangles()[t].b, mesh.vertexCount());
            EXPECT_LT(mesh.triangles()[t].c, mesh.vertexCount());
        }
        for (uint32_t k = 0; k < mesh.materialIndexCount(); ++k)
            EXPECT_LT(mesh.materialIndexAt(k), loader.materialCount());
    }
}

}  // namespace

TEST_F(LoaderTest, FilesThatCannotBeParsedFailWithTheirMessage)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;  // empty: no message at all
        Loader3ds::Failure failure;
    };
    using Failure = Loader3ds::Failure;
    const Case cases[] = {
        {"empty file", "", "Loader3ds::LoadFile - error reading from file", Failure::CannotRead},
        {"one byte", "M", "Loader3ds::Read3DS - wrong file format", Failure::NotA3dsFile},
        {"text file", "Objects\n  logo = 3ds(x.3ds)\n", "Loader3ds::Read3DS - wrong file format", Failure::NotA3dsFile},
        {"main chunk without editor chunk", Chunk(0x4D4D).child(Chunk(0x0002).dword(3)).bytes(), "",
         Failure::NoEditorChunk},
        {"main chunk of length 0", Chunk(0x4D4D).child(Chunk(0x3D3D)).bytesWithLength(0), "", Failure::NoEditorChunk},
    };
    // Each case gets its own RecordingLoader so earlier messages and counts cannot leak in. An
    // empty message means no report at all, and nothing may be loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLoader fresh;
        EXPECT_FALSE(fresh.loadFile(WriteFile(c.bytes).c_str()));
        if (*c.message) {
            ASSERT_EQ(fresh.messages.size(), 1u);
            EXPECT_EQ(fresh.messages[0], c.message);
        } else {
            EXPECT_TRUE(fresh.messages.empty());
        }
        EXPECT_EQ(fresh.meshCount() + fresh.materialCount() + fresh.lightCount() + fresh.cameraCount(), 0u);
        EXPECT_EQ(fresh.lastFailure(), c.failure);
    }
}

TEST_F(LoaderTest, FilesThatCannotBeOpenedSaySoAndALoadThatSucceedsClearsTheFailure)
{
    // A missing path and a directory both give CannotOpen; the successful load after them resets
    // lastFailure to None.
    EXPECT_FALSE(loader.loadFile((dir.path() + "/missing.3ds").c_str()));
    EXPECT_EQ(loader.lastFailure(), Loader3ds::Failure::CannotOpen);
    EXPECT_FALSE(loader.loadFile(dir.path().c_str()));
    EXPECT_EQ(loader.lastFailure(), Loader3ds::Failure::CannotOpen);
    EXPECT_TRUE(Load(SceneFile({NamedObjectChunk("tri", TriangleMesh())})));
    EXPECT_EQ(loader.lastFailure(), Loader3ds::Failure::None);
}

TEST_F(LoaderTest, MissingFileFailsAndKeepsWhatWasLoaded)
{
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("tri", TriangleMesh())})));
    EXPECT_FALSE(loader.loadFile((dir.path() + "/absent.3ds").c_str()));
    EXPECT_TRUE(HasMessage("Loader3ds::LoadFile - cannot open file"));
    EXPECT_EQ(loader.meshCount(), 1u);
}

// Opened for blocking reads, the FIFO without a writer would hold this test
// until it times out.
TEST_F(LoaderTest, PathsThatAreNotRegularFilesAreRefusedWithoutWaiting)
{
    const std::string fifo = dir.path() + "/pipe.3ds";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A scene is loaded first so each refused path can show that the loaded mesh survives it.
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("tri", TriangleMesh())})));
    for (const std::string& path : {dir.path(), fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        // Cleared per path so each refusal is seen to report exactly one message.
        loader.messages.clear();
        EXPECT_FALSE(loader.loadFile(path.c_str()));
        EXPECT_EQ(loader.messages, std::vector<std::string>{"Loader3ds::LoadFile - cannot open file"});
        EXPECT_EQ(loader.refusalReason(), "not a regular file");
        EXPECT_EQ(loader.meshCount(), 1u);
    }
    // A missing file has no reason of the loader's own.
    EXPECT_FALSE(loader.loadFile((dir.path() + "/absent.3ds").c_str()));
    // The later failure resets the reason rather than keeping the refusals' one.
    EXPECT_EQ(loader.refusalReason(), "");
}

TEST_F(LoaderTest, EditorChunkOfUninterpretedChunksLoadsEmpty)
{
    // Chunks the loader does not interpret are passed over silently: no records and no message.
    EXPECT_TRUE(Load(SceneFile({Chunk(0x0100).real(1.0f), Chunk(0x1200).reals({0, 0, 0})})));
    EXPECT_EQ(loader.meshCount() + loader.materialCount() + loader.lightCount() + loader.cameraCount(), 0u);
    EXPECT_TRUE(loader.messages.empty());
}

TEST_F(LoaderTest, OnlyMeshLightAndCameraAsFirstChildMakeRecords)
{
    // Chunk 0x4010 as the object's first child keeps "hidden" from becoming a mesh, though a mesh
    // chunk follows it.
    const Chunk flagsFirst = Chunk(0x4010);
    EXPECT_TRUE(Load(SceneFile({Chunk(0x4000).text("hidden").child(flagsFirst).child(TriangleMesh()),
                                NamedObjectChunk("shown", TriangleMesh())})));
    ASSERT_EQ(loader.meshCount(), 1u);
    EXPECT_EQ(loader.meshAt(0).name(), "shown");
}

TEST_F(LoaderTest, ObjectNamesKeepAtMostNinetyEightCharacters)
{
    const std::string name98(98, 'n');
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk(name98, TriangleMesh())})));
    ASSERT_EQ(loader.meshCount(), 1u);
    EXPECT_EQ(loader.meshAt(0).name(), name98);

    // The 99th character is consumed and the first child's header is read from
    // the terminator on, so the object is ignored.
    ASSERT_TRUE(Load(
        SceneFile({NamedObjectChunk(std::string(99, 'n'), TriangleMesh()), NamedObjectChunk("next", TriangleMesh())})));
    ASSERT_EQ(loader.meshCount(), 1u);
    EXPECT_EQ(loader.meshAt(0).name(), "next");
}

TEST_F(LoaderTest, FileCutInsideVertexListLoadsWithZeros)
{
    const std::string whole = SceneFile({NamedObjectChunk(
        "cut", Chunk(0x4100).child(VertexList({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})).child(FaceList({{0, 1, 2}})))});
    // Keep vertex 0 and the x of vertex 1.
    const size_t vertexData = whole.find(std::string("\x10\x41", 2)) + 6 + 2;
    // vertexData lies past the 6-byte header and 2-byte count of the vertex list. Its 16 bytes
    // keep vertex 0's three floats and vertex 1's x. The missing coordinates read as 0, w stays 1,
    // and the face list is cut away, so no triangle is made.
    ASSERT_TRUE(Load(whole.substr(0, vertexData + 16)));
    ASSERT_EQ(loader.meshCount(), 1u);
    const Mesh& mesh = loader.meshAt(0);
    ASSERT_EQ(mesh.vertexCount(), 3u);
    EXPECT_EQ(mesh.vertices()[0].z, 3.0f);
    EXPECT_EQ(mesh.vertices()[1].x, 4.0f);
    EXPECT_EQ(mesh.vertices()[1].y, 0.0f);
    EXPECT_EQ(mesh.vertices()[2].x, 0.0f);
    EXPECT_EQ(mesh.vertices()[2].w, 1.0f);
    EXPECT_EQ(mesh.triangleCount(), 0u);
}

// The first child of an object is read no further than the object reaches,
// even when it claims to hold the chunks that follow the object.
TEST_F(LoaderTest, ObjectsAreReadFromTheirOwnBytesOnly)
{
    const Chunk following = VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const Chunk first = VertexList({{1, 2, 3}});
    // The mesh claims its 6-byte header plus its child plus the following chunk, so the object's
    // own end must stop the walk. Mesh 0 gets one vertex, and the following vertex list, lying
    // between objects, makes no mesh.
    const std::string mesh = Chunk(0x4100).child(first).bytesWithLength(
        static_cast<uint32_t>(6 + first.bytes().size() + following.bytes().size()));
    ASSERT_TRUE(Load(SceneFile({Chunk(0x4000).text("a").raw(mesh), following, NamedObjectChunk("b", TriangleMesh())})));
    ASSERT_EQ(loader.meshCount(), 2u);
    ASSERT_EQ(loader.meshAt(0).vertexCount(), 1u);
    EXPECT_EQ(loader.meshAt(0).vertices()[0].z, 3.0f);
    EXPECT_EQ(loader.meshAt(1).name(), "b");
}

TEST_F(LoaderTest, ValueEndingAtLastByteIsReadAndOneReachingPastIsZero)
{
    // Eight reals. Dropping the last byte leaves only the eighth reaching past the file, so it
    // reads as 0 while the seventh, bank, is still read.
    const std::string file = SceneFile({NamedObjectChunk("c", Chunk(0x4700).reals({1, 2, 3, 4, 5, 6, 0.5f, 50}))});
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(loader.cameraAt(0).fov, 48.0f);
    ASSERT_TRUE(Load(file.substr(0, file.size() - 1)));
    EXPECT_EQ(loader.cameraAt(0).bank, 0.5f);
    EXPECT_EQ(loader.cameraAt(0).fov, 80.0f);  // lens read as 0 keeps the default
}

TEST_F(LoaderTest, SecondLoadStartsFromEmptyLists)
{
    const Chunk camera = Chunk(0x4700).reals({0, 0, 0, 0, 0, 1, 0, 50});
    ASSERT_TRUE(Load(SceneFile({Chunk(0xAFFF).child(MaterialNameChunk("m")), NamedObjectChunk("a", TriangleMesh()),
                                NamedObjectChunk("b", TriangleMesh()), NamedObjectChunk("cam", camera),
                                NamedObjectChunk("lamp", Chunk(0x4600).reals({0, 0, 0}))})));
    EXPECT_EQ(loader.meshCount(), 2u);

    // The new load must drop the earlier material, light, camera and meshes; x 5 marks the mesh as
    // the new one.
    ASSERT_TRUE(Load(SceneFile({NamedObjectChunk("c", TriangleMesh(5.0f))})));
    ASSERT_EQ(loader.meshCount(), 1u);
    EXPECT_EQ(loader.meshAt(0).name(), "c");
    EXPECT_EQ(loader.meshAt(0).vertices()[0].x, 5.0f);
    EXPECT_EQ(loader.materialCount(), 0u);
    EXPECT_EQ(loader.lightCount(), 0u);
    EXPECT_EQ(loader.cameraCount(), 0u);
}

TEST_F(LoaderTest, LyingFilesLoadWithoutReadingOutside)
{
    const Chunk version = Chunk(0x3D3E).dword(3);
    // Its length takes its end back to the chunk before it.
    const std::string backwards = Chunk(0x1234).bytesWithLength(0xFFFFFFFFu - 10 + 1);
    const Chunk meshOfLongFaceList = Chunk(0x4100)
                                         .child(VertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}))
                                         .raw(FaceList({{0, 1, 2}}).bytesWithLength(400));

    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
        uint32_t meshes;
    };
    // The backwards length ends the walk before "b". The editor chunk claiming 1 GiB still yields
    // its one object. Trailing bytes and the oversized face list are ignored. Counts of 900
    // vertices and 800 faces still give one mesh. A length of 5, shorter than a header, stops
    // before any object.
    const Case cases[] = {
        {"chunk length pointing backwards",
         Chunk(0x4D4D)
             .child(Chunk(0x3D3D)
                        .child(NamedObjectChunk("a", TriangleMesh()))
                        .child(version)
                        .raw(backwards)
                        .child(NamedObjectChunk("b", TriangleMesh())))
             .bytes(),
         true, 1},
        {"editor chunk longer than the file",
         Chunk(0x4D4D)
             .raw(Chunk(0x3D3D).child(NamedObjectChunk("a", TriangleMesh())).bytesWithLength(1u << 30))
             .bytes(),
         true, 1},
        {"header cut after its id", SceneFile({NamedObjectChunk("a", TriangleMesh())}) + "\x00\x40", true, 1},
        {"child longer than its parent", SceneFile({NamedObjectChunk("a", meshOfLongFaceList)}), true, 1},
        {"vertex and face counts beyond the data",
         SceneFile({NamedObjectChunk("a", Chunk(0x4100)
                                              .raw(Chunk(0x4110).word(900).reals({1, 2, 3}).bytes())
                                              .child(Chunk(0x4120).word(800).word(0).word(1).word(2)))}),
         true, 1},
        {"chunk of length 5 ends the walk",
         Chunk(0x4D4D)
             .child(Chunk(0x3D3D).raw(Chunk(0x0001).bytesWithLength(5)).child(NamedObjectChunk("a", TriangleMesh())))
             .bytes(),
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case loads; ExpectConsistent shows that lying counts leave no index outside its
        // array.
        EXPECT_EQ(Load(c.bytes), c.loads);
        EXPECT_EQ(loader.meshCount(), c.meshes);
        ExpectConsistent(loader);
    }
}
