/*
 * Holds a float RGBA picture in one row-major vector and offers additive painting, a separable
 * blur and PNG output, along with tileable value noise and a small random generator for the
 * painters. addSpot and addLight add light to RGB only and leave alpha as it is. blur runs
 * horizontal box passes and reaches the columns by transposing the pixel array and swapping width
 * and height, restoring both after each pass. savePng clamps every channel to a byte, compresses
 * the rows with zlib and hands them to testimages for the PNG container.
 */
#include "Canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "support/TestImages.h"

// Linear blend of all four channels: amount 0 gives from, 1 gives to, and 0.25 lands a quarter of
// the way.
Colour mix(const Colour& from, const Colour& to, float amount)
{
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount, from.b + (to.b - from.b) * amount,
            from.a + (to.a - from.a) * amount};
}

// Alpha is left as it is, so a scaled colour keeps its opacity.
Colour scaled(const Colour& colour, float factor)
{
    return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

Canvas::Canvas(int width, int height, Colour fill)
    : pictureWidth(width), pictureHeight(height), pixels(static_cast<size_t>(width) * height, fill)
{
}

void Canvas::addLight(int x, int y, const Colour& colour, float weight)
{
    if (x < 0 || y < 0 || x >= pictureWidth || y >= pictureHeight)
        return;
    Colour& pixel = at(x, y);
    pixel.r += colour.r * weight;
    pixel.g += colour.g * weight;
    pixel.b += colour.b * weight;
}

void Canvas::addSpot(float cx, float cy, float radius, const Colour& colour)
{
    // Covers three radii around the centre, where the Gaussian weight exp(-d²) has fallen to
    // exp(-9), about 0.0001.
    const int reach = static_cast<int>(std::ceil(radius * 3));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = static_cast<int>(std::floor(cx)) + dx;
            const int y = static_cast<int>(std::floor(cy)) + dy;
            // Distance is taken from the unwrapped position, so a spot crossing an edge keeps its
            // round shape when it reappears on the other side.
            const float distance = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            // Adding the size before the second modulo turns negative coordinates into the
            // matching ones from the far edge: x = -3 on a canvas 256 wide becomes 253.
            const int wrappedX = (x % pictureWidth + pictureWidth) % pictureWidth;
            const int wrappedY = (y % pictureHeight + pictureHeight) % pictureHeight;
            addLight(wrappedX, wrappedY, colour, std::exp(-distance * distance));
        }
}

// Each output pixel is the mean of 2 × radius + 1 neighbours in its row, with edge pixels repeated
// past the border. Results go to a row buffer first so that every sum reads unblurred values.
void Canvas::blurRows(int radius)
{
    std::vector<Colour> row(pictureWidth);
    const float weight = 1.0f / (2 * radius + 1);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            Colour sum{0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const Colour& c = at(std::clamp(x + k, 0, pictureWidth - 1), y);
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
            }
            row[x] = {sum.r * weight, sum.g * weight, sum.b * weight, sum.a * weight};
        }
        std::copy(row.begin(), row.end(), pixels.begin() + static_cast<long>(index(0, y)));
    }
}

void Canvas::transpose()
{
    // Pixel (x, y) moves to index x × height + y, which is (y, x) once width and height are
    // swapped.
    std::vector<Colour> turned(pixels.size());
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            turned[static_cast<size_t>(x) * pictureHeight + y] = at(x, y);
    pixels.swap(turned);
    std::swap(pictureWidth, pictureHeight);
}

// Three box passes in each direction approach a Gaussian. The second transpose of each pass puts
// the rows back, so the canvas keeps its orientation.
void Canvas::blur(int radius)
{
    for (int pass = 0; pass < 3; ++pass) {
        blurRows(radius);
        transpose();
        blurRows(radius);
        transpose();
    }
}

namespace {

uint8_t toByte(float value)
{
    // Clamps to 0..1 and rounds, so 0.5 becomes 128 and 1.2 becomes 255.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::string compressed(const std::string& bytes)
{
    // compressBound gives the worst-case size, and compress2 lowers size to the bytes it actually
    // wrote. An empty result stands for failure, which savePng reports as false.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

}  // namespace

bool Canvas::savePng(const std::string& path) const
{
    testimages::Picture picture{pictureWidth, pictureHeight, {}};
    picture.pixels.reserve(pixels.size());
    for (const Colour& c : pixels)
        picture.pixels.push_back({toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
    const std::string data = compressed(testimages::rgbaRows(picture));
    return !data.empty() && testimages::writeCompressedPng(path, picture, data);
}

namespace {

float lattice(int x, int y, int period, uint32_t seed)
{
    // Coordinates are reduced modulo period before hashing, so lattice points a period apart share
    // a value; this is what makes the noise tile.
    uint32_t h = static_cast<uint32_t>((x % period + period) % period) * 374761393u +
                 static_cast<uint32_t>((y % period + period) % period) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 16 bits of the mixed hash and scales them to 0..1.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float smooth(float t)
{
    // Smoothstep, which has zero slope at both ends: 0 gives 0, 0.25 gives 0.15625, 0.5 gives 0.5
    // and 1 gives 1.
    return t * t * (3 - 2 * t);
}

}  // namespace

// Bilinear blend of the four surrounding lattice values with smoothstep weights, so the result
// stays within 0..1.
float tiledNoise(float x, float y, int period, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = smooth(x - x0);
    const float fy = smooth(y - y0);
    const float top =
        lattice(x0, y0, period, seed) + (lattice(x0 + 1, y0, period, seed) - lattice(x0, y0, period, seed)) * fx;
    const float bottom = lattice(x0, y0 + 1, period, seed) +
                         (lattice(x0 + 1, y0 + 1, period, seed) - lattice(x0, y0 + 1, period, seed)) * fx;
    return top + (bottom - top) * fy;
}

float tiledFractal(float x, float y, int period, int octaves, uint32_t seed)
{
    float sum = 0, amplitude = 0.5f, total = 0;
    // Each octave doubles the coordinates and the period together, so every octave still repeats
    // every period units of the original coordinates. The amplitudes 0.5, 0.25 and so on are
    // divided by their total to keep the sum within 0..1.
    for (int octave = 0; octave < octaves; ++octave) {
        sum += tiledNoise(x, y, period, seed + static_cast<uint32_t>(octave)) * amplitude;
        total += amplitude;
        x *= 2;
        y *= 2;
        period *= 2;
        amplitude *= 0.5f;
    }
    return sum / total;
}

uint32_t Dice::next()
{
    // A linear congruential step modulo 2^32. The low bits of such a generator cycle quickly, so
    // next drops the lowest 8.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

float Dice::unit()
{
    // Takes 24 bits and divides by 2^24 - 1, so both 0 and 1 can come out.
    return static_cast<float>(next() & 0xFFFFFF) / 16777215.0f;
}
