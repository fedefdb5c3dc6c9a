// Plays every example of the user's guide with the player and compares its
// exit status and diagnostics with what the guide says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "GuideExamples.h"
#include "support/ExampleShowFiles.h"
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

namespace {

// Milliseconds each player run is given.
const int playerTimeoutMs = 20000;

// VORN_SOURCE_DIR locates docs/script.md; without it the path is relative to the working
// directory.
std::string guidePath()
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    return std::string(source ? source : ".") + "/docs/script.md";
}

// Each example gets a fresh TempDir with the example show's files and its own script as
// data/script.txt. The player runs there with the example's arguments. Stderr and exit status must
// match the guide exactly, and the script is printed on a mismatch.
void expectPlaysAsDocumented(const GuideExample& example)
{
    SCOPED_TRACE("docs/script.md line " + std::to_string(example.guideLine) + " (" + example.kind + ")");
    const std::string script = scriptOfExample(example);
    ASSERT_FALSE(script.empty()) << "not an example kind:\n" << example.body;
    TempDir dir;
    for (const auto& [path, contents] : exampleShowFiles())
        dir.write(path, contents);
    dir.write("data/script.txt", script);
    const PlayerRun run = runPlayer(dir.path(), playerTimeoutMs, {}, argumentsOfExample(example));
    EXPECT_EQ(run.exitStatus, example.expectedStatus) << script;
    EXPECT_EQ(run.err, example.expectedErrors) << script;
}

class GuideExamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipped, not failed, when DISPLAY is unset.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        examples = readGuideExamples(readWholeFile(guidePath()));
        ASSERT_FALSE(examples.empty()) << "no examples found in " << guidePath();
    }

    std::vector<GuideExample> examples;
};

TEST_F(GuideExamples, PlayAsTheGuideSays)
{
    // All examples run in one test; the trace in expectPlaysAsDocumented names the guide line of
    // each failure.
    for (const GuideExample& example : examples)
        expectPlaysAsDocumented(example);
}

// The reader of the guide: fences of each kind, expectations attached to the
// example before them, and fragments framed into a complete show.
TEST(GuideExampleReader, AttachesExpectationsAndFramesFragments)
{
    const std::string guide =
        "text\n```script\nHeader\nEnd\n```\n\n```stderr exit=1\nSyntax error\n```\n"
        "```commands\n#0.0 enable logo\n```\n```shell\nls\n```\n```stderr\nx\n```\n"
        "```vorn\nvorn --size 640x480 --start='#0.1' '--end=@ 1'\n```\n";
    const std::vector<GuideExample> examples = readGuideExamples(guide);
    ASSERT_EQ(examples.size(), 5u);
    EXPECT_EQ(examples[0].kind, "script");
    EXPECT_EQ(examples[0].guideLine, 2);
    EXPECT_EQ(scriptOfExample(examples[0]), "Header\nEnd\n");
    EXPECT_EQ(examples[0].expectedErrors, "Syntax error\n");
    EXPECT_EQ(examples[0].expectedStatus, 1);
    const std::string framed = scriptOfExample(examples[1]);
    EXPECT_NE(framed.find("Script\n#0.0 enable logo\n@0.5 end\nEnd\n"), std::string::npos) << framed;
    EXPECT_EQ(examples[1].expectedStatus, 0);
    EXPECT_EQ(scriptOfExample(examples[2]), "");
    EXPECT_EQ(examples[3].kind, "invalid");
    // The vorn example plays the unchanged frame, so its Script block holds only the added end.
    EXPECT_EQ(scriptOfExample(examples[4]).find("Script\n@0.5 end\nEnd\n") != std::string::npos, true);
    EXPECT_EQ(argumentsOfExample(examples[4]),
              (std::vector<std::string>{"--size", "640x480", "--start=#0.1", "--end=@ 1"}));
    EXPECT_TRUE(argumentsOfExample(examples[1]).empty());
}

}  // namespace
