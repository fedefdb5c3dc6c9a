#pragma once
#include <string>

// What the player does with the show.
enum class Mode {
    Play,      // the show in a window, as its script says
    Capture,   // every frame rendered off screen into a video or PNG files
    Rehearse,  // the show in a window that pauses, seeks, loops and reads the script again on every save
    Check,     // every problem of the show, with no window
    Inspect,   // what a 3DS model holds
};

// What the command line asks for. The zero values are plain `vorn`: the show
// in the working directory, as its script says.
struct CommandLine {
    Mode mode = Mode::Play;
    std::string showDirectory;  // holds data/script.txt; empty: the working directory
    int width = 0;              // 0: the script's window size
    int height = 0;
    bool fullscreen = false;    // true: fullscreen whatever the script says
    std::string startTime;      // written as the script writes times; empty: the script's
    std::string endTime;

    // Capture: `vorn --capture OUT` (see app/Capture.h).
    std::string captureOutput;  // OUT as written
    std::string capturePath;    // OUT made absolute: the show folder becomes the working folder
    int captureFps = 60;
    bool overwrite = false;     // an existing OUT is replaced

    // Rehearsal: the range --loop plays again and again, written as the
    // script writes times; both empty: no loop.
    std::string loopFrom;
    std::string loopTo;

    // --check and --inspect
    bool strict = false;         // --check: warnings fail too
    std::string inspectedModel;  // --inspect: the 3DS file
};

enum class CommandLineOutcome {
    Run,       // go on with the show
    Finished,  // --help or --version was printed on standard output
    Misuse,    // a one-line usage error was reported
};

CommandLineOutcome readCommandLine(int argc, char** argv, CommandLine& commandLine);

// The first line of every run that plays a show, and of --version.
std::string bannerLine();
