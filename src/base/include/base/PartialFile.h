#pragma once
#include <cstddef>
#include <string>

#include "base/PartialOutput.h"

// A file written beside its final path (as PATH.partial-XXXXXX) and renamed
// into place only when complete; removed if it is never committed, so that
// no half-written file is left under either name, not even when a signal
// ends the process (the partial name is registered as a PartialOutput).
class PartialFile {
public:
    explicit PartialFile(std::string finalPath);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    bool open();
    // Where the file is written until it is committed; empty before open.
    const std::string& path() const { return partialPath; }
    bool write(const void* data, size_t size);
    // Renames the file into place; without `replace`, an existing file at
    // the final path is kept and the commit fails (targetExisted() then).
    bool commit(bool replace);
    // Closes and removes the file, if it is still there.
    void discard();

    // The system's reason for the last failure; empty while all went well.
    const std::string& failure() const { return reason; }
    bool targetExisted() const { return existed; }

private:
    bool fail();  // records errno's reason, then false

    std::string target;
    std::string partialPath;
    PartialOutput registered;  // while partialPath is there
    int descriptor = -1;
    std::string reason;
    bool existed = false;
};
