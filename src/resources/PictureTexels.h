#pragma once
#include <SDL.h>

#include <memory>

struct SurfaceRelease {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceRelease>;

// A new textureWidth x textureHeight surface of 32-bit texels, red, green,
// blue and alpha in this order in memory, holding the picture upright in its
// lower-left corner: row 0 holds the picture's bottom row, as OpenGL's rows
// run bottom-up. Everything around the picture is transparent black, and so
// are the pixels of a colour key. Null when the surface cannot be made.
//
// How a decoded picture reaches its texels depends on the SDL underneath:
// the desktop's blits in PictureTexels.cpp; the web page brings its own.
Surface enlargeUpsideDown(SDL_Surface* picture, int textureWidth, int textureHeight);
