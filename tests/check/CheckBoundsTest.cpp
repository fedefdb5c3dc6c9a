// vorn --check of shows with a thousand and more long names one slip from
// a declared one, files one slip from a file beside them, or lines outside
// every block beside the names of the sub-scripts the script lacks: each
// suggestion is found without comparing the name with every declared name,
// file or missing block. The time bound is generous, against a check that grows with the
// square of the names (minutes here), not against a slow machine.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/CheckRun.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace {

constexpr int names = 1500;
const std::string longPart(200, 'x');

std::string numbered(int n)
{
    std::string digits = std::to_string(n);
    return std::string(5 - digits.size(), '0') + digits;
}

const std::string header = "Header\nEnd\nResources\n  pic = buffer (64 64)\nEnd\n";

// Layers with long names, each enabled, and a key of each under a name
// with one letter changed.
void misspeltLongNames(const TempDir& dir)
{
    std::string objects;
    std::string script;
    for (int n = 0; n < names; ++n) {
        objects += "  layer" + longPart + numbered(n) + " = layer pic\n";
        script += "  @0 enable layer" + longPart + numbered(n) + "\n";
        script += "  @0 laxer" + longPart + numbered(n) + ".alpha = 1\n";
    }
    dir.write("data/script.txt", header + "Objects\n" + objects + "End\nScript\n" + script + "End\n");
}

// Models named with the wrong extension, each beside the file meant.
void misspeltFiles(const TempDir& dir)
{
    std::string objects;
    std::string script;
    for (int n = 0; n < names; ++n) {
        dir.write("data/" + longPart + numbered(n) + ".3ds", "");
        objects += "  m" + numbered(n) + " = 3ds data/" + longPart + numbered(n) + ".3dz\n";
        script += "  @0 enable m" + numbered(n) + "\n";
    }
    dir.write("data/script.txt", header + "Objects\n" + objects + "End\nScript\n" + script + "End\n");
}

// Runs of sub-scripts with long names that the script lacks, lines outside
// every block two slips from each of those names, and the last sub-script
// under a name in the wrong letter case.
void misspeltBlockNames(const TempDir& dir)
{
    std::string script;
    std::string outside;
    for (int n = 0; n < names; ++n) {
        script += "  @0 run s" + longPart + numbered(n) + "\n";
        outside += "sub:tt" + longPart.substr(1) + numbered(n) + "\n";
    }
    dir.write("data/script.txt", header + "Objects\nEnd\nScript\n" + script + "End\n" + outside + "sub:s" + longPart +
                                     numbered(names - 1) + "\n  @0 end\nEnd\n");
}

struct BoundsCase {
    const char* name;
    std::function<void(const TempDir&)> make;
    std::string lastNote;  // the note on the last misspelt name
    int status;
};

std::ostream& operator<<(std::ostream& out, const BoundsCase& c)
{
    return out << c.name;
}

class CheckBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(CheckBounds, SuggestsEveryNameWithoutComparingEveryPair)
{
    const BoundsCase& c = GetParam();
    TempDir dir;
    c.make(dir);
    const PlayerRun checked = runWithoutDisplay(dir.path(), {"--check"}, 60000 * sanitizerAllowance);
    ASSERT_EQ(checked.exitStatus, c.status) << "not ended within a minute, or failed: " << checked.err;
    EXPECT_NE(checked.out.find(c.lastNote), std::string::npos) << checked.out.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Shows, CheckBounds,
    ::testing::Values(BoundsCase{"LongNames", misspeltLongNames,
                                 "note: did you mean 'layer" + longPart + numbered(names - 1) + "'?\n", 1},
                      BoundsCase{"FilesBesideManyFiles", misspeltFiles,
                                 "note: data/" + longPart + numbered(names - 1) + ".3dz does not exist; data/" +
                                     longPart + numbered(names - 1) + ".3ds does\n",
                                 1},
                      BoundsCase{"BlockNamesAmongManyLines", misspeltBlockNames,
                                 "note: did you mean 'Sub:s" + longPart + numbered(names - 1) + "'?\n", 1}),
    [](const ::testing::TestParamInfo<BoundsCase>& param) { return param.param.name; });

}  // namespace
