// Checks every example of the user's guide with vorn --check, as on a
// machine without a display: an example the guide plays without a word
// checks clean, one whose diagnostics the guide shows gets problems, the
// exit status agrees with the player's, and where the guide shows what the
// check prints (a "check" fence) it prints exactly that.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "GuideExamples.h"
#include "support/CheckRun.h"
#include "support/ExampleShowFiles.h"
#include "support/TempDir.h"

namespace {

std::string guidePath()
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    return std::string(source ? source : ".") + "/docs/script.md";
}

PlayerRun checkScript(const std::string& script)
{
    TempDir dir;
    for (const auto& [path, contents] : exampleShowFiles())
        dir.write(path, contents);
    dir.write("data/script.txt", script);
    return runWithoutDisplay(dir.path(), {"--check"});
}

// The problems a check prints, without their places (fragments move the
// small show's lines) and without notes.
std::set<std::string> problemsOf(const std::string& output)
{
    std::set<std::string> problems;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t at = line.find(": error: ");
        if (at == std::string::npos)
            at = line.find(": warning: ");
        if (at != std::string::npos)
            problems.insert(line.substr(at + 2));
    }
    return problems;
}

// A statement example is a piece of a show: what it declares is used
// elsewhere, or the small show around it declares it already.
bool comesFromBeingAPiece(const std::string& problem)
{
    for (const char* phrase : {" is never enabled, ", " is never used: ", " is declared already: "})
        if (problem.find(phrase) != std::string::npos)
            return true;
    return false;
}

TEST(GuideChecks, EveryExampleChecksAsTheGuideSays)
{
    const std::vector<GuideExample> examples = readGuideExamples(readWholeFile(guidePath()));
    ASSERT_FALSE(examples.empty());
    int checked = 0;
    for (const GuideExample& example : examples) {
        if (example.kind == "vorn" || example.kind == "invalid")
            continue;  // command lines are played, not checked
        SCOPED_TRACE("docs/script.md line " + std::to_string(example.guideLine) + " (" + example.kind + ")");
        ++checked;
        // Statement examples are checked inside the small show without the
        // end the test adds to play them.
        const bool piece = example.kind != "script";
        const PlayerRun run = checkScript(scriptOfExample(example, !piece));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitStatus, example.expectedStatus == 1 ? 1 : 0) << run.out;
        if (example.hasCheck) {
            EXPECT_EQ(run.out, example.expectedCheck);
            EXPECT_EQ(run.exitStatus, example.expectedCheckStatus);
        }
        std::set<std::string> problems = problemsOf(run.out);
        for (auto at = problems.begin(); piece && at != problems.end();)
            at = comesFromBeingAPiece(*at) ? problems.erase(at) : std::next(at);
        if (example.expectedErrors.empty())
            EXPECT_TRUE(problems.empty()) << run.out;
        else
            EXPECT_FALSE(problems.empty()) << "the guide shows diagnostics, the check finds nothing";
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
