#pragma once
// A picture in floating-point RGBA (0..1) that the media generator paints
// on, with the few operations the show's pictures need.
#include <cstdint>
#include <string>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour mix(const Colour& from, const Colour& to, float amount);
Colour scaled(const Colour& colour, float factor);

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int width() const { return pictureWidth; }
    int height() const { return pictureHeight; }
    Colour& at(int x, int y) { return pixels[index(x, y)]; }
    const Colour& at(int x, int y) const { return pixels[index(x, y)]; }
    // Adds colour × weight to the RGB of a pixel (light on black); outside is ignored.
    void addLight(int x, int y, const Colour& colour, float weight);
    // A soft round spot of light centred at (cx, cy), wrapping around the edges.
    void addSpot(float cx, float cy, float radius, const Colour& colour);
    // Every channel of every pixel blurred with a box of 2 × radius + 1, three times.
    void blur(int radius);
    // An 8-bit RGBA PNG, compressed.
    bool savePng(const std::string& path) const;

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * pictureWidth + x; }
    void blurRows(int radius);
    void transpose();

    int pictureWidth;
    int pictureHeight;
    std::vector<Colour> pixels;
};

// Smooth value noise in 0..1 that repeats every `period` units in x and y.
float tiledNoise(float x, float y, int period, uint32_t seed);
// Several octaves of tiledNoise, also 0..1, repeating every `period` units.
float tiledFractal(float x, float y, int period, int octaves, uint32_t seed);

// A small deterministic generator for the pictures and the music.
class Dice {
public:
    explicit Dice(uint32_t seed) : state(seed) {}
    uint32_t next();
    float unit();  // 0..1
    float between(float low, float high) { return low + (high - low) * unit(); }

private:
    uint32_t state;
};
