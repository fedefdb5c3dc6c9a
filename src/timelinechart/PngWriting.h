#pragma once
typedef struct _cairo_surface cairo_surface_t;
class PartialFile;

// Writes a Cairo RGB24 image as an 8-bit RGB PNG. Pictures of flat colours
// compress well at a low level without row filters, which is several times
// faster than Cairo's own PNG writer. False when the file could not be
// written (its failure() says why) or libpng failed.
bool writePng(cairo_surface_t* image, PartialFile& file);
