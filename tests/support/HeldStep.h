#pragma once
#include <string>

#include "support/PlayerProcess.h"
#include "support/TempDir.h"

// The test's end of the player's test hook (base/TestHold.h): a player
// started with environment() stops the first time it comes to the step and
// stays there until release(), so that a test can signal it at exactly
// that step.
class HeldStep {
public:
    explicit HeldStep(const std::string& step);
    ~HeldStep();  // releases the player
    HeldStep(const HeldStep&) = delete;
    HeldStep& operator=(const HeldStep&) = delete;

    // "VORN_TEST_HOLD=STEP:FIFO", for the player's environment.
    std::string environment() const { return "VORN_TEST_HOLD=" + step + ":" + fifo; }
    // Waits until the player holds at the step; false if it ended first or
    // did not come there within timeoutMs.
    bool waitUntilHeld(PlayerProcess& player, int timeoutMs);
    // Lets the player go on.
    void release();

private:
    TempDir dir;  // for the FIFO alone, away from the folders under test
    std::string step;
    std::string fifo;
    int writing = -1;
};
