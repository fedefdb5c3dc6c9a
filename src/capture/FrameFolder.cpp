#include "FrameFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "base/Diagnostics.h"
#include "base/FileDescriptor.h"
#include "base/OutputFiles.h"
#include "base/TestHold.h"
#include "player/Interrupts.h"

namespace {

// The steps of putting the frames in place. A forced end adds `ended` to
// the step it finds; the mover only ever goes on by exchanging one step for
// the next, so it stops there.
enum Step : int { Writing, Swapping, Swapped, Complete };
constexpr int ended = 8;
// How long a forced end waits for a rename under way.
constexpr int swapWaitMs = 2000;

constexpr size_t lineSize = 1024;

// What a forced end needs, in memory of its own: it may neither allocate
// nor lock.
struct SwapState {
    std::atomic<int> step{Writing};
    char folder[PATH_MAX];
    char old[PATH_MAX];  // where the old folder went in the swap; empty: none
    char prefix[NAME_MAX + 1];
    char suffix[NAME_MAX + 1];
    char beforeLine[lineSize];  // empty: the mode's
    char undecidedLine[lineSize];
    char completeLine[lineSize];
    char leftLine[lineSize];
};
SwapState state;

template <size_t size>
void keep(char (&into)[size], const std::string& text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(into, text.data(), length);
    into[length] = '\0';
}

// The line as an end writes it: "vorn: ", the message made safe, a line end.
std::string endLine(const std::string& message)
{
    Diagnostic line;
    line.message = fromProgram(message);
    return formatDiagnostic(line);
}

bool advance(Step from, Step to)
{
    int expected = from;
    return state.step.compare_exchange_strong(expected, to);
}

FileDescriptor openFolder(const char* path)
{
    return FileDescriptor(open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool sameFile(int folder, int otherFolder, const char* name)
{
    struct stat one;
    struct stat other;
    return fstatat(folder, name, &one, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(otherFolder, name, &other, AT_SYMLINK_NOFOLLOW) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

struct OldAndNew {
    int old;
    int replacement;
    bool holdAfterFirst;  // the test hook: never on a forced end
};

// What the old folder holds that is of no use once the new one is in place:
// its frames, and the files that were linked into the new one.
bool isSpent(const OldAndNew& folders, const char* name)
{
    return isNumberedName(name, state.prefix, state.suffix) || sameFile(folders.old, folders.replacement, name);
}

void removeIfSpent(int, const char* name, void* context)
{
    auto* folders = static_cast<OldAndNew*>(context);
    if (!isSpent(*folders, name) || unlinkat(folders->old, name, 0) != 0 || !folders->holdAfterFirst)
        return;
    folders->holdAfterFirst = false;
    holdForTest("capture-remove");
}

// Empties the old folder of what is spent, then removes it; true once it
// is gone. What another thread moves or writes meanwhile is seen by the next
// round. Async-signal-safe when not holding for a test.
bool removeOldFolder(bool holdForTests)
{
    if (state.old[0] == '\0')
        return true;
    for (int round = 0; round < 5; ++round) {
        {
            const FileDescriptor old = openFolder(state.old);
            const FileDescriptor replacement = openFolder(state.folder);
            OldAndNew folders{old.get(), replacement.get(), holdForTests};
            if (old.get() >= 0 && replacement.get() >= 0)
                visitFolderEntries(old.get(), removeIfSpent, &folders);
        }
        if (rmdir(state.old) == 0 || errno == ENOENT)
            return true;
        if (errno != ENOTEMPTY && errno != EEXIST)
            return false;
    }
    return false;
}

// See settleOutputOnInterrupt.
const char* settle()
{
    int step = state.step.load();
    for (int waitedMs = 0; step < ended;) {
        if (step == Swapping && waitedMs < swapWaitMs) {
            timespec oneMs = {0, 1000000};
            nanosleep(&oneMs, nullptr);
            ++waitedMs;
            step = state.step.load();
        } else if (state.step.compare_exchange_strong(step, step + ended)) {
            step += ended;
        }
    }
    switch (step - ended) {
    case Writing: return state.beforeLine[0] != '\0' ? state.beforeLine : nullptr;
    case Swapping: return state.undecidedLine;
    default: return removeOldFolder(false) ? state.completeLine : state.leftLine;
    }
}

// The names of the folder's entries, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(listing);
    return names;
}

// The path with symbolic links resolved as far as it exists, without a
// slash at its end.
std::string resolved(const std::string& path)
{
    std::error_code error;
    std::string real = std::filesystem::weakly_canonical(path, error).string();
    if (error)
        real = path;
    while (real.size() > 1 && real.back() == '/')
        real.pop_back();
    return real;
}

// Whether `inner` is `outer` or lies in it, both resolved.
bool liesIn(const std::string& inner, const std::string& outer)
{
    return inner.compare(0, outer.size(), outer) == 0 &&
           (inner.size() == outer.size() || outer.back() == '/' || inner[outer.size()] == '/');
}

bool isMountPoint(const std::string& folder)
{
    struct statx status;
    if (statx(AT_FDCWD, folder.c_str(), 0, STATX_BASIC_STATS, &status) != 0)
        return false;
    if ((status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat parent;
    return stat(folderOf(folder).c_str(), &parent) == 0 &&
           makedev(status.stx_dev_major, status.stx_dev_minor) != parent.st_dev;
}

// Why the folder cannot give way to another, or nothing.
std::string whyNotReplaceable(const std::string& folder, const std::string& startFolder)
{
    if (isMountPoint(folder))
        return "it is a mount point";
    if (liesIn(resolved("."), folder))
        return "the show is in it";
    if (!startFolder.empty() && liesIn(resolved(startFolder), folder))
        return "vorn was started in it";
    return "";
}

// A new entry beside the folder, in its parent.
std::string besideFolder(const std::string& folder, const std::string& name)
{
    const std::string parent = folderOf(folder);
    return (parent == "/" ? "" : parent) + "/" + name;
}

const char* const hiddenPattern = ".partial-capture-XXXXXX";

}  // namespace

FrameFolder::FrameFolder(const CaptureTarget& frameTarget, const std::string& shownName)
    : target(frameTarget), shown(shownName), folder(resolved(frameTarget.path))
{
}

FrameFolder::~FrameFolder()
{
    abandon();
    settleOutputOnInterrupt(nullptr);
}

bool FrameFolder::check(bool overwrite, const std::string& startFolder)
{
    if (!isFolder(target.path)) {
        if (pathExists(target.path)) {
            errno = ENOTDIR;
            return reportSystemFailure(target.path);
        }
        return canCreateIn(folderOf(target.path));
    }
    const std::string why = whyNotReplaceable(folder, startFolder);
    if (!why.empty()) {
        reportFromProgram(target.path + " cannot take the frames: a capture replaces their folder whole, and " + why +
                          "; give a folder of their own, such as frames/%05d.png");
        return false;
    }
    if (!canCreateIn(target.path) || !canCreateIn(folderOf(folder)))
        return false;
    std::vector<std::string> frames;
    for (const std::string& name : entriesOf(target.path))
        if (target.isFrameName(name))
            frames.push_back(name);
    if (!frames.empty() && !overwrite) {
        reportFromProgram(target.path + " holds frames already (such as " + frames.front() +
                          "): give --overwrite to replace them");
        return false;
    }
    return true;
}

bool FrameFolder::open()
{
    failWritesPastFileSizeLimit();
    struct stat existing;
    replacing = stat(folder.c_str(), &existing) == 0;
    std::string name = besideFolder(folder, hiddenPattern);
    {
        const SignalsHeld held;
        if (!mkdtemp(name.data()))
            return reportSystemFailure(folderOf(folder));
        registered = PartialOutput(name, PartialOutput::Kind::Folder);
    }
    hidden = name;
    // mkdtemp makes the folder for its owner alone; it gets the mode of the
    // folder it replaces, or the usual one.
    chmod(hidden.c_str(), replacing ? existing.st_mode & 07777 : modeAsUmaskLeaves(0777));

    state.step = Writing;
    keep(state.folder, folder);
    state.old[0] = '\0';
    keep(state.prefix, target.prefix);
    keep(state.suffix, target.suffix);
    keep(state.beforeLine,
         replacing ? endLine("capture interrupted: " + shown + " was not written: it holds what it held before") : "");
    keep(state.undecidedLine, endLine("capture interrupted while " + shown +
                                      " was being replaced: it holds either what it held before or all the new "
                                      "frames, and a hidden folder beside it (" +
                                      std::string(hiddenPattern, std::strlen(hiddenPattern) - 6) + "...) the other"));
    settleOutputOnInterrupt(settle);
    return true;
}

bool FrameFolder::complete(uint64_t frames)
{
    const std::string holdsNewFrames = shown + " holds all " + std::to_string(frames) + " new frames";
    keep(state.completeLine, endLine("capture interrupted: " + holdsNewFrames));
    if (replacing)
        linkKeptEntries();
    holdForTest("capture-swap");
    if (interruptRequested() || !advance(Writing, Swapping))
        return false;
    registered.release();
    if (!swap()) {
        const int error = errno;
        registered = PartialOutput(hidden, PartialOutput::Kind::Folder);
        advance(Swapping, Writing);
        errno = error;
        return reportSystemFailure(target.path);
    }
    hidden.clear();
    keep(state.leftLine, endLine("capture interrupted: " + holdsNewFrames + "; " + state.old + " holds what " + shown +
                                 " held before and was not moved back into it"));
    advance(Swapping, Swapped);
    if (replacing) {
        holdForTest("capture-move");
        moveBackKeptEntries();
        if (!removeOldFolder(true))
            reportFromProgram(std::string(state.old) + " holds what " + target.path +
                                  " held before and could not be moved back into it",
                              Level::Warning);
    }
    advance(Swapped, Complete);
    return true;
}

// Every entry that is not a frame, linked into the new folder before the
// swap: whichever way an interrupt falls, the folder's name keeps them. What
// cannot be linked (a subfolder) is moved across after the swap.
void FrameFolder::linkKeptEntries()
{
    const FileDescriptor old = openFolder(folder.c_str());
    const FileDescriptor replacement = openFolder(hidden.c_str());
    for (const std::string& name : entriesOf(folder))
        if (!target.isFrameName(name))
            linkat(old.get(), name.c_str(), replacement.get(), name.c_str(), 0);
}

bool FrameFolder::swap()
{
    if (!replacing)
        return renameWithoutReplacing(hidden, folder);
    if (renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        keep(state.old, hidden);
        return true;
    }
    if (errno != EINVAL)
        return false;
    // A file system that cannot exchange two names: the old folder first
    // takes the place of an empty one beside it.
    std::string aside = besideFolder(folder, hiddenPattern);
    if (!mkdtemp(aside.data()))
        return false;
    if (std::rename(folder.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        rmdir(aside.c_str());
        errno = error;
        return false;
    }
    if (std::rename(hidden.c_str(), folder.c_str()) != 0) {
        const int error = errno;
        std::rename(aside.c_str(), folder.c_str());
        errno = error;
        return false;
    }
    keep(state.old, aside);
    return true;
}

void FrameFolder::moveBackKeptEntries()
{
    const FileDescriptor old = openFolder(state.old);
    const FileDescriptor replacement = openFolder(folder.c_str());
    const OldAndNew folders{old.get(), replacement.get(), false};
    for (const std::string& name : entriesOf(state.old))
        if (!isSpent(folders, name.c_str()))
            renameWithoutReplacing(std::string(state.old) + "/" + name, folder + "/" + name);
}

void FrameFolder::abandon()
{
    registered.removeNow();
    hidden.clear();
}
