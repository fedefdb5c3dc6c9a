/*
 * Works out the memory a capture's frames need and weighs it against what the process can get.
 * frameMemoryBytes counts every frame-sized plane: the framebuffer's two, FrameReadback's buffers
 * and FrameWriter's buffers. frameMemoryAvailable compares that sum with the smaller of the
 * system's MemAvailable and what the address-space limit leaves. When the sum is too large, it
 * reports one line, with byteSize giving both figures.
 */
#include "FrameMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "FrameReadback.h"
#include "FrameWriter.h"
#include "base/Diagnostics.h"

namespace {

constexpr int framebufferPlanes = 2;  // colour, depth
constexpr uint64_t bytesPerPixel = 4;

// MemAvailable of /proc/meminfo; unlimited when it cannot be read.
uint64_t systemAvailableBytes()
{
    std::ifstream info("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    // Reads the file as key, number and unit triples and returns at the first MemAvailable,
    // converting kB to bytes; when the key never turns up or the file cannot be opened, the result
    // is unlimited.
    while (info >> key >> kilobytes >> unit)
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    return std::numeric_limits<uint64_t>::max();
}

// What the address-space limit leaves to this process; unlimited without one.
uint64_t addressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<uint64_t>::max();
    uint64_t pages = 0;
    // The first field of statm is the process's total size in pages; if it cannot be read, pages
    // stays 0 and the whole limit counts as left.
    std::ifstream("/proc/self/statm") >> pages;
    const uint64_t used = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

uint64_t frameMemoryBytes(int width, int height)
{
    // With 2 + 2 + 3 = 7 planes, a 1920x1080 capture needs 7 x 1920 x 1080 x 4 = 58,060,800 bytes,
    // shown as "58.1 MB".
    const int planes = framebufferPlanes + FrameReadback::bufferCount + FrameWriter::bufferCount;
    return static_cast<uint64_t>(planes) * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytesPerPixel;
}

bool frameMemoryAvailable(int width, int height)
{
    const uint64_t needed = frameMemoryBytes(width, height);
    const uint64_t available = std::min(systemAvailableBytes(), addressSpaceLeft());
    if (needed <= available)
        return true;
    reportFromProgram("a capture of " + std::to_string(width) + "x" + std::to_string(height) + " frames needs " +
                      byteSize(needed) + " of memory for them, more than the " + byteSize(available) +
                      " available: give a smaller --size");
    return false;
}

std::string byteSize(uint64_t bytes)
{
    char text[32];
    // Decimal units with one place: 58,060,800 gives "58.1 MB", and 7,500,000,000 gives "7.5 GB".
    if (bytes >= 1000000000)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}
