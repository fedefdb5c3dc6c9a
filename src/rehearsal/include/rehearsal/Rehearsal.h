#pragma once

#include <string>

#include "player/ShowOverrides.h"

// What a rehearsal plays. The zero values rehearse the whole show.
struct RehearsalOptions {
    ShowOverrides show;
    // The range played again and again, written as the script writes
    // times; both empty: no loop.
    std::string loopFrom;
    std::string loopTo;
};

// The player for rehearsing a show (vorn --rehearse): the show in a window
// that pauses, steps by beats and bars, loops a range, holds at the end, and
// reads the show again whenever its script or a file the script names
// changes, or R is pressed. A show that cannot be read keeps the one before
// playing (or, at start, a black window) until a good save. Returns the exit
// status: 0 after Escape, the close button or an interrupt; 1 when SDL or the
// window cannot start.
int rehearse(const RehearsalOptions& options);
