#pragma once
// Block capitals of 5 × 7 cells, painted as a coverage mask onto a canvas.
#include <string>
#include <vector>

// Coverage 0..1 per pixel of a width × height mask, rows from the top.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;

    float at(int x, int y) const;
};

// The text centred at (centreX, centreY) with cells of cellSize pixels;
// letters are 5 cells wide with one cell between them. Unknown characters
// are blanks.
void paintText(TextMask& mask, const std::string& text, float centreX, float centreY, float cellSize);
