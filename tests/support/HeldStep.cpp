/*
 * Holds the player at a step through a FIFO in a private folder: the player learns its path from
 * the environment, and the write end, once opened here, is kept open until release().
 */
#include "support/HeldStep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

HeldStep::HeldStep(const std::string& heldStep) : step(heldStep), fifo(dir.path() + "/hold")
{
    mkfifo(fifo.c_str(), 0600);
}

HeldStep::~HeldStep()
{
    release();
}

bool HeldStep::waitUntilHeld(PlayerProcess& player, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Opening for writing without blocking fails until the player has opened it for reading.
    while (writing < 0 && player.running() && std::chrono::steady_clock::now() < deadline) {
        // Once opened, the descriptor is kept, so a later call returns true at once.
        writing = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writing < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return writing >= 0;
}

void HeldStep::release()
{
    if (writing >= 0)
        close(writing);
    // Reset so that the destructor's release after an explicit one closes nothing twice.
    writing = -1;
}
