// Every value of a read show at a time, with the line that sets it, as
// vorn --values and the rehearsal list them.
#include <gtest/gtest.h>

#include <string>

#include "reading/CheckedShow.h"
#include "reading/ValueListing.h"
#include "reading/ValueSources.h"
#include "support/TempDir.h"

namespace {

// At 120 beats per minute: a beat is 500 ms, a bar 2 s.
const char* const script =
    "Header\n"                                 // 1
    "  bpm = 120\n"                            // 2
    "  tracks = 2\n"                           // 3
    "End\n"                                    // 4
    "Objects\n"                                // 5
    "  cam = camera ()\n"                      // 6
    "  blank = layer ()\n"                     // 7
    "End\n"                                    // 8
    "Script\n"                                 // 9
    "  #0.0 enable (1 cam)\n"                  // 10
    "  #0.0 cam.pos.x = -4.125\n"              // 11
    "  #0.0 cam.pos.z = 10 to 4 in #1.0\n"     // 12
    "  #0.2 run (raise \"lift cam.pos.y\")\n"  // 13
    "  #1.0 enable (blank)\n"                  // 14
    "  #1.0 enable (0 cam)\n"                  // 15
    "  #2.0 reset cam\n"                       // 16
    "  #2.1 disable (0 cam)\n"                 // 17
    "  #2.1 disable (1 cam)\n"                 // 18
    "End\n"                                    // 19
    "Sub:raise\n"                              // 20
    "  #0.1 run %0\n"                          // 21
    "End\n"                                    // 22
    "Sub:lift\n"                               // 23
    "  #0.0 %0 = 0 to 2 in @1\n"               // 24
    "End\n"                                    // 25
    "Resources\n"                              // 26: found wherever it stands
    "End\n";                                   // 27

// SetUp reads the show once per test, and sources records each command accepted during that read
// so at() can name where each value comes from.
class ValueListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written inside the temporary directory, at the relative path the reader opens.
        show.write("data/script.txt", script);
        // The working directory is changed only for the read in SetUp; at() passes the path just
        // as text for the source column.
        ScopedCwd inShow(show.path());
        // Registered before the read so sources sees every accepted command.
        checked.host().observeCommands(sources);
        ASSERT_TRUE(checked.read());
    }

    // Lists every value at ms milliseconds, with sources printed as data/script.txt:line.
    std::string at(uint32_t ms) { return valueListing(checked.show(), sources, ms, "data/script.txt"); }

    TempDir show;
    CheckedShow checked;
    // Declared after checked so that checked exists when sources is built from its show;
    // reordering the members would build sources from an unconstructed show.
    ValueSources sources{checked.show()};
};

// "  name = value", then the source in the column after the widest of the
// camera's ("aspect = 1.3333334").
std::string row(const std::string& setting, const std::string& source)
{
    // Pads the setting to 21 columns: "aspect = 1.3333334" is 18 characters, so its source follows
    // after 3 spaces.
    return "  " + setting + std::string(21 - setting.size(), ' ') + source + "\n";
}

// The expected block for cam: its heading with the tracks it is on, the given pos rows, then every
// other parameter at its default.
std::string camera(const std::string& tracks, const std::string& positions)
{
    return "cam (camera) on in " + tracks + "\n" + positions + row("lookat.x = 0", "default") +
           row("lookat.y = 0", "default") + row("lookat.z = 0", "default") + row("up.x = 0", "default") +
           row("up.y = 1", "default") + row("up.z = 0", "default") + row("fovy = 60", "default") +
           row("aspect = 1.3333334", "default") + row("clip.near = 0.1", "default") + row("clip.far = 5000", "default");
}

const std::string fromTheSubScript = " (ramp), run at data/script.txt:21, run at data/script.txt:13";

TEST_F(ValueListing, EachValueWithTheKeyRampOrResetThatSetsItAndTheRunsThatLedThere)
{
    // In the ramp of line 12, and in the sub-script's ramp two runs down.
    EXPECT_EQ(at(1750),
              "at #0.3.5 (1.75 s)\n" + camera("track 1 (data/script.txt:10)",
                                              row("pos.x = -4.125", "data/script.txt:11") +
                                                  row("pos.y = 0.5", "data/script.txt:24" + fromTheSubScript) +
                                                  row("pos.z = 4.75", "data/script.txt:12 (ramp)")));
    // After both ramps their last values hold; a second track and the layer are on.
    const std::string later = at(3000);
    // Only the text before the layer is compared exactly; the layer's rows are checked by the find
    // below.
    EXPECT_EQ(later.substr(0, later.find("blank")),
              "at #1.2 (3 s)\n" + camera("tracks 0 (data/script.txt:15) and 1 (data/script.txt:10)",
                                         row("pos.x = -4.125", "data/script.txt:11") +
                                             row("pos.y = 2", "data/script.txt:24" + fromTheSubScript) +
                                             row("pos.z = 4", "data/script.txt:12 (ramp)")));
    // Checks only the layer's heading and the start of its first row.
    EXPECT_NE(later.find("\nblank (layer) on in track 0 (data/script.txt:14)\n  frame = 0 "), std::string::npos)
        << later;
}

TEST_F(ValueListing, AResetSetsEveryParameterAndWhatIsOffIsLeftOut)
{
    const std::string reset = at(4000);
    EXPECT_NE(reset.find(row("pos.x = 0", "data/script.txt:16 (reset)")), std::string::npos) << reset;
    EXPECT_NE(reset.find(row("clip.far = 5000", "data/script.txt:16 (reset)")), std::string::npos) << reset;
    // At #2.1, 4500 ms, cam is disabled on both tracks, so it must be left out of the listing.
    const std::string camOff = at(4500);
    EXPECT_EQ(camOff.find("cam (camera)"), std::string::npos) << camOff;
    // At 0 only track 1 has cam on; track 0 is enabled later, at #1.0.
    const std::string start = "at #0.0 (0 s)\ncam (camera) on in track 1 (data/script.txt:10)\n";
    EXPECT_EQ(at(0).compare(0, start.size(), start), 0) << at(0);
    // The script writes its times as bars and beats, so that is the notation sources reports.
    EXPECT_EQ(sources.notation(), TimeNotation::BarsAndBeats);
}

TEST(ValueListingWithNothingOn, SaysSo)
{
    TempDir show;
    show.write("data/script.txt",
               "Header\nEnd\nResources\nEnd\nObjects\n  cam = camera ()\nEnd\nScript\n  @1 enable cam\nEnd\n");
    ScopedCwd inShow(show.path());
    CheckedShow checked;
    ValueSources sources(checked.show());
    checked.host().observeCommands(sources);
    ASSERT_TRUE(checked.read());
    // The only command, @1, comes at 1 s, so at 500 ms nothing is on; at the default tempo a beat
    // is 1 s, so 500 ms is #0.0.5.
    EXPECT_EQ(valueListing(checked.show(), sources, 500, "data/script.txt"), "at #0.0.5 (0.5 s)\nno object is on\n");
    // Times written with @ make sources report seconds.
    EXPECT_EQ(sources.notation(), TimeNotation::Seconds);
}

}  // namespace
