/*
 * Runs a program with a pipe as its standard input and a temporary file taking its output and
 * errors. start spawns it in its own process group, write feeds the pipe, wait closes the pipe and
 * reaps it, and stop, also called by the destructor, kills and reaps it. The process is registered
 * with killOnForcedEnd from its start until it is reaped, and lastLine reads the log back for the
 * reason of a failure.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "player/Interrupts.h"

extern char** environ;

ChildProcess::~ChildProcess()
{
    stop();
}

ChildProcess::Start ChildProcess::start(const std::vector<std::string>& words, int& error)
{
    int ends[2];
    log = std::tmpfile();
    if (!log || pipe2(ends, O_CLOEXEC) != 0)
        return Start::NoPipe;
    const int logFd = fileno(log);
    // The log and both pipe ends are close-on-exec, so only the dup2 copies on descriptors 0, 1
    // and 2 reach the program.
    fcntl(logFd, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, logFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, logFd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals are inherited across exec, and the capture ignores SIGPIPE, so the program
    // gets SIGPIPE back at its default.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    // argv needs non-const char pointers, so they point into copies of the words, which live until
    // the spawn returns.
    std::vector<std::string> copies = words;
    for (std::string& word : copies)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    error = posix_spawnp(&process, argv.front(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // The write end is kept even when the spawn failed, so that wait or stop closes it.
    close(ends[0]);
    input = ends[1];
    if (error != 0) {
        process = -1;
        return Start::NotStarted;
    }
    killOnForcedEnd(process);
    return Start::Started;
}

bool ChildProcess::write(const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t written = ::write(input, bytes + done, count - done);
        // A write broken by a signal is retried; a failure such as EPIPE from a program that has
        // ended makes it return false.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

ChildProcess::Ending ChildProcess::wait()
{
    if (input >= 0)
        close(input);
    input = -1;
    // Not reaped here (a forced end reaped it first): not a success.
    int status = -1;
    while (process > 0 && waitpid(process, &status, 0) < 0 && errno == EINTR) {}
    forgetOnForcedEnd(process);
    process = -1;
    Ending ending;
    ending.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ending.succeeded)
        return ending;
    ending.why = lastLine();
    if (ending.why.empty())
        ending.why = WIFSIGNALED(status) ? std::string("ended by ") + strsignal(WTERMSIG(status))
                                         : "exit status " + std::to_string(WEXITSTATUS(status));
    return ending;
}

void ChildProcess::stop()
{
    if (input >= 0)
        close(input);
    input = -1;
    if (process > 0) {
        // SIGKILL and then a reap, so that no zombie is left behind.
        kill(process, SIGKILL);
        while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) {}
        forgetOnForcedEnd(process);
    }
    process = -1;
    if (log)
        std::fclose(log);
    log = nullptr;
}

std::string ChildProcess::lastLine() const
{
    if (!log)
        return "";
    std::rewind(log);
    std::string text;
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, log)) > 0)
        text.append(chunk, count);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // After trailing line ends are dropped, a log of one line has no line end and npos + 1 wraps
    // to 0, keeping all of it: "a\nb\n" gives "b", and an empty log gives "".
    return text.substr(text.find_last_of("\r\n") + 1);
}
