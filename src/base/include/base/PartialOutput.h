#pragma once
#include <signal.h>

#include <string>

// Something a forced end removes, from when it is made until it is either
// complete under its own name or removed by its owner (release, or the
// destructor). The path is copied: removing it later needs no allocation.
class PartialOutput {
public:
    enum class Kind {
        File,         // a file
        Folder,       // a folder and the files in it
        EmptyFolder,  // a folder, removed only if nothing else is in it
        Tree,         // a folder made whole by its owner, with the folders in it
    };
    PartialOutput() = default;
    PartialOutput(const std::string& path, Kind kind);
    ~PartialOutput() { release(); }
    PartialOutput(PartialOutput&& other) noexcept;
    PartialOutput& operator=(PartialOutput&& other) noexcept;
    PartialOutput(const PartialOutput&) = delete;
    PartialOutput& operator=(const PartialOutput&) = delete;

    void release();
    // Removes the output now, as a forced end would, and releases it.
    void removeNow();

private:
    int slot = -1;
};

// Removes every partial output registered now: files, then folders with the
// files in them, then trees, then folders made for them if nothing else is in
// them.
// Async-signal-safe (no allocation, no locks): for a signal handler, or a
// thread that ends the process while others write.
void removePartialOutputs();

// Calls `visit` with the name of each entry of an open folder, "." and ".."
// left out. Async-signal-safe, as removePartialOutputs.
using FolderEntryVisit = void (*)(int folder, const char* name, void* context);
void visitFolderEntries(int folder, FolderEntryVisit visit, void* context);

// Holds off every signal on this thread for its life: an output made
// meanwhile is registered before a signal can end the process without
// removing it.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before;
};
