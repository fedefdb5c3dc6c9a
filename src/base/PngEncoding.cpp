/*
 * Encodes pixels as an 8-bit RGB PNG through libpng and hands each chunk of encoded bytes to the
 * caller's sink. libpng's warnings are discarded, and its errors jump back to the setjmp in
 * encodePng, which frees libpng's structures and returns false, so no message from libpng is
 * printed.
 */
#include "base/PngEncoding.h"

#include <png.h>

namespace {

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    const auto* write = static_cast<const PngByteSink*>(png_get_io_ptr(png));
    // A sink that refuses the bytes raises a libpng error, so encoding stops and encodePng returns
    // false.
    if (!(*write)(data, length))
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

bool encodePng(const PngPixels& pixels, const PngByteSink& write, const PngEncoding& encoding)
{
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopQuietly, keepQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error anywhere below resumes here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, const_cast<PngByteSink*>(&write), writeBytes, flushNothing);
    if (encoding.fastest) {
        // fastest trades size for speed: compression level 1 and no row filtering.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // These transforms take rows of four bytes per pixel, blue first when asked; the filler set
    // next drops the fourth byte of each pixel.
    if (pixels.blueFirst)
        png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int row = 0; row < pixels.height; ++row)
        png_write_row(png, pixels.data + static_cast<size_t>(row) * pixels.stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
