#include <iostream>

#include "app/Application.h"
#include "app/Capture.h"
#include "app/CommandLine.h"
#include "app/Interrupts.h"
#include "app/ModelInspection.h"
#include "app/Rehearsal.h"
#include "app/ShowCheck.h"
#include "app/ShowDirectory.h"

namespace {

int play(const CommandLine& commandLine)
{
    Application application;
    if (!application.startUp(commandLine.width, commandLine.height, 0, commandLine.fullscreen))
        return 1;
    application.overrideTimes(commandLine.startTime, commandLine.endTime);
    return application.run();
}

}  // namespace

// Exit status: 0 after the show, 1 when it cannot start, 2 for a command
// line that asks for something the player does not do.
int main(int argc, char** argv)
{
    installInterruptHandlers();
    CommandLine commandLine;
    switch (readCommandLine(argc, argv, commandLine)) {
    case CommandLineOutcome::Finished: return 0;
    case CommandLineOutcome::Misuse: return 2;
    case CommandLineOutcome::Run: break;
    }
    // Checking and inspecting play nothing, so they print no banner.
    if (commandLine.mode != Mode::Check && commandLine.mode != Mode::Inspect) {
        std::cout << bannerLine() << std::endl;
        std::cout << std::endl;
    }
    if (!enterShowDirectory(commandLine.showDirectory))
        return 1;
    switch (commandLine.mode) {
    case Mode::Play: break;
    case Mode::Capture: return captureShow(commandLine);
    case Mode::Rehearse: return rehearse(commandLine);
    case Mode::Check: return checkShow(commandLine.strict);
    case Mode::Inspect: return inspectModel(commandLine.inspectedModel);
    }
    return play(commandLine);
}
