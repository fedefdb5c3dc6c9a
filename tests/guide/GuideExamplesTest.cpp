// Plays every example of the user's guide with the player and compares its
// exit status and diagnostics with what the guide says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "ChunkWriter.h"
#include "GuideExamples.h"
#include "PlayerProcess.h"
#include "SoundCapture.h"
#include "TestImages.h"
#include "support/TempDir.h"

namespace {

const int playerTimeoutMs = 20000;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string guidePath()
{
    const char* source = std::getenv("VORN_SOURCE_DIR");
    return std::string(source ? source : ".") + "/docs/script.md";
}

// A model of two meshes, each with a material of its own whose texture map
// is stored as hull.png and glass.png.
std::string shipModel()
{
    auto material = [](const std::string& name, const std::string& map) {
        return Chunk(0xAFFF).child(MaterialNameChunk(name)).child(Chunk(0xA200).child(Chunk(0xA300).text(map)));
    };
    auto mesh = [](const std::string& name, const std::string& materialName, float x) {
        Chunk faces = FaceList({{0, 1, 2}});
        faces.child(FaceMaterial(materialName, 1)).child(SmoothingList({1}));
        const Chunk triangle = Chunk(0x4100)
                                   .child(VertexList({{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}))
                                   .child(TexCoordList({{0, 0}, {1, 0}, {0, 1}}))
                                   .child(faces);
        return NamedObjectChunk(name, triangle);
    };
    return SceneFile({material("HULL", "hull.png"), material("GLASS", "glass.png"), mesh("body", "HULL", -1),
                      mesh("canopy", "GLASS", 0)});
}

std::string pngBytes(const testimages::Picture& picture)
{
    TempDir scratch;
    const std::string file = scratch.path() + "/picture.png";
    testimages::writePng(file, picture);
    return readFile(file);
}

// The files the guide's examples name, made once: relative path to contents.
const std::map<std::string, std::string>& exampleFiles()
{
    static const std::map<std::string, std::string> files = [] {
        TempDir scratch;
        const std::string tone = scratch.path() + "/music.ogg";
        const bool toneWritten = writeTestTone(tone);
        EXPECT_TRUE(toneWritten) << "the examples need data/music.ogg";
        return std::map<std::string, std::string>{
            {"data/music.ogg", readFile(tone)},
            {"data/logo.png", pngBytes(testimages::quadrantPicture(64, 64))},
            {"data/sky.png", pngBytes(testimages::solidPicture(256, 128, {40, 80, 200, 255}))},
            {"data/hull.png", pngBytes(testimages::solidPicture(16, 16, {200, 200, 200, 255}))},
            {"data/glass.png", pngBytes(testimages::solidPicture(16, 16, {100, 200, 255, 128}))},
            {"data/ship.3ds", shipModel()},
        };
    }();
    return files;
}

void expectPlaysAsDocumented(const GuideExample& example)
{
    SCOPED_TRACE("docs/script.md line " + std::to_string(example.guideLine) + " (" + example.kind + ")");
    const std::string script = scriptOfExample(example);
    ASSERT_FALSE(script.empty()) << "not an example kind:\n" << example.body;
    TempDir dir;
    for (const auto& [path, contents] : exampleFiles()) dir.write(path, contents);
    dir.write("data/script.txt", script);
    const PlayerRun run = runPlayer(dir.path(), playerTimeoutMs, {}, argumentsOfExample(example));
    EXPECT_EQ(run.exitStatus, example.expectedStatus) << script;
    EXPECT_EQ(run.err, example.expectedErrors) << script;
}

class GuideExamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        examples = readGuideExamples(readFile(guidePath()));
        ASSERT_FALSE(examples.empty()) << "no examples found in " << guidePath();
    }

    std::vector<GuideExample> examples;
};

TEST_F(GuideExamples, PlayAsTheGuideSays)
{
    for (const GuideExample& example : examples) expectPlaysAsDocumented(example);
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
    EXPECT_EQ(scriptOfExample(examples[4]).find("Script\n@0.5 end\nEnd\n") != std::string::npos, true);
    EXPECT_EQ(argumentsOfExample(examples[4]),
              (std::vector<std::string>{"--size", "640x480", "--start=#0.1", "--end=@ 1"}));
    EXPECT_TRUE(argumentsOfExample(examples[1]).empty());
}

}  // namespace
