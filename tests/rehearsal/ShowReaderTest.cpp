// Shows read again and again into new engines in one OpenGL context, as a
// rehearsal does on every save.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Random.h"
#include "player/GlSetup.h"
#include "rehearsal/BackgroundReading.h"
#include "rehearsal/ShowReader.h"
#include "support/ChunkWriter.h"
#include "support/CollectedDiagnostics.h"
#include "support/GlWindow.h"
#include "support/HeapInUse.h"
#include "support/TempDir.h"
#include "support/TestImages.h"
#include "support/WaitUntil.h"

namespace {

using testimages::Pixel;

constexpr int width = 800;
constexpr int height = 600;

// Waits, for as long as a loaded machine may take, until the reading ends.
bool ends(BackgroundReading& reading)
{
    return waitUntil([&] { return reading.finished(); }, std::chrono::seconds(60), std::chrono::milliseconds(1));
}

// A triangle whose material maps the picture declared as "pic.png".
std::string texturedTriangle()
{
    return TexturedMeshFile("tri", "SKIN", "pic.png", {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}},
                            {{0, 1, 2}});
}

std::vector<uint8_t> readFrame()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Mesa hands out texture names in increasing order and never reuses them.
GLuint nextTextureName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glDeleteTextures(1, &name);
    return name;
}

class ShowReading : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        cwd = std::make_unique<ScopedCwd>(dir.path());
        setUpGlState(width, height);
        std::filesystem::create_directories(dir.path() + "/data");
        writePicture("data/pic.png", testimages::quadrantPicture(64, 64));
        writePicture("data/sky.png", testimages::solidPicture(32, 32, {40, 80, 200, 255}));
        dir.write("data/tri.3ds", texturedTriangle());
    }

    void writePicture(const std::string& file, const testimages::Picture& picture)
    {
        ASSERT_TRUE(testimages::writePng(dir.path() + "/" + file, picture));
    }

    void writeShow(const std::string& resources, const std::string& objects, const std::string& script,
                   const std::string& header = "")
    {
        dir.write("data/script.txt", "Header\nbpm = 120\n" + header + "End\nResources\n" + resources +
                                         "End\nObjects\n" + objects + "End\nScript\n" + script + "End\n");
    }

    // Two pictures, a buffer and a second name for it, three layers (one
    // placed at random) and the textured model under a camera.
    void writeFullShow(const std::string& moreScript = "")
    {
        writeShow(
            "pic.png = image data/pic.png\nsky = image (data/sky.png -repeat)\nglow = buffer 128\n"
            "glowed = reference glow\n",
            "bg = layer sky\nlogo = layer pic.png\nghost = layer glowed\ncam = camera ()\n"
            "tri = 3ds data/tri.3ds\n",
            "@0 enable (bg logo cam tri)\n@0 logo.zoom = 40\n@0 logo.offset.x = (rand (-0.5 0.5 0.1))\n"
            "@0 logo.rotate = (rand (0 90))\n@0 cam.pos.z = 6\n@2 enable ghost\n" +
                moreScript);
    }

    TempDir dir;
    std::unique_ptr<ScopedCwd> cwd;
    CollectedDiagnostics diagnostics;
    ShowReader reader{"", ""};
};

TEST_F(ShowReading, WatchesTheScriptAndEveryFileItNames)
{
    writeShow("pic.png = image data/pic.png\nlost = image data/missing.png\n", "tri = 3ds data/tri.3ds\n", "",
              "music = data/music.ogg\n");
    ASSERT_TRUE(reader.read());
    diagnostics.take();
    EXPECT_EQ(reader.watch().files(), (std::vector<std::string>{"data/script.txt", "data/music.ogg", "data/pic.png",
                                                                "data/missing.png", "data/tri.3ds"}));
    EXPECT_FALSE(reader.filesChanged());
    const auto changeAndReadAgain = [&](const std::string& file, const std::string& contents) {
        SCOPED_TRACE(file);
        dir.write(file, contents);
        EXPECT_TRUE(reader.filesChanged());
        ASSERT_TRUE(reader.read());
        EXPECT_FALSE(reader.filesChanged());
    };
    changeAndReadAgain("data/music.ogg", "not really music");
    changeAndReadAgain("data/missing.png", "there now, though not a picture");
    changeAndReadAgain("data/tri.3ds", texturedTriangle() + "trailing bytes");
    changeAndReadAgain("data/pic.png", "");
    writeShow("", "", "");
    EXPECT_TRUE(reader.filesChanged());
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.watch().files(), std::vector<std::string>{"data/script.txt"});
}

// A save that cannot be read leaves no show behind, reports what a fresh
// start reports, and the files of both shows are watched until a good one.
TEST_F(ShowReading, AFailedReadingLeavesNothingAndWatchesBothShows)
{
    writeShow("pic.png = image data/pic.png\n", "logo = layer pic.png\n", "@0 enable logo\n");
    std::unique_ptr<Engine> playing = reader.read();
    ASSERT_TRUE(playing);
    EXPECT_EQ(diagnostics.take(), "");

    writeShow("sky = image data/sky.png\n", "bg = layer sky\n", "@0 enable bg\n@1 bg.nothing = 2\n");
    std::string freshDiagnostics;
    {
        Engine fresh;
        EXPECT_FALSE(fresh.loadHeader() && fresh.loadBlocks());
        freshDiagnostics = diagnostics.take();
    }
    ASSERT_NE(freshDiagnostics, "");
    const GLuint before = nextTextureName();
    EXPECT_FALSE(reader.read());
    EXPECT_EQ(diagnostics.take(), freshDiagnostics);
    const GLuint after = nextTextureName();
    ASSERT_GT(after - before, 1u) << "the failed show made its texture";
    for (GLuint name = before + 1; name < after; ++name)
        EXPECT_FALSE(glIsTexture(name)) << "texture " << name << " of the failed show is left";
    EXPECT_EQ(reader.watch().files(), (std::vector<std::string>{"data/script.txt", "data/pic.png", "data/sky.png"}));
    EXPECT_FALSE(reader.filesChanged()) << "nothing changed since the failed reading began";
    playing->drawFrame(0, 0, width, height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the show before still draws";
}

TEST_F(ShowReading, PicturesWhoseFilesDidNotChangeAreDecodedOnce)
{
    writeFullShow();
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.pictures().decodeCount(), 2);
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.pictures().decodeCount(), 2);
    writePicture("data/sky.png", testimages::solidPicture(16, 16, {200, 80, 40, 255}));
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.pictures().decodeCount(), 3);
    writeShow("sky = image data/sky.png\n", "", "");
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.pictures().decodeCount(), 3);
    EXPECT_EQ(reader.pictures().kept(), 1) << "a picture no show names any more is let go";
    EXPECT_EQ(diagnostics.take(), "");
}

// After frames at other times, a seek or a show read again shows at T what
// a fresh start at T shows, random placements included.
TEST_F(ShowReading, ASeekOrAShowReadAgainDrawsWhatAFreshStartDraws)
{
    writeFullShow();
    const uint32_t t = 1500;
    std::vector<uint8_t> fresh;
    {
        restartRandomSequence();
        Engine engine;
        ASSERT_TRUE(engine.loadHeader() && engine.loadBlocks());
        engine.drawFrame(t, t, width, height);
        fresh = readFrame();
    }
    std::unique_ptr<Engine> show = reader.read();
    ASSERT_TRUE(show);
    for (uint32_t other : {4000u, 0u, 900u, 2500u})
        show->drawFrame(other, 16, width, height);
    show->drawFrame(t, t, width, height);
    EXPECT_TRUE(readFrame() == fresh) << "after a seek";

    for (int i = 0; i < 5; ++i)
        nextRandom();  // as a layer's jitter draws
    show = reader.read();
    ASSERT_TRUE(show);
    show->drawFrame(t, t, width, height);
    EXPECT_TRUE(readFrame() == fresh) << "after reading the show again";
    EXPECT_EQ(diagnostics.take(), "");
}

TEST_F(ShowReading, AThousandReadingsLeaveNoTexturesAndNoHeapBehind)
{
    writeFullShow();
    const GLuint first = nextTextureName();
    std::unique_ptr<Engine> show;
    size_t heapAfterWarmUp = 0;
    for (int round = 0; round < 1000; ++round) {
        std::unique_ptr<Engine> next = reader.read();
        ASSERT_TRUE(next) << "round " << round;
        show = std::move(next);                                          // the show before goes, as in a rehearsal
        show->drawFrame(static_cast<uint32_t>(round * 16), 16, 64, 48);  // small: the pixels are not the point
        // As after every frame of a rehearsal: the driver lets go of deleted
        // textures once the frames that used them are done.
        SDL_GL_SwapBuffers();
        if (round == 9)
            heapAfterWarmUp = heapInUse();
    }
    int texturesAlive = 0;
    const GLuint last = nextTextureName();
    for (GLuint name = first; name < last; ++name)
        texturesAlive += glIsTexture(name) ? 1 : 0;
    EXPECT_EQ(texturesAlive, 3) << "the last show's two pictures and its buffer";
    EXPECT_LT(heapInUse(), heapAfterWarmUp + 1024 * 1024);
    EXPECT_EQ(diagnostics.take(), "");
}

// What a fresh start of the show in the working directory draws at t.
std::vector<uint8_t> freshFrameAt(uint32_t t)
{
    restartRandomSequence();
    Engine engine;
    EXPECT_TRUE(engine.loadHeader() && engine.loadBlocks());
    engine.drawFrame(t, t, width, height);
    return readFrame();
}

// A changed show is read on a thread of its own while the show before goes
// on drawing; once taken up it draws what a fresh start draws (textures,
// random placements) and what it reported is held for the taker.
TEST_F(ShowReading, OnAThreadOfItsOwnWhileTheShowBeforeDraws)
{
    writeShow("sky = image data/sky.png\n", "bg = layer sky\n", "@0 enable bg\n");
    std::unique_ptr<Engine> playing = reader.read();
    ASSERT_TRUE(playing);
    // Many lines, so that the reading takes a while.
    std::string keys;
    for (int line = 0; line < 40000; ++line)
        keys += "@3 logo.zoom = (rand (30 50))\n";
    writeFullShow(keys);
    const uint32_t t = 1500;
    const std::vector<uint8_t> fresh = freshFrameAt(t);
    ASSERT_EQ(diagnostics.take(), "");

    BackgroundReading reading(reader);
    nextRandom();  // as the show before's layers draw
    const uint32_t drawing = randomSequencePosition();
    reading.start(playing->textureCount());
    int framesWhileReading = 0;
    while (!reading.finished()) {
        playing->drawFrame(t, 16, 64, 48);
        framesWhileReading += reading.reading() ? 1 : 0;
    }
    EXPECT_GT(framesWhileReading, 0) << "the show before was held up while the new one was read";
    std::optional<BackgroundReading::Result> read = reading.take();
    ASSERT_TRUE(read && read->show);
    EXPECT_TRUE(read->diagnostics.empty());
    EXPECT_NE(randomSequencePosition(), drawing) << "the drawing goes on from where the reading left the sequence";
    read->show->drawFrame(t, t, width, height);
    EXPECT_TRUE(readFrame() == fresh);
    EXPECT_EQ(reader.watch().files(),
              (std::vector<std::string>{"data/script.txt", "data/pic.png", "data/sky.png", "data/tri.3ds"}));
    EXPECT_EQ(diagnostics.take(), "");

    reading.start(read->show->textureCount());
    // The files are looked at every few milliseconds: a reading begun would
    // have ended by the time this wait for one gives up.
    reading.waitForEnd(500);
    EXPECT_FALSE(reading.take()) << "nothing changed, nothing read";
    reading.start(read->show->textureCount());
    reading.readNow();
    ASSERT_TRUE(ends(reading));
    read = reading.take();
    ASSERT_TRUE(read && read->show) << "read when asked, though nothing changed";
    read->show->drawFrame(t, t, width, height);
    EXPECT_TRUE(readFrame() == fresh);
}

TEST_F(ShowReading, AFailedReadingOnAThreadIsHeldAndLeavesTheDrawingAlone)
{
    writeShow("sky = image data/sky.png\n", "bg = layer sky\n", "@0 enable bg\n");
    std::unique_ptr<Engine> playing = reader.read();
    ASSERT_TRUE(playing);
    writeShow("pic.png = image data/pic.png\nglow = buffer 64\n", "logo = layer pic.png\n",
              "@0 enable logo\n@1 logo.nothing = 2\n");
    std::string freshDiagnostics;
    {
        Engine fresh;
        EXPECT_FALSE(fresh.loadHeader() && fresh.loadBlocks());
        freshDiagnostics = diagnostics.take();
    }
    ASSERT_NE(freshDiagnostics, "");
    nextRandom();
    const uint32_t drawing = randomSequencePosition();
    BackgroundReading reading(reader);
    reading.start(playing->textureCount());
    ASSERT_TRUE(ends(reading));
    std::optional<BackgroundReading::Result> read = reading.take();
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->show);
    EXPECT_EQ(diagnostics.take(), "") << "nothing is reported before the taker passes it on";
    std::string held;
    for (const Diagnostic& diagnostic : read->diagnostics)
        held += formatDiagnostic(diagnostic);
    EXPECT_EQ(held, freshDiagnostics);
    EXPECT_EQ(randomSequencePosition(), drawing);
    EXPECT_FALSE(reader.filesChanged()) << "nothing changed since the failed reading began";
    playing->drawFrame(0, 0, width, height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the show before still draws";
}

// An editor that saves in two steps may be read between them: a reading
// that fails while the files are still changing is made again once they
// have settled, and only a second failure is reported.
TEST_F(ShowReading, ASaveReadWhileItIsWrittenIsReadAgainOnceItSettles)
{
    writeShow("sky = image data/sky.png\n", "bg = layer sky\n", "@0 enable bg\n");
    std::unique_ptr<Engine> playing = reader.read();
    ASSERT_TRUE(playing);
    // Many lines, so that the first step is still being read when the second comes.
    std::string keys;
    for (int line = 0; line < 40000; ++line)
        keys += "@3 bg.zoom = 40\n";
    const std::string whole =
        "Header\nEnd\nResources\nsky = image data/sky.png\nEnd\nObjects\nbg = layer sky\nEnd\n"
        "Script\n@0 enable bg\n" +
        keys + "@4 bg.zoom = 50\nEnd\n";
    dir.write("data/script.txt", whole.substr(0, whole.size() - 10));

    BackgroundReading reading(reader);
    reading.start(playing->textureCount());
    ASSERT_TRUE(waitUntil([&] { return reading.reading() || reading.finished(); }, std::chrono::seconds(60),
                          std::chrono::milliseconds(1)));
    dir.write("data/script.txt", whole);
    ASSERT_TRUE(ends(reading));
    std::optional<BackgroundReading::Result> read = reading.take();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->show) << "the save as it was when it settled";
    std::string held;
    for (const Diagnostic& diagnostic : read->diagnostics)
        held += formatDiagnostic(diagnostic);
    EXPECT_EQ(held, "");
    EXPECT_EQ(diagnostics.take(), "");
}

// Names for textures are made ahead for twice the show playing's, at least
// 64: a show with more is read again on the window's thread, the same.
TEST_F(ShowReading, AShowWithMoreTexturesThanNamesAheadIsReadAgainHere)
{
    writeShow("", "", "");
    std::unique_ptr<Engine> playing = reader.read();
    ASSERT_TRUE(playing);
    std::string images;
    for (int n = 0; n < 80; ++n)
        images += "sky" + std::to_string(n) + " = image data/sky.png\n";
    writeShow(images + "pic.png = image data/pic.png\n", "logo = layer pic.png\n",
              "@0 enable logo\n@0 logo.zoom = 40\n");
    const std::vector<uint8_t> fresh = freshFrameAt(0);
    BackgroundReading reading(reader);
    reading.start(playing->textureCount());
    ASSERT_TRUE(ends(reading));
    std::optional<BackgroundReading::Result> read = reading.take();
    ASSERT_TRUE(read && read->show);
    EXPECT_EQ(read->show->textureCount(), 81);
    read->show->drawFrame(0, 0, width, height);
    EXPECT_TRUE(readFrame() == fresh);
    EXPECT_EQ(diagnostics.take(), "");
}

}  // namespace
