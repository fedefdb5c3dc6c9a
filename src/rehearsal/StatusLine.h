#pragma once
#include <cstdint>
#include <string>

#include "base/LiveStatus.h"

// Where a rehearsal says where it is: in the window's caption, and as a
// live status on standard error: on a terminal the line there is rewritten
// in place; into a file or a pipe goes a plain line for each event (a key,
// a reload), never more than a few a second, so that a log is not flooded.
class StatusLine {
public:
    StatusLine();

    // The status now; `event`: it changed for a reason worth a line in a log.
    void show(const std::string& text, bool event, uint32_t tick);
    // Makes room for a diagnostic: the terminal's line is cleared, to be
    // written again at the next show.
    void makeRoomForDiagnostic() { live.clearLine(); }

private:
    std::string caption;
    uint32_t captionTick = 0;
    LiveStatus live;
};
