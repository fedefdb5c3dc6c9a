// What a forced end removes of the outputs registered as partial.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/PartialOutput.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(PartialOutput, ATreeGoesWithTheFoldersInItAndWhatIsReleasedStays)
{
    TempDir dir;
    dir.write("copy/data/script.txt", "a script");
    dir.write("copy/data/models/ship.3ds", "a model");
    dir.write("copy/notes.txt", "notes");
    dir.write("kept/data/script.txt", "a script");
    // Both trees are registered before kept is released, so release alone decides what the cleanup
    // spares.
    PartialOutput copy(dir.path() + "/copy", PartialOutput::Kind::Tree);
    PartialOutput kept(dir.path() + "/kept", PartialOutput::Kind::Tree);
    kept.release();
    // This runs the cleanup that a forced end would run. The copy tree goes completely, including
    // the nested data/models folder and notes.txt.
    removePartialOutputs();
    EXPECT_FALSE(fs::exists(dir.path() + "/copy"));
    EXPECT_TRUE(fs::exists(dir.path() + "/kept/data/script.txt"));
}

}  // namespace
