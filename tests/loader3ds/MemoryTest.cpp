#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "ChunkWriter.h"
#include "LoaderFixture.h"

namespace {

// A small file must not make the loader take much memory. Well-formed, each
// fixture below loads in a few kilobytes; the limit leaves room for the
// sanitizer build, whose allocator and shadow memory inflate what is resident.
constexpr long kLoadLimitKb = 64 * 1024;

long PeakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// How much loading the file raises the peak resident memory of a child
// process; -1 when the child does not report. The child starts its peak
// afresh, so that what the test process held before does not hide the growth.
long LoadPeakGrowthKb(const std::string& path)
{
    int report[2];
    if (pipe(report) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = PeakResidentKb();
        Loader3ds loader;
        loader.LoadFile(path.c_str());
        const long growth = PeakResidentKb() - before;
        const bool written = write(report[1], &growth, sizeof growth) == sizeof growth;
        _exit(written ? 0 : 1);
    }
    close(report[1]);
    long growth = -1;
    if (child < 0 || read(report[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(report[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

// 300 meshes whose vertex and face lists each claim 65,535 elements in a
// chunk that holds only the count: about 10 KB.
std::string MeshesOfEmptyClaims()
{
    std::vector<Chunk> objects;
    for (int i = 0; i < 300; ++i) {
        const Chunk mesh = Chunk(0x4100).child(Chunk(0x4110).word(65535)).child(Chunk(0x4120).word(65535));
        objects.push_back(NamedObjectChunk("m", mesh));
    }
    return SceneFile(objects);
}

// 2,000 objects of 21 bytes, each holding only the headers of a mesh and a
// vertex list that claim the rest of the file: every object's vertices would
// be read from the bytes of all the objects after it.
std::string MeshesReachingPastTheirObjects()
{
    constexpr uint32_t kObjects = 2000;
    constexpr uint32_t kObjectBytes = 21;
    const uint32_t fileBytes = static_cast<uint32_t>(SceneFile({}).size()) + kObjects * kObjectBytes;
    Chunk editor(0x3D3D);
    editor.child(Chunk(0x3D3E).dword(3));
    for (uint32_t i = 0; i < kObjects; ++i) {
        const uint32_t vertexData = fileBytes - (kObjects - i) * kObjectBytes + kObjectBytes;
        const uint32_t vertexCount = (fileBytes - vertexData) / 12;
        const uint32_t vertexListBytes = 8 + 12 * vertexCount;
        const std::string vertexList = Chunk(0x4110).word(static_cast<uint16_t>(vertexCount)).bytesWithLength(vertexListBytes);
        const std::string mesh = Chunk(0x4100).raw(vertexList).bytesWithLength(6 + vertexListBytes);
        editor.child(Chunk(0x4000).text("").raw(mesh));
    }
    return Chunk(0x4D4D).child(Chunk(0x0002).dword(3)).child(editor).bytes();
}

}  // namespace

TEST_F(LoaderTest, SmallFilesLoadInLittleMemory)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t meshes;
    };
    const Case cases[] = {
        {"counts beyond their chunks", MeshesOfEmptyClaims(), 300},
        {"meshes reaching past their objects", MeshesReachingPastTheirObjects(), 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteFile(c.bytes);
        EXPECT_LT(c.bytes.size(), 50000u);
        const long growthKb = LoadPeakGrowthKb(path);
        EXPECT_GE(growthKb, 0);
        EXPECT_LT(growthKb, kLoadLimitKb);
        ASSERT_TRUE(loader.LoadFile(path.c_str()));
        EXPECT_EQ(loader.MeshCount(), c.meshes);
    }
}
