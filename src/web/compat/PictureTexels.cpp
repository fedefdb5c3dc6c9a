// Emscripten's SDL keeps surfaces as canvases and, once OpenGL is in use,
// keeps a decoded picture only as 32-bit texels in memory (red, green, blue,
// alpha), with no canvas to blit from: the rows are copied here directly.
#include "PictureTexels.h"

#include <cstdint>
#include <cstring>

Surface enlargeUpsideDown(SDL_Surface* picture, int textureWidth, int textureHeight)
{
    Surface enlarged(SDL_CreateRGBSurface(SDL_SWSURFACE, textureWidth, textureHeight, 32, 0x000000FF, 0x0000FF00,
                                          0x00FF0000, 0xFF000000));
    if (!enlarged || !enlarged->pixels || !picture->pixels)
        return nullptr;
    auto* to = static_cast<uint8_t*>(enlarged->pixels);
    const auto* from = static_cast<const uint8_t*>(picture->pixels);
    std::memset(to, 0, static_cast<size_t>(enlarged->pitch) * enlarged->h);
    const size_t rowBytes = static_cast<size_t>(picture->w) * 4;
    for (int row = 0; row < picture->h; ++row)
        std::memcpy(to + static_cast<size_t>(picture->h - 1 - row) * enlarged->pitch,
                    from + static_cast<size_t>(row) * picture->pitch, rowBytes);
    return enlarged;
}
