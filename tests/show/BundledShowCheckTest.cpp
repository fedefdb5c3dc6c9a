// vorn --check on the bundled show (a copy of the source tree's data/), as
// on a machine without a display: it starts, and the only remarks are the
// two 4:3 buffers the guide explains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/CheckRun.h"
#include "support/TempDir.h"

TEST(BundledShow, ChecksWithOnlyTheBuffersTheGuideExplains)
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    if (!std::getenv("VORN_BINARY") || !source)
        GTEST_SKIP() << "needs VORN_BINARY and VORN_SOURCE_DIR";
    TempDir dir;
    std::filesystem::copy(std::string(source) + "/data", dir.path() + "/data",
                          std::filesystem::copy_options::recursive);
    const PlayerRun run = runWithoutDisplay(dir.path(), {"--check"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "data/script.txt:42: warning: buffer halo is 200 x 150, not a power of two a side: it fills only part of "
              "its 256 x 256 texture: halo = buffer (200 150)\n"
              "data/script.txt:43: warning: buffer echo is 512 x 384, not a power of two a side: it fills only part of "
              "its 512 x 512 texture: echo = buffer (512 384)\n"
              "0 errors, 2 warnings; 20 objects, 577 keys, 3 tracks; 48 s long (24 bars 0 beats at 120 bpm)\n");
}
