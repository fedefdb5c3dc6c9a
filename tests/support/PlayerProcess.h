#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The player binary (VORN_BINARY) running as a child process in a working
// directory, with its standard output and error going to files there.
class PlayerProcess {
public:
    // environment: "NAME=value" entries added to (or replacing) this
    // process's; arguments: the player's command line after its name.
    PlayerProcess(const std::string& workDir, const std::vector<std::string>& environment = {},
                  const std::vector<std::string>& arguments = {});
    ~PlayerProcess();  // kills the child if it still runs
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    bool started() const { return pid > 0; }
    // Waits at most timeoutMs for the child to end; false if it still runs.
    bool waitForExit(int timeoutMs);
    bool running();
    // Meaningful once waitForExit returned true: the exit status, or -1 when
    // the child did not exit normally.
    int exitStatus() const { return status; }
    // Likewise: the child's peak resident memory, in kilobytes.
    long peakMemoryKb() const { return peakKb; }
    void sendSignal(int signal) const;
    // Whether a signal sent to it has yet to reach it.
    bool signalPending() const;
    std::string standardOutput() const;
    std::string standardError() const;

private:
    std::string dir;
    pid_t pid = -1;
    int status = -1;
    long peakKb = 0;
};

// Runs the player to its end, killing it after timeoutMs. The result
// carries the exit status (-1 when it had to be killed) and what it wrote.
struct PlayerRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
    int elapsedMs = 0;
    long peakMemoryKb = 0;
};
PlayerRun runPlayer(const std::string& workDir, int timeoutMs, const std::vector<std::string>& environment = {},
                    const std::vector<std::string>& arguments = {});
