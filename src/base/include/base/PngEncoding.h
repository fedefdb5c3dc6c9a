#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// Pixels of four bytes, 8 bits a channel, `stride` bytes from one row to
// the next, the top row first. The fourth byte is not written.
struct PngPixels {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
    // B, G, R, unused in memory (Cairo's RGB24 on a little-endian machine);
    // otherwise R, G, B, unused (OpenGL's RGBA).
    bool blueFirst = false;
};

// How hard libpng works. The zero value is its default compression.
struct PngEncoding {
    // The lowest level and no row filters: several times faster, and still
    // small for pictures of flat colours such as charts.
    bool fastest = false;
};

// Takes the next bytes of the file; false when they could not be written.
using PngByteSink = std::function<bool(const void* data, size_t size)>;

// Writes the pixels as an 8-bit RGB PNG through `write`. False when `write`
// refused bytes or libpng failed; libpng itself prints nothing.
bool encodePng(const PngPixels& pixels, const PngByteSink& write, const PngEncoding& encoding = {});
