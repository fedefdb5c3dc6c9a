#include "player/Interrupts.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "base/Diagnostics.h"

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

constexpr int slotCount = 8;
struct Slot {
    std::atomic<int> kind{0};  // 0: free, else 1 + PartialOutput::Kind
    char path[PATH_MAX];
};
Slot slots[slotCount];
std::atomic<pid_t> children[4];
std::mutex claiming;  // between the threads that register; the watchdog never takes it

void onEndingSignal(int)
{
    if (!playing)
        _exit(1);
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

// The files in a folder and then the folder; what another thread writes
// meanwhile is removed by the next round.
void removeFolder(const char* path)
{
    for (int round = 0; round < 5; ++round) {
        const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return;
        alignas(8) char entries[8192];
        long count = 0;
        while ((count = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0)
            for (long at = 0; at < count;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                    unlinkat(folder, name, 0);
                at += entry->d_reclen;
            }
        close(folder);
        if (rmdir(path) == 0 || errno != ENOTEMPTY)
            return;
    }
}

void removeOutputs(PartialOutput::Kind kind)
{
    for (Slot& slot : slots) {
        if (slot.kind.load(std::memory_order_acquire) != 1 + static_cast<int>(kind))
            continue;
        switch (kind) {
        case PartialOutput::Kind::File: unlink(slot.path); break;
        case PartialOutput::Kind::Folder: removeFolder(slot.path); break;
        case PartialOutput::Kind::EmptyFolder: rmdir(slot.path); break;
        }
    }
}

[[noreturn]] void endAtOnce()
{
    for (std::atomic<pid_t>& child : children) {
        const pid_t process = child.load(std::memory_order_acquire);
        if (process > 0 && kill(process, SIGKILL) == 0)
            while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) {}
    }
    removeOutputs(PartialOutput::Kind::File);
    removeOutputs(PartialOutput::Kind::Folder);
    removeOutputs(PartialOutput::Kind::EmptyFolder);
    const size_t length = forcedLineLength.exchange(0);
    if (length > 0) [[maybe_unused]]
        const ssize_t written = write(STDERR_FILENO, forcedLine, length);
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
    if (forcedLineLength.exchange(0) > 0)
        report(modeLine);
}

PartialOutput::PartialOutput(const std::string& path, Kind kind)
{
    if (path.size() >= PATH_MAX)
        return;
    const std::lock_guard<std::mutex> lock(claiming);
    for (int n = 0; n < slotCount; ++n) {
        if (slots[n].kind.load(std::memory_order_relaxed) != 0)
            continue;
        std::memcpy(slots[n].path, path.c_str(), path.size() + 1);
        slots[n].kind.store(1 + static_cast<int>(kind), std::memory_order_release);
        slot = n;
        return;
    }
}

PartialOutput::PartialOutput(PartialOutput&& other) noexcept : slot(other.slot)
{
    other.slot = -1;
}

PartialOutput& PartialOutput::operator=(PartialOutput&& other) noexcept
{
    if (this != &other) {
        release();
        slot = other.slot;
        other.slot = -1;
    }
    return *this;
}

void PartialOutput::release()
{
    if (slot >= 0)
        slots[slot].kind.store(0, std::memory_order_release);
    slot = -1;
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
