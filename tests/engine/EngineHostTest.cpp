/*
 * Exercises Engine through its header fields, track creation, loading of data/script.txt from the
 * current directory, timed commands and its table of object kinds, using ProbeShow (as Show) and
 * ProbeObject for a prepared show and its objects. Messages are caught by CollectedDiagnostics or
 * by a sink the test installs. Each test empties the collector with take() just before the calls
 * whose lines it compares, so setup messages do not count. Timed keys must arrive in time order,
 * separately for each object parameter and each track, and the tests show which later and earlier
 * keys are accepted or refused. TempDir with ScopedCwd gives every loading test its own directory
 * for the script.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "ProbeObject.h"
#include "engine/Engine.h"
#include "support/CollectedDiagnostics.h"
#include "support/TempDir.h"

namespace {

// These are the exact lines the collector holds, newline included, for a key earlier than one
// already made and for a track index outside the created tracks.
const std::string kOrderLine = "Script is not in time order\n";
const std::string kTrackLine = "track id out of bounds\n";

using Show = ProbeShow;

}  // namespace

TEST(EngineHeader, FieldsAndFixedVideoSize)
{
    // Width, height and depth stay 800 x 600 at 24 bits whatever the header says. Field number 7,
    // which the engine does not know, is dropped without touching the others.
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
    // An engine given no header fields is windowed with an empty title.
    EXPECT_FALSE(windowed.getVideoSettings().fullscreen);
    EXPECT_STREQ(windowed.getVideoSettings().title, "");
}

TEST(EngineHeader, TrackCountFromTheLeadingInteger)
{
    CollectedDiagnostics diagnostics;
    const struct {
        const char* text;
        int tracks;
    } cases[] = {{"3", 3}, {"  +2 tracks", 2}, {"\t1", 1}, {"-4", 0}, {"x5", 0}, {"", 0}, {"0", 0}};
    for (const auto& c : cases) {
        Show show(c.text);
        show.addProbe("p");
        if (c.tracks > 0) {
            // The highest valid index is tracks − 1. Index tracks is then refused by both
            // setEnabled and setTrackTarget, with one line each.
            EXPECT_TRUE(show.engine.setEnabled("p", 0, true, c.tracks - 1)) << c.text;
        }
        diagnostics.take();
        EXPECT_FALSE(show.engine.setEnabled("p", 0, true, c.tracks)) << c.text;
        EXPECT_FALSE(show.engine.setTrackTarget(0, c.tracks, 0, 0)) << c.text;
        EXPECT_EQ(diagnostics.take(), kTrackLine + kTrackLine) << c.text;
    }
}

TEST(EngineHeader, TooManyTracksAreRefused)
{
    CollectedDiagnostics diagnostics;
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"1025", "1025"}, {"99999999999999999999", "2147483647"}};
    for (const auto& c : cases) {
        Engine engine;
        engine.setHeaderField(HeaderTracks, c.text);
        diagnostics.take();
        EXPECT_FALSE(engine.createTracks());
        EXPECT_EQ(diagnostics.take(), std::string("Too many tracks in header: ") + c.shown + " (at most 1024)\n");
    }
    Engine largest;
    // 1024 is the largest count accepted, and its last index is 1023.
    largest.setHeaderField(HeaderTracks, "1024");
    EXPECT_TRUE(largest.createTracks());
    EXPECT_TRUE(largest.setTrackTarget(0, 1023, -1, 0));
}

TEST(EngineHeader, LoadHeaderFailsWithoutAScriptAndMakesNoTracks)
{
    CollectedDiagnostics diagnostics;
    TempDir dir;
    ScopedCwd cwd(dir.path());
    Engine engine;
    diagnostics.take();
    // Without data/script.txt both loads fail and no tracks exist, so track 0 is out of bounds.
    EXPECT_FALSE(engine.loadHeader());
    EXPECT_FALSE(engine.loadBlocks());
    EXPECT_FALSE(engine.setTrackTarget(0, 0, 0, 0));
    EXPECT_NE(diagnostics.take().find(kTrackLine), std::string::npos);
}

TEST(EngineHeader, LoadHeaderMakesTheScriptsTracks)
{
    CollectedDiagnostics diagnostics;
    TempDir dir;
    ScopedCwd cwd(dir.path());
    // tracks = 3 makes indices 0 to 2, so index 3 is refused.
    dir.write("data/script.txt", "Header\n  tracks = 3\nEnd\n");
    Engine engine;
    ASSERT_TRUE(engine.loadHeader());
    EXPECT_TRUE(engine.setTrackTarget(0, 2, -1, 0));
    diagnostics.take();
    EXPECT_FALSE(engine.setTrackTarget(0, 3, -1, 0));
    EXPECT_EQ(diagnostics.take(), kTrackLine);

    dir.write("data/script.txt", "Header\n  tracks = 100000\nEnd\n");
    Engine huge;
    diagnostics.take();
    // loadHeader applies the same limit of 1024 as createTracks, and fails on it.
    EXPECT_FALSE(huge.loadHeader());
    EXPECT_EQ(diagnostics.take(), "Too many tracks in header: 100000 (at most 1024)\n");
}

TEST(EngineHeader, LoadBlocksDeclaresObjectsAndKeysTheirTracks)
{
    CollectedDiagnostics diagnostics;
    TempDir dir;
    ScopedCwd cwd(dir.path());
    dir.write("data/script.txt",
              "Header\n  tracks = 2\nEnd\nResources\nEnd\nObjects\n  cam = camera ()\nEnd\n"
              "Script\n  #1.0 enable cam\nEnd\n");
    Engine engine;
    ASSERT_TRUE(engine.loadHeader());
    ASSERT_TRUE(engine.loadBlocks());
    diagnostics.take();
    // The script's enable of cam at #1.0 keyed track 0, so a switch on that track at 0 ms is
    // earlier and is refused. The parameter fovy and track 1 have no keys yet, so both of the
    // following calls at 0 ms are accepted.
    EXPECT_FALSE(engine.setEnabled("cam", 0, false, 0)) << "earlier than the script's enable";
    EXPECT_EQ(diagnostics.take(), kOrderLine);
    EXPECT_TRUE(engine.setParameter("cam", "fovy", 0, 45));
    EXPECT_TRUE(engine.setEnabled("cam", 0, true, 1));
}

TEST(EngineCommands, UnknownNamesAreReported)
{
    CollectedDiagnostics diagnostics;
    Show show;
    show.addProbe("logo");
    diagnostics.take();
    // An unknown object fails every command with one line per call. Parameter names must match
    // exactly: the probe has "a", so both "alpha" and "A" are undeclared.
    EXPECT_FALSE(show.engine.setParameter("ghost", "a", 0, 1));
    EXPECT_FALSE(show.engine.rampParameter("ghost", "a", 0, 1, 10, 2));
    EXPECT_FALSE(show.engine.setEnabled("ghost", 0, true, 0));
    EXPECT_FALSE(show.engine.resetObject("ghost", 0));
    EXPECT_FALSE(show.engine.setParameter("logo", "alpha", 0, 1));
    EXPECT_FALSE(show.engine.rampParameter("logo", "A", 0, 1, 10, 2));
    EXPECT_EQ(diagnostics.take(),
              "Undeclared object: ghost\nUndeclared object: ghost\nUndeclared object: ghost\n"
              "Undeclared object: ghost\n"
              "Undeclared parameter 'alpha' for object logo\n"
              "Undeclared parameter 'A' for object logo\n");
}

TEST(EngineCommands, TrackBoundsAreCheckedBeforeTheObject)
{
    CollectedDiagnostics diagnostics;
    Show show("3");
    diagnostics.take();
    // "ghost" is undeclared as well, yet only the track line is reported, so the track index is
    // checked before the object. -1 is out of bounds just like 3.
    EXPECT_FALSE(show.engine.setEnabled("ghost", 0, true, 3));
    EXPECT_FALSE(show.engine.setEnabled("ghost", 0, true, -1));
    EXPECT_FALSE(show.engine.setTrackTarget(0, -1, 0, 0));
    EXPECT_EQ(diagnostics.take(), kTrackLine + kTrackLine + kTrackLine);
}

TEST(EngineCommands, TimeOrderFailuresKeepEarlierEntries)
{
    CollectedDiagnostics diagnostics;
    Show show("2");
    show.addProbe("p");
    ASSERT_TRUE(show.engine.setEnabled("p", 2000, true, 1));
    ASSERT_TRUE(show.engine.setTrackTarget(3000, 1, 256, 128));
    diagnostics.take();
    // Track 1 holds a switch at 2000 ms and a routing at 3000 ms. A switch at 1000 and a routing
    // at 2999 are both earlier and are refused; the routing reports twice, which makes three
    // lines.
    EXPECT_FALSE(show.engine.setEnabled("p", 1000, false, 1));
    EXPECT_FALSE(show.engine.setTrackTarget(2999, 1, 0, 0));
    EXPECT_EQ(diagnostics.take(), kOrderLine + kOrderLine + kOrderLine);
    ASSERT_TRUE(show.engine.setParameter("p", "a", 4000, 1));
    // The ramp starts at 3000 ms, before p.a's key at 4000 ms.
    EXPECT_FALSE(show.engine.rampParameter("p", "a", 3000, 0, 9000, 1));
    EXPECT_EQ(diagnostics.take(), kOrderLine + kOrderLine) << "a refused ramp is reported twice";
    // Each track keeps its own order: track 0 and the other parameters are untouched.
    EXPECT_TRUE(show.engine.setEnabled("p", 1000, true, 0));
    EXPECT_TRUE(show.engine.setTrackTarget(1000, 0, -1, 0));
    // A routing at the same 3000 ms as the last one is in order, so equal times are accepted.
    EXPECT_TRUE(show.engine.setTrackTarget(3000, 1, 0, 0));
}

TEST(EngineCommands, ResetStopsAtTheFirstFailure)
{
    CollectedDiagnostics diagnostics;
    Show show;
    show.addProbe("p");
    ASSERT_TRUE(show.engine.setParameter("p", "a", 5000, 7));
    diagnostics.take();
    // The reset would key p's parameters at 1000 ms. "a" already has a key at 5000 ms, so the
    // reset fails with a single line.
    EXPECT_FALSE(show.engine.resetObject("p", 1000));
    EXPECT_EQ(diagnostics.take(), kOrderLine);
    // "b" was never keyed at 1000, so a key before that is still in order.
    EXPECT_TRUE(show.engine.setParameter("p", "b", 500, 3));
    // At 6000 ms, after every key, the reset is accepted.
    EXPECT_TRUE(show.engine.resetObject("p", 6000));
}

TEST(EngineObjects, KindTableMessages)
{
    CollectedDiagnostics diagnostics;
    Show show;
    const char* const args[] = {"ignored"};
    diagnostics.take();
    // Kind names must match exactly: "sprite" and "Camera" are not in the table, are reported as
    // external plugins, and leave no object declared. addObject for "probe" with null arguments
    // fails with the unexpected-error line.
    show.engine.createObject("sprite1", "sprite", 0, nullptr);
    show.engine.createObject("cam1", "Camera", 0, nullptr);
    show.engine.addObject("p", "probe", nullptr, 0, nullptr);
    EXPECT_EQ(diagnostics.take(),
              "External plugins are not supported in this version (script tried to load sprite as sprite1)\n"
              "External plugins are not supported in this version (script tried to load Camera as cam1)\n"
              "Unexpected error when loading probe as p\n");

    // A camera created with one argument accepts clip.far and a switch on track 0.
    show.engine.createObject("cam", "camera", 1, args);
    EXPECT_TRUE(show.engine.setParameter("cam", "clip.far", 0, 100));
    EXPECT_TRUE(show.engine.setEnabled("cam", 0, true, 0));
    diagnostics.take();
    EXPECT_FALSE(show.engine.setParameter("sprite1", "pos.x", 0, 1));
    EXPECT_EQ(diagnostics.take(), "Undeclared object: sprite1\n");
}

TEST(EngineObjects, FailedInitLeavesNoTrace)
{
    CollectedDiagnostics diagnostics;
    Show show("2");
    bool destroyed = false;
    ProbeObject::Options failing;
    // initResult false makes the probe's init fail, and destroyed lets the test see that the
    // object was destroyed afterwards.
    failing.initResult = false;
    failing.destroyed = &destroyed;
    diagnostics.take();
    show.addProbe("broken", failing);
    EXPECT_EQ(diagnostics.take(), "Could not load object probe as broken\n");
    EXPECT_TRUE(destroyed);

    show.addProbe("after");
    diagnostics.take();
    // The object whose init failed is not declared under its name.
    EXPECT_FALSE(show.engine.setEnabled("broken", 0, true, 0));
    EXPECT_EQ(diagnostics.take(), "Undeclared object: broken\n");
    // The object declared next owns the first slot of every list.
    EXPECT_TRUE(show.engine.setParameter("after", "b", 100, 1));
    EXPECT_TRUE(show.engine.setEnabled("after", 100, true, 1));
}

TEST(EngineObjects, ObjectsLookResourcesUpThroughTheHost)
{
    CollectedDiagnostics diagnostics;
    Show show;
    TextureRecord found;
    found.texture = 99;
    ProbeObject::Options options;
    // A lookup of an undeclared image reports once and hands back a zeroed record. The texture
    // value 99, set beforehand, shows that the record was overwritten.
    options.onInit = [&found](ObjectHost& host) { found = host.findResource("missing"); };
    diagnostics.take();
    show.addProbe("p", options);
    EXPECT_EQ(diagnostics.take(), "Image 'missing' not declared in Resources block\n");
    EXPECT_EQ(found.texture, 0u);
    EXPECT_EQ(found.width, 0);
}

TEST(EngineClock, StartOffsetAndEndTime)
{
    Engine engine;
    engine.setTickSource(&probeTicks);
    // startOffset stays 0 until setStartTime is called, and a later call replaces the earlier
    // value.
    EXPECT_EQ(engine.startOffset(), 0u);
    engine.setStartTime(5000);
    engine.setStartTime(20000);
    EXPECT_EQ(engine.startOffset(), 20000u);

    probeNow = 100;  // the origin lies before tick 0: unsigned arithmetic carries it
    // With origin tick 100 and offset 20000, the show time is 20000 plus the ticks since 100.
    engine.startClock();
    EXPECT_FALSE(engine.isFinished());
    probeNow = 100 + 100000;
    EXPECT_FALSE(engine.isFinished()) << "no end time: never finished";

    // With end 20500 the show runs 500 ms from tick 100. At tick 600 the time equals the end and
    // the show is not finished; at tick 601 it has passed the end and is.
    engine.setEndTime(20500);
    probeNow = 100 + 500;
    EXPECT_FALSE(engine.isFinished());
    probeNow = 100 + 501;
    EXPECT_TRUE(engine.isFinished());

    // An end before the start offset counts as finished even at the first tick. Setting the end to
    // 0 removes it again.
    engine.setEndTime(10000);  // earlier than the start: finished at once
    probeNow = 100;
    EXPECT_TRUE(engine.isFinished());
    engine.setEndTime(0);
    EXPECT_FALSE(engine.isFinished());
}

// What the engine adds for a reader that wants to say more than the
// player's line: the notes of a refused key, and read-only views.
TEST(EngineCommands, RefusedKeysNameWhatWasKeyedAndWhen)
{
    std::vector<Diagnostic> reported;
    // setDiagnosticSink returns the sink it replaces, and the test restores that sink before
    // checking what was caught.
    const DiagnosticSink previous = setDiagnosticSink([&](const Diagnostic& d) { reported.push_back(d); });
    Show show("2");
    show.addProbe("p");
    ASSERT_TRUE(show.engine.rampParameter("p", "a", 1000, 0, 4000, 1));
    ASSERT_TRUE(show.engine.setEnabled("p", 2000, true, 1));
    ASSERT_TRUE(show.engine.setTrackTarget(3000, 1, 256, 256));
    reported.clear();
    // The ramp keyed p.a up to 4000 ms, so 3500 is earlier than its last key. Each refusal carries
    // one note naming the existing key and the new time, and the refused routing arrives twice
    // with the same note.
    EXPECT_FALSE(show.engine.setParameter("p", "a", 3500, 2));
    EXPECT_FALSE(show.engine.setEnabled("p", 1500, false, 1));
    EXPECT_FALSE(show.engine.setTrackTarget(10, 1, 0, 0));
    setDiagnosticSink(previous);
    std::vector<std::string> lines;
    for (const Diagnostic& d : reported) {
        ASSERT_EQ(d.notes.size(), 1u);
        lines.push_back(d.message + " / " + d.notes[0].message);
    }
    const std::string order = "Script is not in time order / ";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         order + "p.a has a key at 4000 ms already; this one is at 3500 ms",
                         order + "p is switched in track 1 at 2000 ms already; this one is at 1500 ms",
                         order + "track 1 is routed at 3000 ms already; this one is at 10 ms",
                         order + "track 1 is routed at 3000 ms already; this one is at 10 ms",
                     }));
}

TEST(EngineCommands, ReadOnlyViewsOfTheShow)
{
    CollectedDiagnostics diagnostics;
    Show show("3");
    show.addProbe("p");
    // createdTracks reports the three tracks made from the header text. The probe's table lists
    // "a" first with nothing reserved, while an unknown object gives an entry count of -1.
    EXPECT_EQ(show.engine.objectCount(), 1);
    EXPECT_EQ(show.engine.createdTracks(), 3);
    const ParameterTable table = show.engine.parameterTableOf("p");
    EXPECT_EQ(table.reserved, 0);
    ASSERT_GE(table.entryCount, 1);
    EXPECT_STREQ(table.names[0], "a");
    EXPECT_EQ(show.engine.parameterTableOf("q").entryCount, -1);
    // addReference declares the alias even though its target is undeclared, and reports the
    // missing target once. hasResource then finds the alias but not the target.
    show.engine.addReference("alias", "nothing");
    EXPECT_TRUE(show.engine.hasResource("alias"));
    EXPECT_FALSE(show.engine.hasResource("nothing"));
    EXPECT_EQ(diagnostics.take(), "Image 'nothing' not declared in Resources block\n") << "the views report nothing";
}

// What the show goes on after (a picture or an object left out) arrives as a
// warning; what stops it as an error. The lines printed are the same.
TEST(EngineLoading, WhatTheShowGoesOnAfterIsAWarning)
{
    const struct {
        const char* name;
        const char* blocks;  // after the Header block
        std::vector<std::pair<Level, std::string>> reported;  // level and the message's start
    } cases[] = {
        {"left out, then an undeclared object",
         "Resources\n  gone = image data/missing.png\n  again = reference none\nEnd\n"
         "Objects\n  logo = layer nope\n  ship = 3ds data/missing.3ds\n  odd = sprite ()\n  cam = camera ()\nEnd\n"
         "Script\n  #0.0 enable cam\n  #0.0 ghost.alpha = 1\nEnd\n",
         {{Level::Warning, "Unable to load an image: "},
          {Level::Warning, "Image 'none' not declared in Resources block"},
          {Level::Warning, "Image 'nope' not declared in Resources block"},
          {Level::Warning, "data/missing.3ds could not be opened"},
          {Level::Warning, "Could not load object 3ds as ship"},
          {Level::Warning, "External plugins are not supported in this version"},
          {Level::Error, "Undeclared object: ghost"},
          {Level::Error, "Script error"}}},
        {"a resource line that does not parse",
         "Resources\n  tune = sound data/a.ogg\nEnd\nObjects\nEnd\nScript\nEnd\n",
         {{Level::Error, "Syntax error"}}},
        {"a resource switch that does not exist",
         "Resources\n  pic = image (data/a.png -shiny)\nEnd\nObjects\nEnd\nScript\nEnd\n",
         {{Level::Error, "Unknown switch: -shiny"}}},
    };
    for (const auto& c : cases) {
        std::vector<Diagnostic> reported;
        const ScopedDiagnosticSink collect([&reported](const Diagnostic& d) { reported.push_back(d); });
        TempDir dir;
        ScopedCwd cwd(dir.path());
        // The Header block is empty, so loadHeader succeeds and each case differs only in the
        // blocks that follow it.
        dir.write("data/script.txt", std::string("Header\nEnd\n") + c.blocks);
        Engine engine;
        ASSERT_TRUE(engine.loadHeader()) << c.name;
        EXPECT_FALSE(engine.loadBlocks()) << c.name;
        // Loading goes on after every warning and reports in file order. In the first case the
        // undeclared object in Script is the first error, it is followed by a general script
        // error, and loadBlocks fails. An unknown resource kind or switch stops loading with a
        // single error.
        ASSERT_EQ(reported.size(), c.reported.size()) << c.name;
        for (size_t i = 0; i < reported.size(); ++i) {
            EXPECT_EQ(reported[i].level, c.reported[i].first) << c.name << ": " << reported[i].message;
            // rfind at 0 compares only the start of each message, so file paths and further text
            // after it are not checked.
            EXPECT_EQ(reported[i].message.rfind(c.reported[i].second, 0), 0u) << c.name << ": " << reported[i].message;
        }
    }
}
