#pragma once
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

private:
    int slot = -1;
};

// Removes every partial output registered now: files, then folders with the
// files in them, then trees, then folders made for them if nothing else is in
// them.
// Async-signal-safe (no allocation, no locks): for a signal handler, or a
// thread that ends the process while others write.
void removePartialOutputs();
