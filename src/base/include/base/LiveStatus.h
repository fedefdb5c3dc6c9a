#pragma once
#include <cstdint>
#include <string>

// How a live status is shown. The zero values rewrite the terminal's line
// and log every update as it comes.
struct LiveStatusOptions {
    bool terminal = false;            // standard error is a terminal
    uint32_t terminalIntervalMs = 0;  // on a terminal: rewritten at most this often, or at an event
    uint32_t logIntervalMs = 0;       // into a file or a pipe: a line at most this often
    bool logEventsOnly = false;       // into a file or a pipe: only the updates that are events
    std::string logPrefix;            // before each logged line
    bool keepOnTerminal = false;      // at the end the terminal's line stays, ended; else it is cleared
    // After the text on a terminal, to wipe a longer text shown before;
    // null: clear to the end of the line.
    const char* wipe = nullptr;
};

// A status that changes while a long run goes on (where a rehearsal is,
// how far a capture has come), on standard error. On a terminal one line
// is rewritten in place; into a file or a pipe goes a plain line now and
// then, reported as a status diagnostic, so that a log is not flooded.
class LiveStatus {
public:
    explicit LiveStatus(LiveStatusOptions options);
    ~LiveStatus();  // finishes
    LiveStatus(const LiveStatus&) = delete;
    LiveStatus& operator=(const LiveStatus&) = delete;

    // The status at nowMs (any clock that starts near 0); `event`: it changed
    // for a reason worth showing at once, or a line in a log.
    void show(const std::string& text, bool event, uint64_t nowMs);
    // Makes room for a diagnostic: the terminal's line is cleared, to be
    // written again at the next show.
    void clearLine();
    // Ends the terminal's line, so that what follows starts on a line of its own.
    void finish();

private:
    void showOnTerminal(const std::string& text, bool event, uint64_t nowMs);
    void log(const std::string& text, bool event, uint64_t nowMs);

    LiveStatusOptions options;
    std::string line;     // on the terminal, or the last line logged
    std::string pending;  // a line waiting for its turn in the log
    uint64_t lineMs = 0;
};
