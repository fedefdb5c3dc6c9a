#include <iostream>

#include "app/CommandLine.h"
#include "capture/Capture.h"
#include "check/ModelInspection.h"
#include "check/ShowCheck.h"
#include "player/Application.h"
#include "player/Interrupts.h"
#include "player/ShowDirectory.h"
#include "rehearsal/Rehearsal.h"
#include "starter/Starter.h"
#include "timelinemode/TimelineMode.h"
#include "values/Values.h"

namespace {

int play(const ShowOverrides& overrides)
{
    Application application(overrides);
    if (!application.startUp())
        return 1;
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
    // The modes that play nothing print no banner.
    const bool plays = commandLine.mode != Mode::Check && commandLine.mode != Mode::Inspect &&
                       commandLine.mode != Mode::Timeline && commandLine.mode != Mode::Values &&
                       commandLine.mode != Mode::New;
    if (plays) {
        std::cout << bannerLine() << std::endl;
        std::cout << std::endl;
    }
    // A new show's folder is named from the working folder.
    if (commandLine.mode != Mode::New && !enterShowDirectory(commandLine.showDirectory))
        return 1;
    switch (commandLine.mode) {
    case Mode::Play: break;
    case Mode::Capture: return captureShow(commandLine.capture);
    case Mode::Rehearse: return rehearse(commandLine.rehearsal);
    case Mode::Check: return checkShow(commandLine.check);
    case Mode::Inspect: return inspectModel(commandLine.inspect);
    case Mode::Timeline: return drawTimeline(commandLine.timeline);
    case Mode::Values: return printValues(commandLine.values);
    case Mode::New: return makeNewShow(commandLine.starter);
    }
    return play(commandLine.play);
}
