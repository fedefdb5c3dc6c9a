#include "base/PartialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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
    reason = std::strerror(errno);
    return false;
}

bool PartialFile::open()
{
    std::string name = target + ".partial-XXXXXX";
    descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return fail();
    partialPath = name;
    registered = PartialOutput(partialPath, PartialOutput::Kind::File);
    // mkstemp makes the file for its owner alone; the picture gets the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    return true;
}

bool PartialFile::write(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = ::write(descriptor, bytes, size);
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
    int renamed = replace ? std::rename(partialPath.c_str(), target.c_str())
                          : renameat2(AT_FDCWD, partialPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && !replace && errno == EINVAL) {
        // A file system that cannot refuse to replace: look first.
        struct stat status;
        if (lstat(target.c_str(), &status) == 0)
            errno = EEXIST;
        else
            renamed = std::rename(partialPath.c_str(), target.c_str());
    }
    if (renamed != 0) {
        existed = errno == EEXIST;
        return fail();
    }
    partialPath.clear();
    registered.release();
    return true;
}
