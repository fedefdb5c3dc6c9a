#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "LoaderFixture.h"
#include "MemoryFixtures.h"

namespace {

// Each fixture is a file of 9 to 42 KB claiming far more than it holds (1.5 GB
// and 200 MB of arrays); read only as far as its bytes go, it loads in under a
// megabyte. The limit leaves room for the sanitizer build, whose allocator and
// shadow memory inflate what is resident.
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
        loader.loadFile(path.c_str());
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

}  // namespace

TEST_F(LoaderTest, SmallFilesLoadInLittleMemory)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t meshes;
    };
    const Case cases[] = {
        {"counts beyond their chunks", MeshesOfEmptyClaims(300), 300},
        {"meshes reaching past their objects", MeshesReachingPastTheirObjects(2000), 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteFile(c.bytes);
        EXPECT_LT(c.bytes.size(), 50000u);
        const long growthKb = LoadPeakGrowthKb(path);
        EXPECT_GE(growthKb, 0);
        EXPECT_LT(growthKb, kLoadLimitKb);
        ASSERT_TRUE(loader.loadFile(path.c_str()));
        EXPECT_EQ(loader.meshCount(), c.meshes);
    }
}
