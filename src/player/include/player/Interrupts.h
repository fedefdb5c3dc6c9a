#pragma once
#include <sys/types.h>

#include <string>

#include "base/PartialOutput.h"

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end every mode promptly at any point.
// Until the show starts playing they end the process at once with exit
// status 1: nothing of a half-loaded show is worth keeping. Once it plays
// they are only noted, and the main loop ends the show as the mode does on
// an interrupt. Should the process still run `interruptGraceMs` after the
// signal (a frame that takes long), it is ended from a thread of its own:
// the program it started is killed, the partial outputs are removed, the
// mode's line is written and the process exits with the mode's status.
void installInterruptHandlers();
// `status` and `line` (may be empty): how the mode ends on an interrupt.
void startHonouringInterruptsGracefully(int status, const std::string& line = "");
bool interruptRequested();
// The mode's line, as its orderly end on an interrupt reports it; nothing
// when a forced end has written it already.
void reportInterruptedEnd();

// For an output replaced in steps that its partial outputs alone cannot
// tell apart (a folder swapped with the new one): whichever end comes after
// an interrupt, the forced one and the mode's orderly one, first calls
// `settle`. It stops the output's next step, waits for one under way, and
// returns the line (line end included) that says where the output stands,
// to be written in place of the mode's; null keeps the mode's. A forced end
// calls it before removing the partial outputs, on its own thread, so it
// must be async-signal-safe; called again, it gives the same line. nullptr
// sets none.
using OutputSettling = const char* (*)();
void settleOutputOnInterrupt(OutputSettling settle);

constexpr int interruptGraceMs = 1000;

// A program the player started, killed (and waited for) by a forced end
// before the partial outputs are removed, so that it writes nothing more.
void killOnForcedEnd(pid_t process);
void forgetOnForcedEnd(pid_t process);
