/*
 * Writes a file under a temporary name beside its target and gives it the target's name only on
 * commit, so the target never appears half written. open creates the temporary file and registers
 * it with PartialOutput so it can be removed if the program is stopped. write fills the file, and
 * commit closes and renames it and drops the registration. discard, which the destructor also
 * runs, removes whatever was not committed.
 */
#include "base/PartialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/OutputFiles.h"

PartialFile::PartialFile(std::string finalPath) : target(std::move(finalPath)) {}

PartialFile::~PartialFile()
{
    discard();
}

void PartialFile::discard()
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
    if (!partialPath.empty())
        unlink(partialPath.c_str());
    partialPath.clear();
    registered.release();
}

bool PartialFile::fail()
{
    // reason keeps the system's text for the errno of the call that failed, for failure() to
    // report.
    reason = std::strerror(errno);
    return false;
}

bool PartialFile::open()
{
    failWritesPastFileSizeLimit();
    std::string name = target + ".partial-XXXXXX";
    {
        // With every signal blocked on this thread, no handler can run between creating the file
        // and registering it.
        const SignalsHeld held;
        descriptor = mkstemp(name.data());
        if (descriptor < 0)
            return fail();
        registered = PartialOutput(name, PartialOutput::Kind::File);
    }
    partialPath = name;
    // mkstemp makes the file for its owner alone; the picture gets the usual mode.
    fchmod(descriptor, modeAsUmaskLeaves(0666));
    return true;
}

bool PartialFile::write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = ::write(descriptor, bytes, size);
        // A write may take fewer bytes than asked, so the loop continues from where it stopped. A
        // zero count is treated as a failure, so the loop cannot spin.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return fail();
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

bool PartialFile::commit(bool replace)
{
    const int closing = close(descriptor);
    descriptor = -1;
    if (closing != 0)
        return fail();
    const bool renamed =
        replace ? std::rename(partialPath.c_str(), target.c_str()) == 0 : renameWithoutReplacing(partialPath, target);
    if (!renamed) {
        // existed separates a refused rename (the target is already there) from other failures,
        // and reportUncommitted uses it to choose its message.
        existed = errno == EEXIST;
        return fail();
    }
    partialPath.clear();
    registered.release();
    return true;
}
