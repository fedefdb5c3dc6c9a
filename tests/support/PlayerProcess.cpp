/*
 * Starts the player with fork and execve in a working folder, with this process's environment plus
 * the given entries, its output and error going to stdout.txt and stderr.txt there. running()
 * reaps the child with a non-blocking wait4, keeps its exit status and peak memory, then sets pid
 * to -1; waitForExit polls it, and the destructor kills a child that still runs. runPlayer wraps
 * one run and reads both files back.
 */
#include "support/PlayerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The name keeps its "=", so "HOME=/x" gives "HOME=", which an override "HOME=/tmp"
        // replaces but "HOMEDIR=/y" does not.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : overrides)
            replaced = replaced || extra.compare(0, name.size(), name) == 0;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

[[noreturn]] void execPlayer(const std::string& dir, char* const* argv, char* const* envp)
{
    // Opened before chdir because both paths are built from dir, which may be relative to the
    // test's own folder.
    const int out = open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0)
        _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

PlayerProcess::PlayerProcess(const std::string& workDir, const std::vector<std::string>& environment,
                             const std::vector<std::string>& arguments)
    : dir(workDir)
{
    // Without it pid stays -1: started() is false, and waitForExit returns true at once with
    // exitStatus -1.
    const char* binary = std::getenv("VORN_BINARY");
    if (!binary) {
        std::cerr << "VORN_BINARY is not set" << std::endl;
        return;
    }
    std::vector<std::string> entries = mergedEnvironment(environment);
    std::vector<char*> envp;
    // The pointers point into entries and words, which stay in scope until fork has copied them
    // into the child.
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{binary};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0)
        execPlayer(dir, argv.data(), envp.data());
}

void PlayerProcess::sendSignal(int signal) const
{
    if (pid > 0)
        kill(pid, signal);
}

bool PlayerProcess::signalPending() const
{
    // A hex mask that is not all zeros, after the field's leading blanks, means a signal is
    // pending; once the child has been reaped, pid is -1, no such file opens, and the answer is
    // false.
    std::ifstream state("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(state, line);)
        if ((line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) &&
            line.find_first_not_of("0", line.find_first_not_of(" \t", 7)) != std::string::npos)
            return true;
    return false;
}

PlayerProcess::~PlayerProcess()
{
    if (running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool PlayerProcess::running()
{
    if (pid <= 0)
        return false;
    int raw = 0;
    rusage usage{};
    // With WNOHANG, 0 means the child still runs; ru_maxrss is in kilobytes on Linux.
    const pid_t done = wait4(pid, &raw, WNOHANG, &usage);
    if (done == 0)
        return true;
    // A child ended by a signal, or a failed wait4, gives -1.
    status = (done == pid && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    peakKb = usage.ru_maxrss;
    pid = -1;
    return false;
}

bool PlayerProcess::waitForExit(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string PlayerProcess::standardOutput() const
{
    return readFile(dir + "/stdout.txt");
}

std::string PlayerProcess::standardError() const
{
    return readFile(dir + "/stderr.txt");
}

PlayerRun runPlayer(const std::string& workDir, int timeoutMs, const std::vector<std::string>& environment,
                    const std::vector<std::string>& arguments)
{
    const auto start = std::chrono::steady_clock::now();
    PlayerProcess player(workDir, environment, arguments);
    PlayerRun run;
    // On timeout exitStatus stays -1 and peak memory 0; the output read below is what the child
    // wrote so far, and the destructor kills it when the function returns.
    if (player.waitForExit(timeoutMs)) {
        run.exitStatus = player.exitStatus();
        run.peakMemoryKb = player.peakMemoryKb();
    }
    run.elapsedMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    run.out = player.standardOutput();
    run.err = player.standardError();
    return run;
}
