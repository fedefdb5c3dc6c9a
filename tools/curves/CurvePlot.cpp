// Draws the guide's picture of the curved ramps: the values a parameter's
// track takes, sampled from the tracks the player uses.
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "timeline/KeyframeTrack.h"

namespace {

// Size in pixels of the PNG that main draws; both panels are fitted inside it using margin and
// panelGap.
const int width = 900;
const int height = 360;
const double margin = 40.0;
const double panelGap = 60.0;

// Cairo colour channels, each 0..1, as passed to cairo_set_source_rgb.
struct Colour {
    double r, g, b;
};

// One curve of a panel: a track over 0 to `span` ms and how it is drawn.
struct Plotted {
    KeyframeTrack track;
    Colour colour;
    bool dashed = false;
    std::string label;
};

// A panel maps time 0..span and values low..high onto its box.
struct Panel {
    double left, top, width, height;
    uint32_t span;
    double low, high;
    // Maps a time in ms to a pixel column, with 0 at left and span at left + width: in the left
    // panel (left 40, width 380, span 1000), 500 ms lands on x 230.
    double x(double ms) const { return left + width * ms / span; }
    // Flips the value axis so that high is at the top: in the left panel (top 50, height 270,
    // -0.3..1.3), 1.3 maps to y 50, -0.3 to 320 and 0.5 to 185.
    double y(double value) const { return top + height * (high - value) / (high - low); }
};

// Draws the grey grid lines as one path with a single stroke, puts each level's label 28 px left
// of the box and the title above it; the labels use whatever font size is current, so main sets 12
// first.
void drawAxes(cairo_t* cr, const Panel& panel, const char* title, const std::vector<double>& levels)
{
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 1.0);
    for (double level : levels) {
        cairo_move_to(cr, panel.left, panel.y(level));
        cairo_line_to(cr, panel.left + panel.width, panel.y(level));
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    for (double level : levels) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", level);
        cairo_move_to(cr, panel.left - 28, panel.y(level) + 4);
        cairo_show_text(cr, text);
    }
    // The title is drawn larger. The size then goes back to 12 because drawCurve's labels and the
    // next panel's level labels rely on it.
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, panel.left, panel.top - 14);
    cairo_show_text(cr, title);
    cairo_set_font_size(cr, 12);
}

// Samples the track every 5 ms from 0 to span (201 points for 1000 ms, 801 for 4000) and joins
// them with straight segments. It then writes the label in the panel's lower right, with labelRow
// 0 lowest and each further row 16 px higher.
void drawCurve(cairo_t* cr, const Panel& panel, const Plotted& curve, int labelRow)
{
    cairo_set_source_rgb(cr, curve.colour.r, curve.colour.g, curve.colour.b);
    cairo_set_line_width(cr, 2.5);
    const double dash[] = {6.0, 4.0};
    // A dash count of 0 turns dashing off, so only dashed curves get the 6-on, 4-off pattern.
    cairo_set_dash(cr, dash, curve.dashed ? 2 : 0, 0.0);
    for (uint32_t ms = 0; ms <= panel.span; ms += 5) {
        const double x = panel.x(ms);
        const double y = panel.y(curve.track.valueAt(ms));
        if (ms == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    // Dashing is reset after the stroke so the next curve starts solid.
    cairo_set_dash(cr, dash, 0, 0.0);
    cairo_move_to(cr, panel.left + panel.width - 150, panel.top + panel.height - 12 - 16 * labelRow);
    cairo_show_text(cr, curve.label.c_str());
}

// A single ramp from 0 at 0 ms to 1 at 1000 ms, with p and q handed unchanged to the ramp's Bezier
// RampCurve.
Plotted bezier(float p, float q, Colour colour, const std::string& label)
{
    Plotted plotted{KeyframeTrack(), colour, false, label};
    plotted.track.addCurve(0, 0, 1000, 1, RampCurve{CurveForm::Bezier, p, q});
    return plotted;
}

// Through 0, 3, 1, 4 and 2, a second each; catmull names each ramp's neighbours.
Plotted chain(bool curved, Colour colour, const std::string& label)
{
    const float values[] = {0, 3, 1, 4, 2};
    const int last = 4;
    Plotted plotted{KeyframeTrack(), colour, !curved, label};
    // Four ramps of 1000 ms join the five values. before is the value preceding the ramp's start
    // and after the value following its end, held at the first or last value at the ends: for i =
    // 0 (0 to 3) that gives before 0 and after 1, for i = 3 (4 to 2) before 1 and after 2.
    for (int i = 0; i < last; ++i) {
        const float before = values[i > 0 ? i - 1 : 0];
        const float after = values[i + 1 < last ? i + 2 : last];
        // The straight version uses a default RampCurve and is drawn dashed.
        const RampCurve curve = curved ? RampCurve{CurveForm::Catmull, before, after} : RampCurve();
        plotted.track.addCurve(1000 * i, values[i], 1000 * (i + 1), values[i + 1], curve);
    }
    return plotted;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorn-curve-plot OUT.png\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);

    // Each panel is (900 - 80 - 60) / 2 = 380 px wide and 360 - 80 - 10 = 270 px tall, the extra
    // 10 leaving room for the titles; the right panel starts at 40 + 380 + 60 = 480.
    const double panelWidth = (width - 2 * margin - panelGap) / 2;
    const double panelHeight = height - 2 * margin - 10;
    const Panel left{margin, margin + 10, panelWidth, panelHeight, 1000, -0.3, 1.3};
    const Panel right{margin + panelWidth + panelGap, margin + 10, panelWidth, panelHeight, 4000, -0.5, 4.5};

    drawAxes(cr, left, "0 to 1 in one second using bezier (p q)", {0, 0.5, 1});
    const Plotted eases[] = {
        bezier(0, 1, {0.85, 0.33, 0.1}, "(0 1) in and out"),
        bezier(0, 0, {0.1, 0.45, 0.75}, "(0 0) eases in"),
        bezier(1, 1, {0.2, 0.6, 0.25}, "(1 1) eases out"),
        bezier(-0.5, 1.5, {0.55, 0.3, 0.65}, "(-0.5 1.5) overshoots"),
    };
    // Row 3 - i stacks the labels top to bottom in the order of the array.
    for (int i = 0; i < 4; ++i)
        drawCurve(cr, left, eases[i], 3 - i);

    drawAxes(cr, right, "0, 3, 1, 4, 2: catmull ramps and straight ones", {0, 1, 2, 3, 4});
    // The straight chain is drawn first so the catmull curve lies on top where they meet.
    drawCurve(cr, right, chain(false, {0.6, 0.6, 0.6}, "straight ramps"), 1);
    drawCurve(cr, right, chain(true, {0.85, 0.33, 0.1}, "catmull ramps"), 0);

    // Only the context is released here; the surface stays alive until the PNG has been written.
    cairo_destroy(cr);
    const cairo_status_t written = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    // Exit code 1 for a failed write, 2 for wrong arguments, 0 otherwise.
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "Could not write %s: %s\n", argv[1], cairo_status_to_string(written));
        return 1;
    }
    return 0;
}
