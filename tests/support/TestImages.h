/*
 * Builds PNG files byte by byte. Each row gets a leading no-filter byte, the rows go into a zlib
 * stream of stored deflate blocks with an Adler-32 trailer, and that stream is wrapped in IHDR,
 * optional PLTE and tRNS, IDAT and IEND chunks, each with a CRC-32. BMP files go through an SDL
 * surface instead. Picture holds pixels row-major, and solidPicture and quadrantPicture build the
 * fixtures.
 */
#pragma once
// Picture files written by the tests: PNG (true colour with alpha, or
// indexed with one transparent entry) and BMP through SDL.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testimages {

struct Pixel {
    uint8_t r, g, b, a;
};

// Pixels in rows from the top, left to right.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    // Row-major index: in a picture 4 pixels wide, (1, 2) is element 9.
    Pixel& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Picture solidPicture(int width, int height, Pixel colour)
{
    return Picture{width, height, std::vector<Pixel>(static_cast<size_t>(width) * height, colour)};
}

// Four quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right.
inline Picture quadrantPicture(int width, int height)
{
    Picture picture = solidPicture(width, height, Pixel{0, 0, 0, 255});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Both halves split at integer division, so a width of 5 puts columns 0–1 on the left
            // and 2–4 on the right; rows split the same way.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            if (!bottom)
                picture.at(x, y) = right ? Pixel{0, 255, 0, 255} : Pixel{255, 0, 0, 255};
            else
                picture.at(x, y) = right ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 255, 255};
        }
    return picture;
}

namespace detail {

inline uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline uint32_t adler32(const std::string& bytes)
{
    uint32_t low = 1, high = 0;
    for (unsigned char byte : bytes) {
        // Both sums are reduced modulo 65521 after every byte, so they stay below 2^16 and cannot
        // overflow.
        low = (low + byte) % 65521u;
        high = (high + low) % 65521u;
    }
    return (high << 16) | low;
}

inline void putBigEndian(std::string& out, uint32_t value)
{
    // PNG stores integers most significant byte first: 0x01020304 becomes the bytes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

inline void putChunk(std::string& out, const char* type, const std::string& data)
{
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    // The CRC covers the chunk type and data but not the length field.
    putBigEndian(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
inline std::string storedZlib(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t pos = 0;
    // A do-while, so empty input still emits one final block of length 0. Blocks hold at most
    // 65535 bytes: 70000 raw bytes become blocks of 65535 and 4465.
    do {
        const size_t length = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + length == raw.size();
        // Block header byte: 1 marks the final stored block, 0 any earlier one.
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        // The length is written little-endian, then its ones' complement: a length of 5 gives 05
        // 00 FA FF.
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw, pos, length);
        pos += length;
    } while (pos < raw.size());
    // The Adler-32 of the uncompressed bytes closes the zlib stream, written big-endian.
    putBigEndian(out, adler32(raw));
    return out;
}

inline std::string header(int width, int height, char colourType)
{
    std::string data;
    putBigEndian(data, static_cast<uint32_t>(width));
    putBigEndian(data, static_cast<uint32_t>(height));
    // Bit depth 8, then the colour type, then compression, filter and interlace methods, all 0.
    data += std::string{8, colourType, 0, 0, 0};
    return data;
}

inline bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // False when the file could not be opened or written.
    return static_cast<bool>(out);
}

// imageData: the zlib stream of the filtered rows.
inline std::string pngFileWithData(const std::string& ihdr, const std::string& extraChunks,
                                   const std::string& imageData)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", ihdr);
    // Extra chunks go between IHDR and IDAT, which is where PNG places PLTE and tRNS.
    png += extraChunks;
    putChunk(png, "IDAT", imageData);
    putChunk(png, "IEND", "");
    return png;
}

inline std::string pngFile(const std::string& ihdr, const std::string& extraChunks, const std::string& rows)
{
    return pngFileWithData(ihdr, extraChunks, storedZlib(rows));
}

}  // namespace detail

// The rows of an 8-bit RGBA PNG before compression, each without filter.
inline std::string rgbaRows(const Picture& picture)
{
    std::string rows;
    // Each row is one filter byte followed by four bytes per pixel, so a row of 3 pixels is 13
    // bytes.
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < picture.width; ++x) {
            const Pixel& p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            rows += std::string{static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b),
                                static_cast<char>(p.a)};
        }
    }
    return rows;
}

// An 8-bit RGBA PNG.
inline bool writePng(const std::string& path, const Picture& picture)
{
    return detail::writeFile(path,
                             detail::pngFile(detail::header(picture.width, picture.height, 6), "", rgbaRows(picture)));
}

// An 8-bit RGBA PNG whose image data is compressedRows, a zlib stream of rgbaRows(picture).
inline bool writeCompressedPng(const std::string& path, const Picture& picture, const std::string& compressedRows)
{
    return detail::writeFile(
        path, detail::pngFileWithData(detail::header(picture.width, picture.height, 6), "", compressedRows));
}

// An indexed PNG whose palette entry 0 is fully transparent and every other
// entry opaque: SDL_image loads it as a surface with a colour key.
inline bool writeKeyedPng(const std::string& path, int width, int height, const std::vector<Pixel>& palette,
                          const std::vector<uint8_t>& indices)
{
    std::string plte, trns;
    for (const Pixel& p : palette)
        plte += std::string{static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
    // A one-byte tRNS gives entry 0 alpha 0, and under PNG's rules entries past its end are
    // opaque.
    trns.push_back(0);
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < width; ++x)
            rows.push_back(static_cast<char>(indices[static_cast<size_t>(y) * width + x]));
    }
    std::string chunks;
    detail::putChunk(chunks, "PLTE", plte);
    detail::putChunk(chunks, "tRNS", trns);
    return detail::writeFile(path, detail::pngFile(detail::header(width, height, 3), chunks, rows));
}

// A 24-bit BMP written by SDL (alpha dropped).
inline bool writeBmp(const std::string& path, const Picture& picture)
{
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, picture.width, picture.height, 24, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
    if (!surface)
        return false;
    auto* bytes = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Pixel& p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            // Rows are stepped by pitch, which may be larger than width × 3.
            uint8_t* texel = bytes + y * surface->pitch + x * 3;
            texel[0] = p.r;
            texel[1] = p.g;
            texel[2] = p.b;
        }
    const bool saved = SDL_SaveBMP(surface, path.c_str()) == 0;
    // Freed whether or not saving succeeded.
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace testimages
