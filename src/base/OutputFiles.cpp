/*
 * Helpers for output files: they check a destination before anything is written, report system
 * failures from errno as program messages, and rename without overwriting. A failing check reports
 * why and returns false, so a caller can return its result directly.
 */
#include "base/OutputFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Diagnostics.h"

std::string folderOf(const std::string& path)
{
    // The search starts before the last character, so a trailing slash is ignored: "a/b/" gives
    // "a", "b" gives "." and "/x" gives "/".
    const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool pathExists(const std::string& path)
{
    struct stat status;
    // lstat is used so that a dangling symbolic link still counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

bool canCreateIn(const std::string& folder)
{
    if (!isFolder(folder)) {
        // errno is set here so that reportSystemFailure prints a reason that fits the case.
        errno = pathExists(folder) ? ENOTDIR : ENOENT;
        return reportSystemFailure(folder);
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return reportSystemFailure(folder);
    return true;
}

bool reportSystemFailure(const std::string& path)
{
    reportFromProgram(path + ": " + std::strerror(errno));
    return false;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE the call fails with EEXIST when the target exists, and leaves the
    // target alone.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL is the case handled below, where the flag cannot be honoured; any other error is
    // returned to the caller with errno intact.
    if (errno != EINVAL)
        return false;
    // A file system that cannot refuse to replace: look first.
    if (pathExists(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void failWritesPastFileSizeLimit()
{
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of the process
    // being killed.
    signal(SIGXFSZ, SIG_IGN);
}

mode_t modeAsUmaskLeaves(mode_t mode)
{
    // umask can only be read by setting it, so the old mask is put straight back. With a mask of
    // 022, 0666 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask;
}

unsigned long long fileBytes(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<unsigned long long>(status.st_size) : 0;
}

bool canWriteFile(const std::string& path, bool overwrite)
{
    if (isFolder(path)) {
        errno = EISDIR;
        return reportSystemFailure(path);
    }
    if (pathExists(path) && !overwrite) {
        reportFromProgram(path + " exists already: give --overwrite to replace it");
        return false;
    }
    return canCreateIn(folderOf(path));
}

bool reportUncommitted(const std::string& path, const PartialFile& file)
{
    reportFromProgram(
        path + (file.targetExisted() ? " exists already: give --overwrite to replace it" : ": " + file.failure()));
    return false;
}
