#include "player/Interrupts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include "base/Diagnostics.h"
#include "base/PartialOutput.h"

namespace {

const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t playing = 0;
volatile sig_atomic_t requested = 0;
int wakeWatchdog = -1;  // the write end of the watchdog's pipe, once it runs

// What a forced end does, set before the first frame: plain data, read by
// the watchdog without locks or allocation.
int forcedStatus = 0;
std::string modeLine;  // as the mode's own end reports it
char forcedLine[1024];
// Whoever takes the length (exchanging it for 0) writes the line: the
// mode's orderly end or the forced one, never both.
std::atomic<size_t> forcedLineLength{0};

std::atomic<pid_t> children[4];
std::atomic<OutputSettling> settling{nullptr};

// The line the output's settling gives, or null.
const char* settleOutput()
{
    const OutputSettling settle = settling.load();
    return settle ? settle() : nullptr;
}

// Kills the programs the player started, so that they write nothing more.
void killChildren()
{
    for (std::atomic<pid_t>& child : children) {
        const pid_t process = child.load(std::memory_order_acquire);
        if (process > 0 && kill(process, SIGKILL) == 0)
            while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) {}
    }
}

void onEndingSignal(int)
{
    if (!playing) {
        killChildren();
        removePartialOutputs();
        _exit(1);
    }
    requested = 1;
    const int saved = errno;
    if (wakeWatchdog >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wakeWatchdog, &byte, 1);
    }
    errno = saved;
}

void sleepMs(long ms)
{
    timespec left = {ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

[[noreturn]] void endAtOnce()
{
    killChildren();
    const char* settledLine = settleOutput();
    removePartialOutputs();
    const size_t length = forcedLineLength.exchange(0);
    if (length > 0) {
        const char* line = settledLine ? settledLine : forcedLine;
        [[maybe_unused]] const ssize_t written =
            write(STDERR_FILENO, line, settledLine ? std::strlen(settledLine) : length);
    }
    _exit(forcedStatus);
}

// Waits for a signal, then gives the main loop its time to end the show.
void watch(int woken)
{
    char byte = 0;
    while (read(woken, &byte, 1) < 0 && errno == EINTR) {}
    sleepMs(interruptGraceMs);
    endAtOnce();
}

void startWatchdog()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    // The signals go to the other threads; this one only waits for the byte.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal : endingSignals)
        sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread(watch, ends[0]).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    wakeWatchdog = ends[1];
}

}  // namespace

// Installed before SDL starts, which then leaves SIGINT and SIGTERM to them.
void installInterruptHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : endingSignals)
        sigaction(signal, &action, nullptr);
}

void startHonouringInterruptsGracefully(int status, const std::string& line)
{
    if (playing)
        return;
    forcedStatus = status;
    modeLine = line;
    Diagnostic end;
    end.message = line;
    const std::string shown = line.empty() ? "" : formatDiagnostic(end);
    const size_t length = std::min(shown.size(), sizeof forcedLine);
    std::memcpy(forcedLine, shown.data(), length);
    forcedLineLength = length;
    startWatchdog();
    playing = 1;
}

bool interruptRequested()
{
    return requested != 0;
}

void reportInterruptedEnd()
{
    if (forcedLineLength.exchange(0) == 0)
        return;
    const char* settledLine = settleOutput();
    if (!settledLine) {
        report(modeLine);
        return;
    }
    std::string line = settledLine;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    report(line);
}

void settleOutputOnInterrupt(OutputSettling settle)
{
    settling.store(settle);
}

void killOnForcedEnd(pid_t process)
{
    for (std::atomic<pid_t>& child : children) {
        pid_t none = 0;
        if (child.compare_exchange_strong(none, process))
            return;
    }
}

void forgetOnForcedEnd(pid_t process)
{
    for (std::atomic<pid_t>& child : children) {
        pid_t expected = process;
        child.compare_exchange_strong(expected, 0);
    }
}
