#pragma once
#include <string>

// What the command line changes in a show as it opens. The zero values
// leave the show as its script says.
struct ShowOverrides {
    int width = 0;  // 0: the script's window size
    int height = 0;
    bool fullscreen = false;  // true: fullscreen whatever the script says
    std::string startTime;    // written as the script writes times; empty: the script's
    std::string endTime;
};
