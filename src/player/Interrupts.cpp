#include "player/Interrupts.h"

#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t playing = 0;
volatile sig_atomic_t requested = 0;

void onInterrupt(int)
{
    if (!playing)
        _exit(1);
    requested = 1;
}

}  // namespace

// Installed before SDL starts, which then leaves them in place of its own.
void installInterruptHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void startHonouringInterruptsGracefully()
{
    playing = 1;
}

bool interruptRequested()
{
    return requested != 0;
}
