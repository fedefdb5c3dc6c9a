/*
 * Paints each texture of the show as a Canvas and saves them all as PNG files into one folder.
 * pictureFiles pairs each file name with a painter. Most painters go through shaded, which calls a
 * colour function at each pixel centre; starField adds spots of light instead, and the text
 * pictures build a TextMask with paintText and then pass it to glowingText. The noise comes from
 * tiledFractal and Dice with fixed seeds, so every run paints the same pictures. writeShowPictures
 * paints and saves the files in list order and stops at the first one it cannot write.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

#include "Canvas.h"
#include "Font.h"

namespace {

constexpr float kPi = 3.14159265f;

using Painter = std::function<Canvas()>;

struct PictureFile {
    // Called only when its file is written.
    const char* name;
    Painter paint;
};

// Fills every pixel from its position (u, v in 0..1, v from the top).
Canvas shaded(int width, int height, const std::function<Colour(float, float)>& shade)
{
    // The default fill is transparent black, but shade then overwrites every pixel.
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.at(x, y) = shade((x + 0.5f) / width, (y + 0.5f) / height);
    return canvas;
}

// A deep violet and blue nebula that tiles.
Canvas nebula()
{
    return shaded(256, 256, [](float u, float v) {
        // Coordinates scaled by 4 with period 4 cover exactly one period across the texture, so it
        // tiles. The veins span 3..11 with period 8, also exactly one period.
        const float cloud = tiledFractal(u * 4, v * 4, 4, 5, 11);
        const float veins = tiledFractal(u * 8 + 3, v * 8, 8, 4, 23);
        // A cloud value below 0.35 gives no glow, while 0.8 gives (0.45 × 2.2)^1.6 ≈ 0.98.
        const float glow = std::pow(std::clamp((cloud - 0.35f) * 2.2f, 0.0f, 1.0f), 1.6f);
        Colour base = mix({0.01f, 0.01f, 0.05f, 1}, {0.20f, 0.05f, 0.35f, 1}, glow);
        base = mix(base, {0.10f, 0.45f, 0.75f, 1}, std::pow(veins, 3.0f) * glow * 1.4f);
        return base;
    });
}

// Stars on black, for additive blending; tiles.
Canvas starField()
{
    Canvas canvas(256, 256, {0, 0, 0, 1});
    Dice dice(7);
    for (int star = 0; star < 260; ++star) {
        // Cubing a uniform value makes most stars dim: brightness runs from 0.1 to 1.7, and half
        // of the stars fall below 0.1 + 0.125 × 1.6 = 0.3.
        const float brightness = std::pow(dice.unit(), 3.0f) * 1.6f + 0.1f;
        const Colour tint = mix({0.7f, 0.8f, 1.0f, 1}, {1.0f, 0.85f, 0.6f, 1}, dice.unit());
        // addSpot wraps around the edges, so stars near a border continue on the far side and the
        // picture tiles. Brighter stars also get a wider spot, and any values over 1 are clipped
        // when saved.
        canvas.addSpot(dice.between(0, 256), dice.between(0, 256), 0.5f + brightness * 0.6f, scaled(tint, brightness));
    }
    return canvas;
}

// Television static with scan lines, for the jitter effect.
Canvas staticNoise()
{
    Dice dice(99);
    // Dice is captured by reference and shaded visits the pixels row by row, so each pixel takes
    // the next random value.
    return shaded(128, 128, [&dice](float, float v) {
        // v × 128 equals y + 0.5, so the sine advances a quarter turn per row: two rows near 0.87,
        // then two near 0.23, a scan-line pattern four rows tall.
        const float line = 0.55f + 0.45f * std::sin(v * 128 * kPi / 2);
        const float grain = dice.unit() * line;
        return Colour{grain * 0.8f, grain * 0.9f, grain, 1};
    });
}

// A soft round glow on black.
Canvas flare()
{
    return shaded(128, 128, [](float u, float v) {
        // d is 0 at the centre and 1 at the middle of each edge. fade reaches 0 there, so the
        // corners stay black.
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const float core = std::exp(-d * d * 18) + 0.5f * std::exp(-d * d * 4);
        const float fade = std::clamp(1 - d, 0.0f, 1.0f);
        return scaled({1.0f, 0.9f, 0.8f, 1}, core * fade);
    });
}

// A small four-pointed glint in the middle of a black square: with clamping,
// a texture offset moves it over a whole-screen layer.
Canvas glint()
{
    return shaded(256, 256, [](float u, float v) {
        const float dx = std::abs(u - 0.5f) * 2, dy = std::abs(v - 0.5f) * 2;
        const float core = std::exp(-(dx * dx + dy * dy) * 900);
        // Each ray is narrow across one axis (factor 300) and long along the other (factor 14),
        // giving one horizontal and one vertical streak.
        const float rays = std::exp(-dx * 300) * std::exp(-dy * 14) + std::exp(-dy * 300) * std::exp(-dx * 14);
        // Fades to black beyond 1 / 1.6 = 0.625 of the way to the edge, so a black border
        // surrounds the glint.
        const float fade = std::clamp(1 - std::max(dx, dy) * 1.6f, 0.0f, 1.0f);
        return scaled({0.85f, 0.95f, 1.0f, 1}, std::min(1.5f, core * 1.5f + rays * 0.9f) * fade);
    });
}

// Frame `frame` of 8 of an expanding ring of light with rays.
Canvas burst(int frame)
{
    // Frames sample the middle of each eighth: frame 0 is t = 0.0625 and frame 7 is t = 0.9375.
    const float t = (frame + 0.5f) / 8;
    return shaded(128, 128, [t](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const float angle = std::atan2(v - 0.5f, u - 0.5f);
        // The ring grows from radius 0.197 in frame 0 to 0.853 in frame 7, and its width grows
        // with t.
        const float ringRadius = 0.15f + 0.75f * t;
        const float ring = std::exp(-std::pow((d - ringRadius) / (0.05f + 0.05f * t), 2.0f));
        // cos(6 × angle) gives six rays, which turn slightly with t. The power of 8 sharpens them,
        // and the clamp keeps them inside the ring plus 0.1.
        const float rays = std::pow(std::max(0.0f, std::cos(angle * 6 + t * 2)), 8.0f) *
                           std::clamp(ringRadius - d + 0.1f, 0.0f, 1.0f) * 0.6f;
        // Dims with time and fades out over the last quarter before d = 1.
        const float fade = (1 - t * 0.6f) * std::clamp((1 - d) * 4, 0.0f, 1.0f);
        const Colour colour = mix({0.3f, 0.8f, 1.0f, 1}, {1.0f, 0.4f, 0.8f, 1}, t);
        return scaled(colour, (ring + rays) * fade);
    });
}

// Text over a transparent background with a coloured glow around it.
Canvas glowingText(const TextMask& mask, Colour top, Colour bottom, Colour glowColour, int glowRadius)
{
    // The glow starts as the text coverage, held in alpha only, and is blurred by glowRadius so it
    // spreads beyond the letters.
    Canvas glow(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            glow.at(x, y).a = mask.at(x, y);
    glow.blur(glowRadius);
    Canvas canvas(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const float cover = mask.at(x, y);
            // The blurred alpha is boosted by 1.8 and capped at 1, so the halo stays visible some
            // distance from the strokes.
            const float halo = std::min(1.0f, glow.at(x, y).a * 1.8f);
            // The gradient runs over the whole mask height, not just the height of the letters.
            Colour text = mix(top, bottom, static_cast<float>(y) / mask.height);
            // Partly covered edge pixels blend from the glow colour into the text colour, while
            // uncovered pixels carry the glow colour under the halo's alpha.
            Colour pixel = mix(glowColour, text, cover);
            // Covered pixels are fully opaque; the halo is at most 0.85 opaque.
            pixel.a = std::max(cover, halo * 0.85f);
            canvas.at(x, y) = pixel;
        }
    return canvas;
}

TextMask emptyMask()
{
    // Every text picture is 512 × 384 and starts fully uncovered.
    return TextMask{512, 384, std::vector<float>(512 * 384, 0.0f)};
}

Canvas logo()
{
    TextMask mask = emptyMask();
    // Four letters in cells of 17 px fill 391 px, centred on the mask's middle column.
    paintText(mask, "VORN", 256, 170, 17);
    return glowingText(mask, {0.75f, 1.0f, 1.0f, 1}, {0.3f, 0.5f, 1.0f, 1}, {0.2f, 0.5f, 1.0f, 1}, 6);
}

Canvas subtitle()
{
    TextMask mask = emptyMask();
    paintText(mask, "ENGINE", 256, 262, 6);
    // Both lines go into one mask, and since paintText keeps the maximum, they simply accumulate.
    paintText(mask, "REAL-TIME DEMO PLAYER", 256, 300, 3);
    return glowingText(mask, {1.0f, 0.9f, 1.0f, 1}, {1.0f, 0.6f, 0.9f, 1}, {0.8f, 0.2f, 0.6f, 1}, 3);
}

Canvas farewell()
{
    TextMask mask = emptyMask();
    paintText(mask, "THANKS FOR WATCHING", 256, 300, 4);
    return glowingText(mask, {1.0f, 1.0f, 1.0f, 1}, {0.6f, 0.8f, 1.0f, 1}, {0.2f, 0.4f, 1.0f, 1}, 3);
}

// An environment for sphere mapping: sky, a bright horizon and dark ground.
Canvas chromeEnvironment()
{
    return shaded(256, 256, [](float u, float v) {
        // height runs from 1 at the top through 0 in the middle to -1 at the bottom.
        const float height = 1 - v * 2;  // 1 at the top
        const float clouds = tiledFractal(u * 6, v * 3, 6, 3, 5);
        if (height > 0) {
            Colour sky = mix({0.85f, 0.9f, 1.0f, 1}, {0.15f, 0.3f, 0.8f, 1}, std::sqrt(height));
            // Clouds show most near the top and vanish at the horizon, where the sky is palest.
            return mix(sky, {1, 1, 1, 1}, clouds * 0.35f * height);
        }
        const float depth = -height;
        Colour ground = mix({0.55f, 0.35f, 0.25f, 1}, {0.08f, 0.05f, 0.1f, 1}, std::sqrt(depth));
        // |sin(16πu)|^20 gives 16 thin bright stripes across u, which fade as the ground darkens
        // toward the bottom.
        const float stripes = std::pow(std::abs(std::sin(u * kPi * 16)), 20.0f) * (1 - depth);
        return mix(ground, {1.0f, 0.8f, 0.5f, 1}, stripes * 0.6f);
    });
}

// Tiled panels crossed by glowing cyan lines.
Canvas techPanels()
{
    return shaded(256, 256, [](float u, float v) {
        // Position within each panel of a 4 × 4 grid; edge is the distance to the nearest panel
        // border, in panel units.
        const float cellU = u * 4 - std::floor(u * 4);
        const float cellV = v * 4 - std::floor(v * 4);
        const float edge = std::min(std::min(cellU, 1 - cellU), std::min(cellV, 1 - cellV));
        const float grime = tiledFractal(u * 8, v * 8, 8, 4, 31);
        Colour metal = scaled({0.55f, 0.58f, 0.65f, 1}, 0.6f + 0.5f * grime);
        // The tests run in order: a cyan line within 0.04 of a border, then a dark groove out to
        // 0.1, then the panel face.
        if (edge < 0.04f)
            return Colour{0.3f, 0.95f, 1.0f, 1};
        if (edge < 0.1f)
            return scaled(metal, 0.45f);
        // sin(8πu) is positive over the left half of each panel, so a strip of light crosses that
        // half between 0.45 and 0.55 in v.
        const float light = std::max(0.0f, std::sin(u * kPi * 8)) * (cellV > 0.45f && cellV < 0.55f ? 1.0f : 0.0f);
        return mix(metal, {1.0f, 0.6f, 0.2f, 1}, light);
    });
}

// Riveted metal plates.
Canvas metalPlate()
{
    return shaded(128, 128, [](float u, float v) {
        // Distance to the nearest edge; within 0.06 of an edge the plate is brightened, by a
        // factor falling from 1.4 at the edge to 1.04.
        const float bevel = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        // Noise stretched 32 times in u and 2 times in v makes streaks like brushed metal.
        const float brushed = tiledFractal(u * 32, v * 2, 32, 2, 41);
        Colour plate = scaled({0.95f, 0.75f, 0.45f, 1}, 0.55f + 0.35f * brushed);
        if (bevel < 0.06f)
            plate = scaled(plate, 1.4f - bevel * 6);
        // Taking the distance to the nearer edge on both axes puts a rivet of radius 0.04 near
        // each of the four corners, 0.14 in from both sides.
        const float rivetU = std::min(u, 1 - u) - 0.14f;
        const float rivetV = std::min(v, 1 - v) - 0.14f;
        if (std::hypot(rivetU, rivetV) < 0.04f)
            plate = {1.0f, 0.95f, 0.8f, 1};
        return plate;
    });
}

// A bright band across v with dashes along u, on black, for additive drawing.
Canvas glowBand()
{
    return shaded(128, 128, [](float u, float v) {
        // A Gaussian band across the middle of v, falling to exp(-1) at 0.2 from the centre.
        const float band = std::exp(-std::pow((v - 0.5f) * 5, 2.0f));
        // |cos(8πu)| has 8 peaks across u, giving eight dashes that tile horizontally.
        const float dashes = 0.55f + 0.45f * std::pow(std::abs(std::cos(u * kPi * 8)), 4.0f);
        // The colour moves from orange at the fringe of the band to pale yellow at its centre.
        return scaled(mix({1.0f, 0.5f, 0.15f, 1}, {1.0f, 0.95f, 0.7f, 1}, band * band), band * dashes);
    });
}

Canvas white()
{
    return Canvas(4, 4, {1, 1, 1, 1});
}

std::vector<PictureFile> pictureFiles()
{
    // Painters are only called as each file is written, so one canvas at a time is alive.
    std::vector<PictureFile> files = {
        {"nebula.png", nebula},      {"stars.png", starField},
        {"static.png", staticNoise}, {"flare.png", flare},
        {"logo.png", logo},          {"subtitle.png", subtitle},
        {"thanks.png", farewell},    {"chrome.png", chromeEnvironment},
        {"tech.png", techPanels},    {"plate.png", metalPlate},
        {"glow.png", glowBand},      {"white.png", white},
        {"spark.png", glint},
    };
    static const char* const burstNames[] = {"burst0.png", "burst1.png", "burst2.png", "burst3.png",
                                             "burst4.png", "burst5.png", "burst6.png", "burst7.png"};
    for (int frame = 0; frame < 8; ++frame)
        files.push_back({burstNames[frame], [frame] { return burst(frame); }});
    return files;
}

}  // namespace

bool writeShowPictures(const std::string& dir)
{
    for (const PictureFile& file : pictureFiles()) {
        // Files already written stay on disk when a later one fails.
        if (!file.paint().savePng(dir + "/" + file.name)) {
            std::cerr << "Cannot write " << dir << "/" << file.name << "\n";
            return false;
        }
    }
    return true;
}
