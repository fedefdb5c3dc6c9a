#pragma once
#include <SDL.h>

#include <string>

// How a picture file becomes texels depends on the SDL underneath: the
// desktop's here (PictureFile.cpp); the web page brings its own (src/web).

// Decodes a picture file as IMG_Load does (the file's extension helps to
// tell its format; a file that cannot be opened fails with SDL's own error
// text), but a decoder that reads past the end of the file finds 0xFF bytes
// there instead of what its buffer held before. Some decoders do not look at
// how much a read returned: SDL_image's PNG reader, given a file cut off in
// a chunk, takes the stale bytes for the same chunk again and loops for
// ever. 0xFF is neither a valid PNG chunk length nor a JPEG marker's data,
// so such a decoder fails instead.
SDL_Surface* decodePicture(const std::string& file);

// A new textureWidth x textureHeight surface of 32-bit texels, red, green,
// blue and alpha in this order in memory, holding the picture upright in its
// lower-left corner: row 0 holds the picture's bottom row, as OpenGL's rows
// run bottom-up. Everything around the picture is transparent black, and so
// are the pixels of a colour key. Null when the surface cannot be made; the
// caller frees it.
SDL_Surface* enlargeUpsideDown(SDL_Surface* picture, int textureWidth, int textureHeight);
