#pragma once
#include <string>

typedef struct _cairo cairo_t;

// Widths of label texts in the picture's font (DejaVu Sans), so that labels
// can be fitted into the space they have.
class TextWidth {
public:
    TextWidth();
    ~TextWidth();
    TextWidth(const TextWidth&) = delete;
    TextWidth& operator=(const TextWidth&) = delete;

    // Width in pixels of the text at a font size in pixels; the text is
    // valid UTF-8 (as xmlText leaves it, before escaping).
    double of(const std::string& text, double size);
    // The longest start of the text, with "…" when it is cut, that fits the
    // width; empty when not even one character and the mark fit.
    std::string fitted(const std::string& text, double size, double width);

private:
    cairo_t* context;
};
