// Picture files in the browser. Emscripten's IMG_Load decodes a file of the
// virtual file system (with stb_image) and keeps the picture as 32-bit texels
// in memory, red, green, blue and alpha, rows from the top; once OpenGL is in
// use it keeps no canvas to blit from, so the rows are copied here directly.
// Failures get SDL_image's words.
#include "PictureFile.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "SdlCompat.h"

SDL_Surface* decodePicture(const std::string& file)
{
    FILE* opened = std::fopen(file.c_str(), "rb");
    if (!opened) {
        sdlcompat::setError("Couldn't open " + file);
        return nullptr;
    }
    std::fclose(opened);
    SDL_Surface* picture = IMG_Load(file.c_str());
    if (!picture)
        sdlcompat::setError("Unsupported image format");
    return picture;
}

SDL_Surface* enlargeUpsideDown(SDL_Surface* picture, int textureWidth, int textureHeight)
{
    if (!picture->pixels || picture->format->BytesPerPixel != 4)
        return nullptr;
    SDL_Surface* enlarged = SDL_CreateRGBSurface(SDL_SWSURFACE, textureWidth, textureHeight, 32, 0x000000FF, 0x0000FF00,
                                                 0x00FF0000, 0xFF000000);
    if (!enlarged || !enlarged->pixels)
        return enlarged;
    auto* to = static_cast<uint8_t*>(enlarged->pixels);
    const auto* from = static_cast<const uint8_t*>(picture->pixels);
    std::memset(to, 0, static_cast<size_t>(enlarged->pitch) * enlarged->h);
    const size_t rowBytes = static_cast<size_t>(picture->w) * 4;
    for (int row = 0; row < picture->h; ++row)
        std::memcpy(to + static_cast<size_t>(picture->h - 1 - row) * enlarged->pitch,
                    from + static_cast<size_t>(row) * picture->pitch, rowBytes);
    return enlarged;
}
