/*
 * Builds the checker's message texts from Loader3ds chunk ids and read stops, and renders memory
 * sizes in MiB or GiB.
 */
#include "reading/CheckText.h"

#include <cstdio>

std::string hex(uint32_t value, int digits)
{
    char text[16];
    // Pads with zeros to `digits` uppercase hex digits: hex(0x4D, 4) gives "0x004D".
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string chunkText(uint16_t id)
{
    const std::string name = Loader3ds::chunkName(id);
    return "chunk " + hex(id, 4) + (name.empty() ? "" : " (" + name + ")");
}

std::string earlyStopText(const Loader3ds::ReadStop& stop)
{
    // There are three cases. The file itself runs out inside the chunk; or the chunk's length is
    // smaller than the 6-byte header it counts (chunkEnd below offset + 6); or the chunk's end
    // lies past the parent's limit.
    if (stop.fileEnds)
        return "the file ends at byte " + std::to_string(stop.limit) + " inside " + chunkText(stop.chunkId) +
               ", which claims to end at byte " + std::to_string(stop.chunkEnd) + "; what lies beyond reads as 0";
    if (stop.chunkEnd < uint64_t{stop.offset} + 6)
        return "at byte " + std::to_string(stop.offset) + ", " + chunkText(stop.chunkId) + " gives a length of " +
               std::to_string(stop.chunkEnd - stop.offset) + " bytes, less than its header; the rest of its parent, " +
               "up to byte " + std::to_string(stop.limit) + ", is not read";
    return "at byte " + std::to_string(stop.offset) + ", " + chunkText(stop.chunkId) + " claims to end at byte " +
           std::to_string(stop.chunkEnd) + ", beyond its parent, which ends at byte " + std::to_string(stop.limit) +
           "; the rest of the parent is not read";
}

std::string memoryText(uint64_t bytes)
{
    constexpr uint64_t mebibyte = uint64_t{1} << 20;
    constexpr uint64_t gibibyte = uint64_t{1} << 30;
    // Below 1 GiB the size rounds to the nearest MiB: 1572864 bytes (1.5 MiB) gives "2 MiB". From
    // 1 GiB on, it rounds to tenths and omits a zero tenth: 1.25 GiB is 13 tenths, "1.3 GiB", and
    // 2 GiB gives "2 GiB".
    if (bytes < gibibyte)
        return std::to_string((bytes + mebibyte / 2) / mebibyte) + " MiB";
    const uint64_t tenths = (bytes * 10 + gibibyte / 2) / gibibyte;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " GiB";
}
