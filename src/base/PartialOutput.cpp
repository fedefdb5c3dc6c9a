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

void unlinkEntry(int folder, const char* name, void*)
{
    unlinkat(folder, name, 0);
}

// The files in a folder and then the folder; what another thread writes
// meanwhile is removed by the next round.
void removeFolder(const char* path)
{
    for (int round = 0; round < 5; ++round) {
        const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return;
        visitFolderEntries(folder, unlinkEntry, nullptr);
        close(folder);
        if (rmdir(path) == 0 || errno != ENOTEMPTY)
            return;
    }
}

void removeOutput(const char* path, PartialOutput::Kind kind)
{
    switch (kind) {
    case PartialOutput::Kind::File: unlink(path); break;
    case PartialOutput::Kind::Folder: removeFolder(path); break;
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
