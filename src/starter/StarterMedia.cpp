/*
 * Builds the starter show's three media files in memory as byte strings. The title picture is
 * drawn from a built-in 5 x 7 lettering, with each pixel's coverage sampled sixteen times, a
 * shadow laid behind it, and the rows handed to libpng. The result is collected through a write
 * callback. The gem and the music are assembled by hand: appendLittle writes every integer
 * little-endian, the gem as nested chunks and the music as a RIFF file of 16-bit mono samples. The
 * three public functions share nothing except the lettering map, which is built once.
 */
#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "StarterFiles.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// ---- The title picture

constexpr int pictureWidth = 512;
constexpr int pictureHeight = 384;

// Block capitals of 5 x 7 cells: one row a number, the leftmost cell the
// highest of five bits.
using Letter = std::array<uint8_t, 7>;

// Built on first use and returned by reference. Only capitals, digits, '-' and '.' are present, so
// any other character, a space included, finds nothing and stays blank.
const std::map<char, Letter>& lettering()
{
    static const std::map<char, Letter> letters = {
        {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {15, 16, 16, 16, 16, 16, 15}},
        {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
        {'G', {15, 16, 16, 19, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {31, 4, 4, 4, 4, 4, 31}},
        {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
        {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 25, 21, 19, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
        {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
        {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
        {'V', {17, 17, 17, 17, 10, 10, 4}},  {'W', {17, 17, 17, 21, 21, 27, 17}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
        {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
        {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
        {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {14, 16, 16, 30, 17, 17, 14}},
        {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 1, 14}},
        {'-', {0, 0, 0, 14, 0, 0, 0}},       {'.', {0, 0, 0, 0, 0, 0, 4}},
    };
    return letters;
}

// Lowercase letters share the capitals' cells through toupper, and the cast to unsigned char keeps
// negative chars valid for it. Column 0 reads bit 4 and column 4 reads bit 0. A character that is
// not found gives false.
bool cellIsSet(char c, int column, int row)
{
    const auto letter = lettering().find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return letter != lettering().end() && (letter->second[static_cast<size_t>(row)] >> (4 - column) & 1) != 0;
}

// How much of the pixel the title's cells cover, sampled 4 x 4 times; the
// title's cells are `cell` pixels wide, letters 6 cells apart.
float coverage(const std::string& title, double left, double top, double cell, int x, int y)
{
    // The samples sit at offsets 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis.
    int hits = 0;
    for (int sample = 0; sample < 16; ++sample) {
        const double column = (x + (sample % 4 + 0.5) / 4 - left) / cell;
        const double row = (y + (sample / 4 + 0.5) / 4 - top) / cell;
        // The test for a negative column must stay: the cast below truncates toward zero, so a
        // column of -0.5 would otherwise land in letter 0.
        if (column < 0 || row < 0 || row >= 7)
            continue;
        // The sixth cell of each letter is the gap. With a cell of 14 pixels and left 0, x = 90
        // gives a column of about 6.4, which is letter 1, cell 0.
        const size_t letter = static_cast<size_t>(column / 6);
        const int inLetter = static_cast<int>(column) % 6;
        if (letter < title.size() && inLetter < 5 && cellIsSet(title[letter], inLetter, static_cast<int>(row)))
            ++hits;
    }
    return static_cast<float>(hits) / 16.0f;
}

// RGBA rows from the top: pale gold letters on a soft dark shadow.
std::vector<uint8_t> titlePixels(const std::string& title)
{
    // The title spans size * 6 - 1 cells, since the last gap is dropped. It is scaled to fit 460
    // pixels, at most 14 pixels a cell. "New show" is 47 cells, about 9.79 pixels each, while "AB"
    // is 11 cells and is capped at 14. An empty title gives -1, and max turns that into 1 so
    // nothing is divided by zero; with no letters, every pixel stays transparent.
    const double cell = std::min(14.0, 460.0 / std::max<double>(static_cast<double>(title.size()) * 6 - 1, 1));
    // This centres the title. For "AB", left = (512 - 154) / 2 = 179 and top = (384 - 98) / 2 =
    // 143.
    const double left = (pictureWidth - (static_cast<double>(title.size()) * 6 - 1) * cell) / 2;
    const double top = (pictureHeight - 7 * cell) / 2;
    // The shadow is the same lettering moved down and right by a third of a cell.
    const double shadow = cell / 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(pictureWidth) * pictureHeight * 4, 0);
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x) {
            const float letter = coverage(title, left, top, cell, x, y);
            const float behind = coverage(title, left + shadow, top + shadow, cell, x, y) * 0.6f;
            // The letter is laid over the shadow, which is 60% opaque: a pixel of shadow alone has
            // alpha 0.6, and a full letter has alpha 1.
            const float alpha = letter + behind * (1 - letter);
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * pictureWidth + x) * 4];
            // The colour is not premultiplied. Light is the share of the alpha that comes from the
            // letter, so the shadow is black and a full letter is (255, 225, 150). Dividing only
            // when alpha is above 0 avoids 0 / 0 on empty pixels.
            const float light = alpha > 0 ? letter / alpha : 0;
            pixel[0] = static_cast<uint8_t>(255 * light);
            pixel[1] = static_cast<uint8_t>(225 * light);
            pixel[2] = static_cast<uint8_t>(150 * light);
            pixel[3] = static_cast<uint8_t>(255 * alpha);
        }
    return pixels;
}

// libpng's write callback. The io pointer is the std::string given to png_set_write_fn, and each
// block of output is appended to it.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to memory, so there is nothing to flush.
void flushNothing(png_structp) {}

// ---- The gem

struct Point {
    float x, y, z;
};

// Writes the lowest byte first, `count` bytes in all, and drops the higher ones: 258 with a count
// of 2 gives the bytes 2, 1.
void appendLittle(std::string& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

void appendFloat(std::string& bytes, float value)
{
    uint32_t bits = 0;
    // memcpy copies the float's bits without aliasing it as an integer. They are then written
    // little-endian whatever the host's byte order.
    std::memcpy(&bits, &value, sizeof bits);
    appendLittle(bytes, bits, 4);
}

// A 3D Studio chunk: its id, its length with the 6-byte header, its contents.
std::string chunk(uint16_t id, const std::string& contents)
{
    std::string bytes;
    appendLittle(bytes, id, 2);
    // The length includes the 6 header bytes, so empty contents give 6. Chunks nest by passing one
    // chunk's bytes as another's contents.
    appendLittle(bytes, static_cast<uint32_t>(contents.size() + 6), 4);
    return bytes + contents;
}

Point minus(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Whether the triangle a b c turns anticlockwise seen from outside (from
// the direction of its centre, the gem being centred on the origin).
bool facesOut(Point a, Point b, Point c)
{
    const Point u = minus(b, a);
    const Point v = minus(c, a);
    // The cross product of two edges. Dotting it with the sum of the corners, three times the
    // centroid, is positive when the normal points away from the origin.
    const Point normal{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return normal.x * (a.x + b.x + c.x) + normal.y * (a.y + b.y + c.y) + normal.z * (a.z + b.z + c.z) > 0;
}

// ---- The music

constexpr int sampleRate = 22050;

double note(double semitonesFromA)
{
    // Twelve semitones double the frequency: note(0) is 440 and note(-12) is 220.
    return 440.0 * std::pow(2.0, semitonesFromA / 12.0);
}

}  // namespace

std::string titlePicture(const std::string& title)
{
    const std::vector<uint8_t> pixels = titlePixels(title);
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp back to this setjmp. Any partial output is then discarded
    // and the empty string is returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    // The write function must be set before anything is written, because png_write_info already
    // emits bytes.
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, pictureWidth, pictureHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pictureHeight; ++y)
        png_write_row(png, &pixels[static_cast<size_t>(y) * pictureWidth * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string gemModel()
{
    constexpr int sides = 8;
    // The tips at 1.2 and -0.8 make the gem two units high. The eight ring points that follow sit
    // at height 0.2, at indices 2 to 9.
    std::vector<Point> points{{0, 1.2f, 0}, {0, -0.8f, 0}};  // the crown's tip, the base's
    for (int i = 0; i < sides; ++i) {
        const double angle = 2 * pi * i / sides;
        points.push_back({static_cast<float>(std::cos(angle)), 0.2f, static_cast<float>(std::sin(angle))});
    }
    std::string vertices;
    appendLittle(vertices, static_cast<uint32_t>(points.size()), 2);
    for (const Point& p : points) {
        appendFloat(vertices, p.x);
        appendFloat(vertices, p.y);
        appendFloat(vertices, p.z);
    }
    std::string faces;
    std::string smoothing;
    appendLittle(faces, 2 * sides, 2);
    // Faces 0 to 7 join the crown's tip to neighbouring ring points, and faces 8 to 15 do the same
    // with the base's tip. The ring runs the same way for both halves, so one half's triangles
    // come out wound inward; facesOut detects this and the swap corrects it.
    for (int i = 0; i < 2 * sides; ++i) {
        const uint16_t tip = static_cast<uint16_t>(i < sides ? 0 : 1);
        uint16_t a = static_cast<uint16_t>(2 + i % sides);
        uint16_t b = static_cast<uint16_t>(2 + (i + 1) % sides);
        if (!facesOut(points[tip], points[a], points[b]))
            std::swap(a, b);
        for (uint16_t corner : {tip, a, b})
            appendLittle(faces, corner, 2);
        appendLittle(faces, 7, 2);            // edge flags
        // Each of the 16 faces gets its own bit, so no two faces share a smoothing group.
        appendLittle(smoothing, 1u << i, 4);  // a group of its own: a flat face
    }
    // The smoothing list is nested inside the face chunk, after the faces. The vertex and face
    // chunks together form the mesh.
    const std::string mesh = chunk(0x4100, chunk(0x4110, vertices) + chunk(0x4120, faces + chunk(0x4150, smoothing)));
    std::string version;
    appendLittle(version, 3, 4);
    // Taking four bytes of "gem" includes the literal's terminating zero, so the name is stored
    // with it.
    const std::string editor = chunk(0x3D3E, version) + chunk(0x4000, std::string("gem", 4) + mesh);
    return chunk(0x4D4D, chunk(0x0002, version) + chunk(0x3D3D, editor));
}

std::string starterMusic()
{
    const double beat = 60.0 / starterBeatsPerMinute;
    // At 120 beats a minute a beat is 0.5 seconds. That makes 16 beats of 8 seconds, plus a
    // half-second tail: 8.5 seconds, which is 187425 samples.
    const double length = starterBars * 4 * beat + 0.5;
    const size_t samples = static_cast<size_t>(length * sampleRate);
    // A minor, F, C, G: one chord a bar, its root as the bass.
    const double roots[] = {-24, -28, -21, -26};
    const double chords[][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
    std::string data;
    for (size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double inBeat = std::fmod(t, beat);
        // The clamp keeps the tail on the last bar's chord (t = 8.2 gives 4, clamped to 3). The %
        // 4 keeps the index inside the four-entry tables.
        const size_t bar = std::min<size_t>(static_cast<size_t>(t / (4 * beat)), starterBars - 1) % 4;
        // The phase is the integral of a frequency of 45 + 60·e^(-30τ). Each beat's thump
        // therefore starts at 105 Hz, falls toward 45 Hz, dies away with e^(-12τ), and restarts
        // with inBeat.
        const double kick =
            std::sin(2 * pi * (45 * inBeat + 60 * (1 - std::exp(-inBeat * 30)) / 30)) * std::exp(-inBeat * 12);
        // The bass starts each beat at full strength and settles to 0.6 of it.
        const double bass = std::sin(2 * pi * note(roots[bar]) * t) * (0.6 + 0.4 * std::exp(-inBeat * 6));
        double pad = 0;
        for (double interval : chords[bar])
            pad += std::sin(2 * pi * note(interval - 12) * t);
        // The volume is 1 until the last half second and then falls linearly to 0 at the end.
        const double fade = std::clamp((length - t) / 0.5, 0.0, 1.0);
        // tanh softens the peaks of the sum. The factor 0.8 keeps every sample below full scale,
        // so the conversion to int16 never overflows.
        const double mixed = std::tanh(0.5 * kick + 0.25 * bass + 0.06 * pad) * 0.8 * fade;
        // Going through int16 to uint16 writes negative samples as their two's-complement bytes.
        appendLittle(data, static_cast<uint16_t>(static_cast<int16_t>(mixed * 32767)), 2);
    }
    std::string format;
    appendLittle(format, 1, 2);  // PCM
    appendLittle(format, 1, 2);  // mono
    appendLittle(format, sampleRate, 4);
    appendLittle(format, sampleRate * 2, 4);  // bytes a second
    appendLittle(format, 2, 2);               // bytes a sample
    appendLittle(format, 16, 2);              // bits a sample
    std::string riff = "WAVE";
    riff += "fmt ";
    appendLittle(riff, static_cast<uint32_t>(format.size()), 4);
    riff += format + "data";
    appendLittle(riff, static_cast<uint32_t>(data.size()), 4);
    riff += data;
    // The RIFF size counts "WAVE" and the chunks after it, not the 8 bytes before. The data alone
    // is 374850 bytes, two for each sample.
    std::string file = "RIFF";
    appendLittle(file, static_cast<uint32_t>(riff.size()), 4);
    return file + riff;
}
