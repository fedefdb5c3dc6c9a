/*
 * Measures label widths with cairo's text extents and cuts labels to fit a width. The constructor
 * makes one cairo context on a 1x1 scratch surface with the chart's font face, and it lives as
 * long as the object. `of` sets the font size on every call before measuring, and `fitted`
 * binary-searches over UTF-8 character starts, calling `of` for each probe.
 */
#include "TextWidth.h"

#include <cairo.h>

#include <vector>

namespace {

const char* const ellipsis = "\xE2\x80\xA6";

// Where each UTF-8 character of the text begins.
std::vector<size_t> characterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            starts.push_back(at);
    return starts;
}

}  // namespace

TextWidth::TextWidth()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    context = cairo_create(surface);
    // The context holds its own reference to the surface, so dropping ours here keeps the surface
    // alive until `cairo_destroy`.
    cairo_surface_destroy(surface);
    cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

TextWidth::~TextWidth()
{
    cairo_destroy(context);
}

double TextWidth::of(const std::string& text, double size)
{
    cairo_set_font_size(context, size);
    cairo_text_extents_t extents;
    cairo_text_extents(context, text.c_str(), &extents);
    // If cairo is in an error state, the width is estimated at 0.6 of the size per byte: 10 bytes
    // at 10 px give 60.
    return cairo_status(context) == CAIRO_STATUS_SUCCESS ? extents.x_advance : size * 0.6 * text.size();
}

std::string TextWidth::fitted(const std::string& text, double size, double width)
{
    if (of(text, size) <= width)
        return text;
    // Longer starts are wider: search for the longest that fits.
    const std::vector<size_t> starts = characterStarts(text);
    size_t fits = 0;                 // characters known to fit (none: nothing shown)
    size_t tooMany = starts.size();  // characters known not to fit
    while (tooMany - fits > 1) {
        const size_t middle = (fits + tooMany) / 2;
        // Each probe measures the cut text with the ellipsis added, so the mark's width counts
        // against the space.
        if (of(text.substr(0, starts[middle]) + ellipsis, size) <= width)
            fits = middle;
        else
            tooMany = middle;
    }
    // `starts[fits]` is the byte where character number `fits` begins, so `substr` keeps exactly
    // `fits` whole characters.
    return fits == 0 ? "" : text.substr(0, starts[fits]) + ellipsis;
}
