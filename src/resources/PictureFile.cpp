/*
 * Decodes picture files through SDL_image behind a read-only wrapper stream and copies decoded
 * pictures, flipped, into larger 32-bit surfaces. decodePicture opens the file and wraps it in a
 * second SDL_RWops whose callbacks forward to the file through hidden.unknown.data1. It hands that
 * wrapper to SDL_image, whose close callback then closes both streams. A decoded surface whose
 * pitch or palette cannot cover its size is freed and reported as damaged. enlargeUpsideDown makes
 * the target surface and blits the picture into it one row at a time in reverse order.
 */
#include "PictureFile.h"

#include <SDL_image.h>

#include <cstring>

namespace {

SDL_RWops* fileOf(SDL_RWops* context)
{
    // The wrapper stores the real file stream in its user data slot; decodePicture puts it there
    // before any callback can run.
    return static_cast<SDL_RWops*>(context->hidden.unknown.data1);
}

int SDLCALL readPadded(SDL_RWops* context, void* buffer, int size, int count)
{
    // SDL_RWread counts whole objects, so the filling starts at read * size bytes: with size 1,
    // count 8 and 3 read, bytes 3 to 7 become 0xFF. The count returned is unchanged, so a decoder
    // that checks it still sees the short read; an error (-1) fills nothing.
    const int read = SDL_RWread(fileOf(context), buffer, size, count);
    if (read >= 0 && read < count && size > 0)
        std::memset(static_cast<char*>(buffer) + read * size, 0xFF, static_cast<size_t>(count - read) * size);
    return read;
}

int SDLCALL seek(SDL_RWops* context, int offset, int whence)
{
    return SDL_RWseek(fileOf(context), offset, whence);
}

// Returning -1 makes the stream read-only for any caller that tries to write.
int SDLCALL refuseWrite(SDL_RWops*, const void*, int, int)
{
    return -1;
}

int SDLCALL close(SDL_RWops* context)
{
    // Closing the wrapper closes the file first and then frees the wrapper itself, returning the
    // file's result.
    const int closed = SDL_RWclose(fileOf(context));
    SDL_FreeRW(context);
    return closed;
}

// Copies picture into enlarged with its rows in reverse order. Alpha and
// colour key are copied, not applied.
void copyUpsideDown(SDL_Surface* picture, SDL_Surface* enlarged)
{
    // SDL_SRCALPHA is cleared for the copy so the blit writes the picture's own alpha values into
    // the target instead of blending them over it; the saved flags and alpha restore the caller's
    // settings afterwards.
    const Uint32 alphaFlags = picture->flags & (SDL_SRCALPHA | SDL_RLEACCELOK);
    const Uint8 surfaceAlpha = picture->format->alpha;
    if (alphaFlags & SDL_SRCALPHA)
        SDL_SetAlpha(picture, 0, 0);
    // Row r lands on row h - 1 - r: for a 3-row picture in a 4-row target, rows 0, 1 and 2 go to
    // rows 2, 1 and 0, and row 3 is left as created.
    for (int row = 0; row < picture->h; ++row) {
        // Both rectangles are rebuilt each pass because a blit may clip and change the rectangles
        // it is given.
        SDL_Rect from = {0, static_cast<Sint16>(row), static_cast<Uint16>(picture->w), 1};
        SDL_Rect to = {0, static_cast<Sint16>(picture->h - 1 - row), static_cast<Uint16>(picture->w), 1};
        SDL_UpperBlit(picture, &from, enlarged, &to);
    }
    if (alphaFlags & SDL_SRCALPHA)
        SDL_SetAlpha(picture, alphaFlags, surfaceAlpha);
}

// Whether the surface a decoder made describes its pixels: a damaged file
// can give one whose rows are shorter than its width, or colours by index
// without a palette, which no blit can read.
bool describesItsPixels(const SDL_Surface* picture)
{
    const SDL_PixelFormat* format = picture->format;
    if (!format || !picture->pixels || picture->w <= 0 || picture->h <= 0)
        return false;
    // The row width is computed in bits, widened to long, and rounded up to bytes: 100 pixels at
    // 24 bits need a pitch of at least 300 bytes, and 10 pixels at 1 bit need 2.
    const long rowBits = static_cast<long>(picture->w) * format->BitsPerPixel;
    if (format->BitsPerPixel == 0 || picture->pitch < (rowBits + 7) / 8)
        return false;
    // Formats of 8 bits or fewer index their colours, so they need a palette with at least one
    // colour.
    return format->BitsPerPixel > 8 || (format->palette && format->palette->colors && format->palette->ncolors > 0);
}

}  // namespace

SDL_Surface* decodePicture(const std::string& file)
{
    SDL_RWops* opened = SDL_RWFromFile(file.c_str(), "rb");
    if (!opened)
        return nullptr;
    // The wrapper is a bare SDL_RWops whose callbacks are filled in below; if it cannot be
    // allocated, the already opened file is closed here, since nothing else would close it.
    SDL_RWops* padded = SDL_AllocRW();
    if (!padded) {
        SDL_RWclose(opened);
        return nullptr;
    }
    padded->seek = seek;
    padded->read = readPadded;
    padded->write = refuseWrite;
    padded->close = close;
    padded->hidden.unknown.data1 = opened;
    // The text after the last dot is passed as the type hint; a name without a dot passes a null
    // hint.
    const size_t dot = file.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    SDL_Surface* picture =
        IMG_LoadTyped_RW(padded, 1, const_cast<char*>(extension.empty() ? nullptr : extension.c_str()));
    if (picture && !describesItsPixels(picture)) {
        SDL_FreeSurface(picture);
        SDL_SetError("the picture is damaged: its pixels do not fit its size and colours");
        return nullptr;
    }
    return picture;
}

SDL_Surface* enlargeUpsideDown(SDL_Surface* picture, int textureWidth, int textureHeight)
{
    // These masks put red in the lowest byte of each 32-bit texel; the alpha mask gives the target
    // an alpha channel that the row blits fill.
    SDL_Surface* enlarged = SDL_CreateRGBSurface(SDL_SWSURFACE, textureWidth, textureHeight, 32, 0x000000FF, 0x0000FF00,
                                                 0x00FF0000, 0xFF000000);
    if (enlarged)
        copyUpsideDown(picture, enlarged);
    return enlarged;
}
