#include "base/OutputFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Diagnostics.h"

std::string folderOf(const std::string& path)
{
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
    return lstat(path.c_str(), &status) == 0;
}

bool canCreateIn(const std::string& folder)
{
    if (!isFolder(folder)) {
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
