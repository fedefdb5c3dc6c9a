#pragma once
#include <string>

#include "capture/Capture.h"
#include "check/ModelInspection.h"
#include "check/ShowCheck.h"
#include "player/ShowOverrides.h"
#include "rehearsal/Rehearsal.h"
#include "starter/Starter.h"
#include "timelinemode/TimelineMode.h"
#include "values/Values.h"

// What the player does with the show.
enum class Mode {
    Play,      // the show in a window, as its script says
    Capture,   // every frame rendered off screen into a video or PNG files
    Rehearse,  // the show in a window that pauses, seeks, loops and reads the script again on every save
    Check,     // every problem of the show, with no window
    Inspect,   // what a 3DS model holds
    Timeline,  // a picture of the show's timeline, with no window
    Values,    // every value of the show at a time and the line that sets it, with no window
    New,       // a small show to begin from, in a new folder
};

// What the command line asks for: the mode, the show folder and the options
// record of that mode. The zero values are plain `vorn`: the show in the
// working directory, as its script says.
struct CommandLine {
    Mode mode = Mode::Play;
    std::string showDirectory;  // holds data/script.txt; empty: the working directory
    ShowOverrides play;
    RehearsalOptions rehearsal;
    CaptureOptions capture;
    CheckOptions check;
    InspectOptions inspect;
    TimelineOptions timeline;
    ValuesOptions values;
    StarterOptions starter;
};

enum class CommandLineOutcome {
    Run,       // go on with the show
    Finished,  // --help or --version was printed on standard output
    Misuse,    // a one-line usage error was reported
};

CommandLineOutcome readCommandLine(int argc, char** argv, CommandLine& commandLine);

// The first line of every run that plays a show, and of --version.
std::string bannerLine();
