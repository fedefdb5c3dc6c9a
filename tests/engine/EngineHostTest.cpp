#include <gtest/gtest.h>

#include <climits>

#include "engine/Engine.h"
#include "ProbeObject.h"
#include "support/TempDir.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

const std::string kOrderLine = "Script is not in time order\n";
const std::string kTrackLine = "track id out of bounds\n";

using Show = ProbeShow;

}  // namespace

TEST(EngineHeader, FieldsAndFixedVideoSize)
{
    Engine engine;
    engine.setHeaderField(HeaderTitle, "Night Drive");
    engine.setHeaderField(HeaderMusic, "data/night.ogg");
    engine.setHeaderField(HeaderFullscreen, "no");
    engine.setHeaderField(7, "ignored");
    VideoSettings video = engine.getVideoSettings();
    EXPECT_EQ(video.width, 800);
    EXPECT_EQ(video.height, 600);
    EXPECT_EQ(video.bitsPerPixel, 24);
    EXPECT_TRUE(video.fullscreen);
    EXPECT_STREQ(video.title, "Night Drive");
    EXPECT_EQ(engine.musicFile(), "data/night.ogg");

    Engine windowed;
    EXPECT_FALSE(windowed.getVideoSettings().fullscreen);
    EXPECT_STREQ(windowed.getVideoSettings().title, "");
}

TEST(EngineHeader, TrackCountFromTheLeadingInteger)
{
    const struct {
        const char* text;
        int tracks;
    } cases[] = {{"3", 3}, {"  +2 tracks", 2}, {"\t1", 1}, {"-4", 0}, {"x5", 0}, {"", 0}, {"0", 0}};
    for (const auto& c : cases) {
        Show show(c.text);
        show.addProbe("p");
        if (c.tracks > 0) {
            EXPECT_TRUE(show.engine.setEnabled("p", 0, true, c.tracks - 1)) << c.text;
        }
        CaptureStderr();
        EXPECT_FALSE(show.engine.setEnabled("p", 0, true, c.tracks)) << c.text;
        EXPECT_FALSE(show.engine.setTrackTarget(0, c.tracks, 0, 0)) << c.text;
        EXPECT_EQ(GetCapturedStderr(), kTrackLine + kTrackLine) << c.text;
    }
}

TEST(EngineHeader, TooManyTracksAreRefused)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"1025", "1025"}, {"99999999999999999999", "2147483647"}};
    for (const auto& c : cases) {
        Engine engine;
        engine.setHeaderField(HeaderTracks, c.text);
        CaptureStderr();
        EXPECT_FALSE(engine.createTracks());
        EXPECT_EQ(GetCapturedStderr(),
                  std::string("Too many tracks in header: ") + c.shown + " (at most 1024)\n");
    }
    Engine largest;
    largest.setHeaderField(HeaderTracks, "1024");
    EXPECT_TRUE(largest.createTracks());
    EXPECT_TRUE(largest.setTrackTarget(0, 1023, -1, 0));
}

TEST(EngineHeader, LoadHeaderFailsWithoutAScriptAndMakesNoTracks)
{
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Engine engine;
    CaptureStderr();
    EXPECT_FALSE(engine.loadHeader());
    EXPECT_FALSE(engine.loadBlocks());
    EXPECT_FALSE(engine.setTrackTarget(0, 0, 0, 0));
    EXPECT_NE(GetCapturedStderr().find(kTrackLine), std::string::npos);
}

TEST(EngineHeader, LoadHeaderMakesTheScriptsTracks)
{
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("data/script.txt", "Header\n  tracks = 3\nEnd\n");
    Engine engine;
    ASSERT_TRUE(engine.loadHeader());
    EXPECT_TRUE(engine.setTrackTarget(0, 2, -1, 0));
    CaptureStderr();
    EXPECT_FALSE(engine.setTrackTarget(0, 3, -1, 0));
    EXPECT_EQ(GetCapturedStderr(), kTrackLine);

    dir.write("data/script.txt", "Header\n  tracks = 100000\nEnd\n");
    Engine huge;
    CaptureStderr();
    EXPECT_FALSE(huge.loadHeader());
    EXPECT_EQ(GetCapturedStderr(), "Too many tracks in header: 100000 (at most 1024)\n");
}

TEST(EngineHeader, LoadBlocksDeclaresObjectsAndKeysTheirTracks)
{
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("data/script.txt",
              "Header\n  tracks = 2\nEnd\nResources\nEnd\nObjects\n  cam = camera ()\nEnd\n"
              "Script\n  #1.0 enable cam\nEnd\n");
    Engine engine;
    ASSERT_TRUE(engine.loadHeader());
    ASSERT_TRUE(engine.loadBlocks());
    CaptureStderr();
    EXPECT_FALSE(engine.setEnabled("cam", 0, false, 0)) << "earlier than the script's enable";
    EXPECT_EQ(GetCapturedStderr(), kOrderLine);
    EXPECT_TRUE(engine.setParameter("cam", "fovy", 0, 45));
    EXPECT_TRUE(engine.setEnabled("cam", 0, true, 1));
}

TEST(EngineCommands, UnknownNamesAreReported)
{
    Show show;
    show.addProbe("logo");
    CaptureStderr();
    EXPECT_FALSE(show.engine.setParameter("ghost", "a", 0, 1));
    EXPECT_FALSE(show.engine.rampParameter("ghost", "a", 0, 1, 10, 2));
    EXPECT_FALSE(show.engine.setEnabled("ghost", 0, true, 0));
    EXPECT_FALSE(show.engine.resetObject("ghost", 0));
    EXPECT_FALSE(show.engine.setParameter("logo", "alpha", 0, 1));
    EXPECT_FALSE(show.engine.rampParameter("logo", "A", 0, 1, 10, 2));
    EXPECT_EQ(GetCapturedStderr(),
              "Undeclared object: ghost\nUndeclared object: ghost\nUndeclared object: ghost\n"
              "Undeclared object: ghost\n"
              "Undeclared parameter 'alpha' for object logo\n"
              "Undeclared parameter 'A' for object logo\n");
}

TEST(EngineCommands, TrackBoundsAreCheckedBeforeTheObject)
{
    Show show("3");
    CaptureStderr();
    EXPECT_FALSE(show.engine.setEnabled("ghost", 0, true, 3));
    EXPECT_FALSE(show.engine.setEnabled("ghost", 0, true, -1));
    EXPECT_FALSE(show.engine.setTrackTarget(0, -1, 0, 0));
    EXPECT_EQ(GetCapturedStderr(), kTrackLine + kTrackLine + kTrackLine);
}

TEST(EngineCommands, TimeOrderFailuresKeepEarlierEntries)
{
    Show show("2");
    show.addProbe("p");
    ASSERT_TRUE(show.engine.setEnabled("p", 2000, true, 1));
    ASSERT_TRUE(show.engine.setTrackTarget(3000, 1, 256, 128));
    CaptureStderr();
    EXPECT_FALSE(show.engine.setEnabled("p", 1000, false, 1));
    EXPECT_FALSE(show.engine.setTrackTarget(2999, 1, 0, 0));
    EXPECT_EQ(GetCapturedStderr(), kOrderLine + kOrderLine + kOrderLine);
    // Each track keeps its own order: track 0 and the other parameters are untouched.
    EXPECT_TRUE(show.engine.setEnabled("p", 1000, true, 0));
    EXPECT_TRUE(show.engine.setTrackTarget(1000, 0, -1, 0));
    EXPECT_TRUE(show.engine.setTrackTarget(3000, 1, 0, 0));
}

TEST(EngineCommands, ResetStopsAtTheFirstFailure)
{
    Show show;
    show.addProbe("p");
    ASSERT_TRUE(show.engine.setParameter("p", "a", 5000, 7));
    CaptureStderr();
    EXPECT_FALSE(show.engine.resetObject("p", 1000));
    EXPECT_EQ(GetCapturedStderr(), kOrderLine);
    // "b" was never keyed at 1000, so a key before that is still in order.
    EXPECT_TRUE(show.engine.setParameter("p", "b", 500, 3));
    EXPECT_TRUE(show.engine.resetObject("p", 6000));
}

TEST(EngineObjects, KindTableMessages)
{
    Show show;
    const char* const args[] = {"ignored"};
    CaptureStderr();
    show.engine.createObject("sprite1", "sprite", 0, nullptr);
    show.engine.createObject("cam1", "Camera", 0, nullptr);
    show.engine.addObject("p", "probe", nullptr, 0, nullptr);
    EXPECT_EQ(GetCapturedStderr(),
              "External plugins are not supported in this version (script tried to load sprite as sprite1)\n"
              "External plugins are not supported in this version (script tried to load Camera as cam1)\n"
              "Unexpected error when loading probe as p\n");

    show.engine.createObject("cam", "camera", 1, args);
    EXPECT_TRUE(show.engine.setParameter("cam", "clip.far", 0, 100));
    EXPECT_TRUE(show.engine.setEnabled("cam", 0, true, 0));
    CaptureStderr();
    EXPECT_FALSE(show.engine.setParameter("sprite1", "pos.x", 0, 1));
    EXPECT_EQ(GetCapturedStderr(), "Undeclared object: sprite1\n");
}

TEST(EngineObjects, FailedInitLeavesNoTrace)
{
    Show show("2");
    bool destroyed = false;
    ProbeObject::Options failing;
    failing.initResult = false;
    failing.destroyed = &destroyed;
    CaptureStderr();
    show.addProbe("broken", failing);
    EXPECT_EQ(GetCapturedStderr(), "Could not load object probe as broken\n");
    EXPECT_TRUE(destroyed);

    show.addProbe("after");
    CaptureStderr();
    EXPECT_FALSE(show.engine.setEnabled("broken", 0, true, 0));
    EXPECT_EQ(GetCapturedStderr(), "Undeclared object: broken\n");
    // The object declared next owns the first slot of every list.
    EXPECT_TRUE(show.engine.setParameter("after", "b", 100, 1));
    EXPECT_TRUE(show.engine.setEnabled("after", 100, true, 1));
}

TEST(EngineObjects, ObjectsLookResourcesUpThroughTheHost)
{
    Show show;
    TextureRecord found;
    found.texture = 99;
    ProbeObject::Options options;
    options.onInit = [&found](ObjectHost& host) { found = host.findResource("missing"); };
    CaptureStderr();
    show.addProbe("p", options);
    EXPECT_EQ(GetCapturedStderr(), "Image 'missing' not declared in Resources block\n");
    EXPECT_EQ(found.texture, 0u);
    EXPECT_EQ(found.width, 0);
}

TEST(EngineClock, StartOffsetAndEndTime)
{
    Engine engine;
    engine.setTickSource(&probeTicks);
    EXPECT_EQ(engine.startOffset(), 0u);
    engine.setStartTime(5000);
    engine.setStartTime(20000);
    EXPECT_EQ(engine.startOffset(), 20000u);

    probeNow = 100;  // the origin lies before tick 0: unsigned arithmetic carries it
    engine.startClock();
    EXPECT_FALSE(engine.isFinished());
    probeNow = 100 + 100000;
    EXPECT_FALSE(engine.isFinished()) << "no end time: never finished";

    engine.setEndTime(20500);
    probeNow = 100 + 500;
    EXPECT_FALSE(engine.isFinished());
    probeNow = 100 + 501;
    EXPECT_TRUE(engine.isFinished());

    engine.setEndTime(10000);  // earlier than the start: finished at once
    probeNow = 100;
    EXPECT_TRUE(engine.isFinished());
    engine.setEndTime(0);
    EXPECT_FALSE(engine.isFinished());
}
