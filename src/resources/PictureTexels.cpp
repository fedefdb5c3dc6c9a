/*
 * Copies a decoded picture into a new 32-bit surface, flipped vertically, and returns it as a
 * Surface that frees itself. enlargeUpsideDown creates the target and fills it one row at a time
 * through copyUpsideDown.
 */
#include "PictureTexels.h"

namespace {

// Copies picture into enlarged with its rows in reverse order. Alpha and
// colour key are copied, not applied.
void copyUpsideDown(SDL_Surface* picture, SDL_Surface* enlarged)
{
    // Alpha blending is switched off during the copy so each row's alpha values are written as
    // they are; the saved flags and alpha are set back afterwards.
    const Uint32 alphaFlags = picture->flags & (SDL_SRCALPHA | SDL_RLEACCELOK);
    const Uint8 surfaceAlpha = picture->format->alpha;
    if (alphaFlags & SDL_SRCALPHA)
        SDL_SetAlpha(picture, 0, 0);
    // Row r goes to row h - 1 - r, so the picture's last row ends up in row 0.
    for (int row = 0; row < picture->h; ++row) {
        SDL_Rect from = {0, static_cast<Sint16>(row), static_cast<Uint16>(picture->w), 1};
        SDL_Rect to = {0, static_cast<Sint16>(picture->h - 1 - row), static_cast<Uint16>(picture->w), 1};
        SDL_UpperBlit(picture, &from, enlarged, &to);
    }
    if (alphaFlags & SDL_SRCALPHA)
        SDL_SetAlpha(picture, alphaFlags, surfaceAlpha);
}

}  // namespace

Surface enlargeUpsideDown(SDL_Surface* picture, int textureWidth, int textureHeight)
{
    Surface enlarged(SDL_CreateRGBSurface(SDL_SWSURFACE, textureWidth, textureHeight, 32, 0x000000FF, 0x0000FF00,
                                          0x00FF0000, 0xFF000000));
    // A surface that could not be created stays null and is returned as it is, with nothing
    // copied.
    if (enlarged)
        copyUpsideDown(picture, enlarged.get());
    return enlarged;
}
