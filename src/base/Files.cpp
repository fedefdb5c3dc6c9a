/*
 * Reads show files without blocking on or being misled by special files, and checks that a named
 * path stays inside the working folder. readRegularFile opens the file first and checks its type
 * on the open descriptor, so the file it reads is the one it checked. liesInWorkingFolder checks
 * the name lexically first, then checks the real path with symbolic links followed.
 */
#include "base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/FileDescriptor.h"

namespace {

const char* const notRegular = "not a regular file";

}  // namespace

bool readRegularFile(const std::string& path, std::string& contents, std::string& failure)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    // FileDescriptor's destructor closes the descriptor on every return below.
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        failure = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        failure = notRegular;
        return false;
    }
    contents.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(file.get(), chunk, sizeof chunk);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = std::strerror(errno);
            return false;
        }
        contents.append(chunk, static_cast<size_t>(got));
    }
}

bool existsButIsNotRegularFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool liesInWorkingFolder(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path name = fs::path(path).lexically_normal();
    // A name that starts with .. after normalizing, such as a/../../b, is refused before any link
    // is followed; an empty path is refused too.
    if (path.empty() || name.is_absolute() || (!name.empty() && *name.begin() == ".."))
        return false;
    std::error_code failed;
    const fs::path real = fs::weakly_canonical(fs::absolute(path, failed), failed);
    if (failed)
        return false;
    const fs::path folder = fs::canonical(fs::current_path(failed), failed);
    if (failed)
        return false;
    // The folder relative to itself gives ".", not an empty path, so the folder itself counts as
    // inside. A path outside gives a result that starts with "..".
    const fs::path inside = real.lexically_relative(folder);
    return !inside.empty() && *inside.begin() != "..";
}
