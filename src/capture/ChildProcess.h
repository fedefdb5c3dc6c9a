#pragma once
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A program run as a process of its own, fed through a pipe on its
// standard input, with its standard output and errors kept in a temporary
// file. It runs in a process group of its own, so that Ctrl-C at the
// terminal reaches only this program, which then stops it.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // stops it as stop does
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    enum class Start { Started, NoPipe, NotStarted };
    // Starts words[0], found on PATH, with the words as its arguments.
    // NoPipe: errno says why the pipe or the log could not be made;
    // NotStarted: `error` is the error number of the failed start.
    Start start(const std::vector<std::string>& words, int& error);
    // Writes all the bytes to its standard input; false once it has stopped reading.
    bool write(const uint8_t* bytes, size_t count);

    struct Ending {
        bool succeeded = false;  // exit status 0
        std::string why;         // otherwise: its last line, or how it ended
    };
    // Closes its standard input and waits for it to end.
    Ending wait();
    // Ends it at once, if it runs, and drops its log.
    void stop();

private:
    std::string lastLine() const;

    pid_t process = -1;
    int input = -1;
    std::FILE* log = nullptr;
};
