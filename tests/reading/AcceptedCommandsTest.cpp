// The commands a read show's engine accepted, with the lines that made them,
// as the modes that show where a value comes from see them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading/AcceptedCommands.h"
#include "reading/CheckedShow.h"
#include "support/TempDir.h"

namespace {

// Each command as one line of text: what it did, and where it came from.
class CommandLog : public AcceptedCommandObserver {
public:
    // One entry per accepted command, in the order the engine reported them.
    std::vector<std::string> lines;

    void keyAccepted(const AcceptedKey& key) override
    {
        std::string text = key.object + "." + key.parameter + " " + std::to_string(key.time) + " " +
                           std::to_string(static_cast<int>(key.value));
        if (key.ramp)
            text += " to " + std::to_string(static_cast<int>(key.endValue)) + " at " + std::to_string(key.endTime);
        if (key.curve.form == CurveForm::Bezier)
            text += " bezier";
        add(text, key.origin);
    }
    // An enable without a track number is reported on track 0, as "enable logo track 0 0" shows.
    void switchAccepted(const AcceptedSwitch& event) override
    {
        add(std::string(event.on ? "enable " : "disable ") + event.object + " track " + std::to_string(event.track) +
                " " + std::to_string(event.time),
            event.origin);
    }
    // Prints the routing's size as width x height, so "track 1 to buffer 256" is expected as
    // "256x256".
    void routingAccepted(const AcceptedRouting& routing) override
    {
        add("track " + std::to_string(routing.track) + " " + std::to_string(routing.width) + "x" +
                std::to_string(routing.height) + " " + std::to_string(routing.time),
            routing.origin);
    }
    void resetAccepted(const AcceptedReset& reset) override
    {
        add("reset " + reset.object + " " + std::to_string(reset.time), reset.origin);
    }
    // Each run of a sub-script is reported by itself, before the commands it leads to.
    void runStarted(const StartedRun& run) override
    {
        add("run " + run.subScript + " " + std::to_string(run.time), run.origin);
    }

private:
    // Appends the command's script line, then one "<sub@line" per run in origin.runs, the run
    // nearest the command first: a key in Sub:fade ends "@20 <Sub:fade@17 <Sub:outer@10".
    void add(std::string text, const CommandOrigin& origin)
    {
        text += " @" + std::to_string(origin.place.line);
        for (const CommandOrigin::Run& run : origin.runs)
            text += " <" + run.subScript + "@" + std::to_string(run.place.line);
        lines.push_back(text);
    }
};

TEST(AcceptedCommands, EveryAcceptedCommandWithItsLineAndTheRunsThatLedThere)
{
    TempDir show;
    show.write("data/script.txt",
               "Header\n"                                                  // 1
               "  tracks = 2\n"                                            // 2
               "End\n"                                                     // 3
               "Objects\n"                                                 // 4
               "  logo = layer ()\n"                                       // 5
               "End\n"                                                     // 6
               "Script\n"                                                  // 7
               "  #0.0 enable logo\n"                                      // 8
               "  #0.0 logo.zoom = 50\n"                                   // 9
               "  #1.0 run outer\n"                                        // 10
               "  #2.0 lgo.zoom = 1\n"                                     // 11: refused, so not told
               "  #3.0 track 1 to buffer 256\n"                            // 12
               "  #3.0 reset logo\n"                                       // 13
               "  #3.0 disable logo\n"                                     // 14
               "End\n"                                                     // 15
               "Sub:outer\n"                                               // 16
               "  #0.1 run (fade 2)\n"                                     // 17
               "End\n"                                                     // 18
               "Sub:fade\n"                                                // 19
               "  #0.0 logo.alpha = 0 to %0 in #0.1 using bezier (0 1)\n"  // 20
               "End\n");
    // The script is read from the relative path data/script.txt, so the working directory must be
    // the show's while reading.
    ScopedCwd inShow(show.path());
    CheckedShow checked;
    CommandLog log;
    // The log is registered before reading so that every command accepted during the read reaches
    // it.
    checked.host().observeCommands(log);
    ASSERT_TRUE(checked.read());

    const std::vector<std::string> expected = {
        "enable logo track 0 0 @8",
        "logo.zoom 0 50 @9",
        "run Sub:outer 4000 @10",
        "run Sub:fade 5000 @17 <Sub:outer@10",
        "logo.alpha 5000 0 to 2 at 6000 bezier @20 <Sub:fade@17 <Sub:outer@10",
        "track 1 256x256 12000 @12",
        "reset logo 12000 @13",
        "disable logo track 0 12000 @14",
    };
    EXPECT_EQ(log.lines, expected);
}

}  // namespace
