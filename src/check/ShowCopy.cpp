#include "ShowCopy.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/Diagnostics.h"
#include "base/FileDescriptor.h"
#include "base/OutputFiles.h"
#include "base/PartialOutput.h"

namespace {

// Where the opened file really lies, as the system knows it by its
// descriptor; empty when it cannot say.
std::string realPathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char real[PATH_MAX];
    const ssize_t length = readlink(link, real, sizeof real);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof real)
        return "";
    return std::string(real, static_cast<size_t>(length));
}

bool writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t count = write(fd, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

// From one descriptor to the other; false with errno set.
bool copyBytes(int from, int to)
{
    char block[65536];
    for (;;) {
        const ssize_t count = read(from, block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (!writeAll(to, block, static_cast<size_t>(count)))
            return false;
    }
}

// Why the show's file `name` (relative, inside the show folder) was not
// copied into the same name under `into`; empty when it was. `wrote` says
// whether the failure was in writing the copy rather than in the file.
std::string copyOne(const std::string& name, const std::string& showFolder, const std::string& into, bool& wrote)
{
    wrote = false;
    const std::string shown = terminalSafeLine(name);
    const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    if (relative.is_absolute() || relative.empty() || *relative.begin() == "..")
        return shown + " is not a name inside the show folder";
    // Without blocking on a FIFO swapped in since the list was made.
    const FileDescriptor source(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (source.get() < 0)
        return shown + ": " + std::strerror(errno);
    struct stat status;
    if (fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return shown + " is not a regular file";
    if (realPathOf(source.get()).rfind(showFolder + "/", 0) != 0)
        return shown + " lies outside the show folder";
    wrote = true;
    const std::string target = into + "/" + relative.string();
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), failed);
    if (failed)
        return terminalSafeLine(target) + ": " + failed.message();
    FileDescriptor copy(open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (copy.get() < 0 || !copyBytes(source.get(), copy.get()) || !copy.closeNow())
        return terminalSafeLine(target) + ": " + std::strerror(errno);
    return "";
}

// Renames the finished copy into place, unless something took its name meanwhile.
bool placeCopy(const std::string& staging, const std::string& folder)
{
    // mkdtemp makes the folder for its owner alone; the copy gets the usual mode.
    if (chmod(staging.c_str(), modeAsUmaskLeaves(0777)) != 0)
        return reportSystemFailure(staging);
    if (renameWithoutReplacing(staging, folder))
        return true;
    if (errno != EEXIST)
        return reportSystemFailure(folder);
    reportFromProgram(terminalSafeLine(folder) + " exists already: --copy-to makes a new folder");
    return false;
}

}  // namespace

bool copyShowFiles(const std::vector<std::string>& names, std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (pathExists(folder)) {
        reportFromProgram(terminalSafeLine(folder) + " exists already: --copy-to makes a new folder");
        return false;
    }
    const std::string parent = folderOf(folder);
    if (!canCreateIn(parent))
        return false;
    char* showReal = realpath(".", nullptr);
    const std::string showFolder = showReal ? showReal : "";
    std::free(showReal);

    std::string staging = parent + "/." + std::filesystem::path(folder).filename().string() + ".partial-XXXXXX";
    PartialOutput registered;
    {
        const SignalsHeld held;
        if (!mkdtemp(staging.data()))
            return reportSystemFailure(parent);
        registered = PartialOutput(staging, PartialOutput::Kind::Tree);
    }
    failWritesPastFileSizeLimit();
    bool complete = true;
    for (size_t n = 0; n < names.size() && complete; ++n) {
        bool wrote = false;
        const std::string why = copyOne(names[n], showFolder, staging, wrote);
        if (why.empty())
            continue;
        // Without the script the copy is no show.
        complete = !wrote && n > 0;
        reportFromProgram((complete ? "not copied: " : "nothing copied: ") + why);
    }
    if (complete && placeCopy(staging, folder)) {
        registered.release();
        return true;
    }
    registered.removeNow();
    return false;
}
