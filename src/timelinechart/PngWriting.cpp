/*
 * Encodes a Cairo image surface as a PNG through libpng, sending the bytes to a PartialFile.
 * libpng reports errors through stopQuietly, which jumps back to writePng's setjmp so the structs
 * are freed and false returned; warnings are dropped.
 */
#include "PngWriting.h"

#include <cairo.h>
#include <png.h>

#include "PartialFile.h"

namespace {

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    // A failed write becomes a libpng error, ending the encoding at writePng's setjmp.
    if (!static_cast<PartialFile*>(png_get_io_ptr(png))->write(data, length))
        png_error(png, "write failed");
}

void flushNothing(png_structp) {}

void keepQuiet(png_structp, png_const_charp) {}

// Returning from libpng's error function would let it print the message;
// the caller's line says what went wrong.
[[noreturn]] void stopQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

}  // namespace

bool writePng(cairo_surface_t* image, PartialFile& file)
{
    // Flushed first so drawing still pending on the surface is in the pixel data read below.
    cairo_surface_flush(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopQuietly, keepQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || !pixels) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Reached again through png_longjmp on any libpng error from here on.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, writeBytes, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Cairo's RGB24 pixel is a native-endian 32-bit word: B, G, R, unused in memory.
    png_set_bgr(png);
    // Drops the unused fourth byte of each pixel, since the header declares RGB.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int row = 0; row < height; ++row)
        png_write_row(png, pixels + static_cast<size_t>(row) * static_cast<size_t>(stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
