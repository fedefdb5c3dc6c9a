#pragma once
#include <cstdint>
#include <string>

// Where a rehearsal says where it is: in the window's caption, and on
// standard error. On a terminal the line there is rewritten in place; into
// a file or a pipe goes a plain line for each event (a key, a reload),
// never more than a few a second, so that a log is not flooded.
class StatusLine {
public:
    StatusLine();
    ~StatusLine();  // clears the terminal's line

    // The status now; `event`: it changed for a reason worth a line in a log.
    void show(const std::string& text, bool event, uint32_t tick);
    // Makes room for a diagnostic: the terminal's line is cleared, to be
    // written again at the next show.
    void makeRoomForDiagnostic();

private:
    void writeTerminalLine(const std::string& text);

    bool terminal;
    std::string caption;
    std::string line;         // on the terminal, or the last line logged
    std::string pendingLine;  // an event's line waiting for its turn
    uint32_t captionTick = 0;
    uint32_t lineTick = 0;
};
