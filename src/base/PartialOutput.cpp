#include "base/PartialOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// The paths are kept in plain arrays, so that removing them needs neither
// allocation nor locks.
constexpr int slotCount = 8;
struct Slot {
    std::atomic<int> kind{0};  // 0: free, else 1 + PartialOutput::Kind
    char path[PATH_MAX];
};
Slot slots[slotCount];
std::mutex claiming;  // between the threads that register; removal never takes it

void removeFolder(int at, const char* path, int depth);

// Removes an entry of a folder; `depth` (an int) says how many levels of
// folders below it are removed too.
void removeEntry(int folder, const char* name, void* depth)
{
    const int below = *static_cast<int*>(depth);
    if (unlinkat(folder, name, 0) != 0 && errno == EISDIR && below > 0)
        removeFolder(folder, name, below - 1);
}

// What is in a folder and then the folder, `at` being the folder it lies
// in: files, and folders in it to `depth` levels down (the deeper ones are
// left, and so is the folder then). What another thread writes meanwhile
// is removed by the next round.
void removeFolder(int at, const char* path, int depth)
{
    for (int round = 0; round < 5; ++round) {
        const int folder = openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            return;
        visitFolderEntries(folder, removeEntry, &depth);
        close(folder);
        if (unlinkat(at, path, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
            return;
    }
}

// A tree is removed this deep; the program makes none deeper.
constexpr int deepestTree = 16;

void removeOutput(const char* path, PartialOutput::Kind kind)
{
    switch (kind) {
    case PartialOutput::Kind::File: unlink(path); break;
    case PartialOutput::Kind::Folder: removeFolder(AT_FDCWD, path, 0); break;
    case PartialOutput::Kind::Tree: removeFolder(AT_FDCWD, path, deepestTree); break;
    case PartialOutput::Kind::EmptyFolder: rmdir(path); break;
    }
}

void removeOutputs(PartialOutput::Kind kind)
{
    for (Slot& slot : slots)
        if (slot.kind.load(std::memory_order_acquire) == 1 + static_cast<int>(kind))
            removeOutput(slot.path, kind);
}

}  // namespace

PartialOutput::PartialOutput(const std::string& path, Kind kind)
{
    if (path.size() >= PATH_MAX)
        return;
    const std::lock_guard<std::mutex> lock(claiming);
    for (int n = 0; n < slotCount; ++n) {
        if (slots[n].kind.load(std::memory_order_relaxed) != 0)
            continue;
        std::memcpy(slots[n].path, path.c_str(), path.size() + 1);
        slots[n].kind.store(1 + static_cast<int>(kind), std::memory_order_release);
        slot = n;
        return;
    }
}

PartialOutput::PartialOutput(PartialOutput&& other) noexcept : slot(other.slot)
{
    other.slot = -1;
}

PartialOutput& PartialOutput::operator=(PartialOutput&& other) noexcept
{
    if (this != &other) {
        release();
        slot = other.slot;
        other.slot = -1;
    }
    return *this;
}

void PartialOutput::release()
{
    if (slot >= 0)
        slots[slot].kind.store(0, std::memory_order_release);
    slot = -1;
}

void PartialOutput::removeNow()
{
    if (slot >= 0)
        removeOutput(slots[slot].path, static_cast<Kind>(slots[slot].kind.load(std::memory_order_acquire) - 1));
    release();
}

void removePartialOutputs()
{
    removeOutputs(PartialOutput::Kind::File);
    removeOutputs(PartialOutput::Kind::Folder);
    removeOutputs(PartialOutput::Kind::Tree);
    removeOutputs(PartialOutput::Kind::EmptyFolder);
}

void visitFolderEntries(int folder, FolderEntryVisit visit, void* context)
{
    alignas(8) char entries[8192];
    long count = 0;
    while ((count = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0)
        for (long at = 0; at < count;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                visit(folder, name, context);
            at += entry->d_reclen;
        }
}

SignalsHeld::SignalsHeld()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
}

SignalsHeld::~SignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
