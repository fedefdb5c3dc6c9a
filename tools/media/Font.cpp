/*
 * Rasterises text onto a TextMask from a fixed table of glyphs, each 5 × 7 cells. paintText lays
 * the letters out six cells apart around a centre. For every pixel near a letter it asks
 * letterCoverage how many of 16 sample points fall on set cells, which cellSet looks up in the
 * glyph table. Coverage is combined with max, so overlapping letters or repeated calls on one mask
 * never reduce what is already there.
 */
#include "Font.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Glyph = std::vector<std::string>;

// Built once, on first use. Each glyph is seven rows of five characters, with '#' marking a set
// cell; characters not in the table, such as J, Q, X, Z, digits and space, draw nothing.
const std::map<char, Glyph>& glyphs()
{
    static const std::map<char, Glyph> table = {
        {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
        {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
        {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
        {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
        {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
        {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
        {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
        {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
        {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
        {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
        {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
        {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'V', {"#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "}},
        {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
        {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'-', {"     ", "     ", "     ", " ### ", "     ", "     ", "     "}},
        {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
    };
    return table;
}

bool cellSet(char letter, int column, int row)
{
    const auto found = glyphs().find(letter);
    // The caller keeps column within 0..4 and row within 0..6, so the indexing stays inside the
    // glyph.
    return found != glyphs().end() && found->second[row][column] == '#';
}

// Coverage of one pixel by the letter whose cell grid starts at (left, top),
// sampled 4 × 4 times.
float letterCoverage(char letter, float left, float top, float cellSize, int x, int y)
{
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            // Position of the sample point in cell units, measured from the letter's top left;
            // truncating it gives the cell the sample falls in.
            const float column = (x + (sx + 0.5f) / 4 - left) / cellSize;
            const float row = (y + (sy + 0.5f) / 4 - top) / cellSize;
            if (column >= 0 && column < 5 && row >= 0 && row < 7 &&
                cellSet(letter, static_cast<int>(column), static_cast<int>(row)))
                ++hits;
        }
    // There are 16 samples, so coverage comes in steps of sixteenths.
    return hits / 16.0f;
}

}  // namespace

float TextMask::at(int x, int y) const
{
    // Anything outside the mask reads as no coverage.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return coverage[static_cast<size_t>(y) * width + x];
}

void paintText(TextMask& mask, const std::string& text, float centreX, float centreY, float cellSize)
{
    // n letters take 5n cells plus n - 1 gaps, 6n - 1 cells in all: "VORN" with cells of 17 is 23
    // × 17 = 391 px wide and starts at 256 - 195.5 = 60.5.
    const float textWidth = (static_cast<float>(text.size()) * 6 - 1) * cellSize;
    // Centres the seven rows vertically: cells of 17 around centre 170 put the top at 110.5.
    const float top = centreY - 3.5f * cellSize;
    for (size_t i = 0; i < text.size(); ++i) {
        const float left = centreX - textWidth / 2 + static_cast<float>(i) * 6 * cellSize;
        // Only the letter's box, widened by a pixel or two to allow for truncation, is scanned.
        // The box is clipped to the mask, so letters partly off the mask are cut rather than
        // written out of range.
        const int x0 = std::max(0, static_cast<int>(left) - 1);
        const int x1 = std::min(mask.width, static_cast<int>(left + 5 * cellSize) + 2);
        const int y0 = std::max(0, static_cast<int>(top) - 1);
        const int y1 = std::min(mask.height, static_cast<int>(top + 7 * cellSize) + 2);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float& cell = mask.coverage[static_cast<size_t>(y) * mask.width + x];
                // max keeps the strongest coverage, so a second line or an overlapping letter
                // never lowers a pixel that is already covered.
                cell = std::max(cell, letterCoverage(text[i], left, top, cellSize, x, y));
            }
    }
}
