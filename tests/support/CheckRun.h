#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "support/PlayerProcess.h"

// Runs the player binary with these arguments (such as --check) as on a
// machine without an X display: DISPLAY is not set in its environment.
inline PlayerRun runWithoutDisplay(const std::string& dir, const std::vector<std::string>& arguments,
                                   int timeoutMs = 60000)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    PlayerRun run = runPlayer(dir, timeoutMs, {}, arguments);
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    return run;
}
