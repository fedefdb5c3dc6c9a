#include "resources/ResourceStore.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <iostream>

namespace {

const int kLargestPowerOfTwo = 1 << 30;
// SDL 1.2 keeps a surface's row length in 16 bits and a blit's row in a
// signed 16-bit coordinate.
const int kLargestSurfacePitch = 0xFFFF;
const int kLargestSurfaceHeight = 0x8000;
const int kBytesPerTexel = 4;

int largestTextureSide()
{
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

// Whether a texture of this size can be uploaded and, for images, enlarged
// in an SDL surface first; says why not on stderr.
bool textureFits(const std::string& name, int textureWidth, int textureHeight, bool throughSurface)
{
    const int largestSide = largestTextureSide();
    bool fits = textureWidth <= largestSide && textureHeight <= largestSide;
    if (throughSurface)
        fits = fits && textureWidth <= kLargestSurfacePitch / kBytesPerTexel &&
               textureHeight <= kLargestSurfaceHeight;
    if (!fits)
        std::cerr << "Texture too large: " << name << " (" << textureWidth << " x " << textureHeight
                  << ")" << std::endl;
    return fits;
}

void bindNewTexture(TextureRecord& record, int filter, int wrap)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    record.texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// The record of a picture or buffer of width x height in a power-of-two
// texture, before any texture exists.
TextureRecord describeArea(int width, int height)
{
    TextureRecord record;
    record.textureWidth = nextPowerOfTwo(width);
    record.textureHeight = nextPowerOfTwo(height);
    record.s1 = static_cast<float>(width) / static_cast<float>(record.textureWidth);
    record.t1 = static_cast<float>(height) / static_cast<float>(record.textureHeight);
    record.width = width;
    record.height = height;
    return record;
}

// Copies picture into enlarged with its rows in reverse order, so that row 0
// of enlarged holds the picture's bottom row. Alpha and colour key are copied,
// not applied.
void copyUpsideDown(SDL_Surface* picture, SDL_Surface* enlarged)
{
    const Uint32 alphaFlags = picture->flags & (SDL_SRCALPHA | SDL_RLEACCELOK);
    const Uint8 surfaceAlpha = picture->format->alpha;
    if (alphaFlags & SDL_SRCALPHA)
        SDL_SetAlpha(picture, 0, 0);
    for (int row = 0; row < picture->h; ++row) {
        SDL_Rect from = {0, static_cast<Sint16>(row), static_cast<Uint16>(picture->w), 1};
        SDL_Rect to = {0, static_cast<Sint16>(picture->h - 1 - row), static_cast<Uint16>(picture->w), 1};
        SDL_UpperBlit(picture, &from, enlarged, &to);
    }
    if (alphaFlags & SDL_SRCALPHA)
        SDL_SetAlpha(picture, alphaFlags, surfaceAlpha);
}

TextureRecord createTextureFromSurface(const std::string& name, SDL_Surface* picture, int filter,
                                       int wrap)
{
    TextureRecord record = describeArea(picture->w, picture->h);
    record.width = record.textureWidth;
    record.height = record.textureHeight;
    record.fromImage = true;
    if (!textureFits(name, record.textureWidth, record.textureHeight, true))
        return record;
    SDL_Surface* enlarged = SDL_CreateRGBSurface(SDL_SWSURFACE, record.textureWidth, record.textureHeight,
                                                 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!enlarged)
        return record;
    copyUpsideDown(picture, enlarged);
    glEnable(GL_TEXTURE_2D);
    bindNewTexture(record, filter, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, record.textureWidth, record.textureHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, enlarged->pixels);
    SDL_FreeSurface(enlarged);
    return record;
}

GLenum bufferFormat(int components)
{
    switch (components) {
    case 1:
        return GL_ALPHA;
    case 4:
        return GL_RGBA;
    default:
        return GL_RGB;
    }
}

}  // namespace

int nextPowerOfTwo(int n)
{
    int result = 1;
    while (result < n && result < kLargestPowerOfTwo)
        result *= 2;
    return result;
}

bool ResourceStore::addImage(const std::string& name, const std::string& file, int filter, int wrap)
{
    SDL_Surface* picture = IMG_Load(file.c_str());
    if (!picture) {
        std::cerr << "Unable to load an image: " << SDL_GetError() << std::endl;
        return false;
    }
    const TextureRecord record = createTextureFromSurface(name, picture, filter, wrap);
    SDL_FreeSurface(picture);
    append(name, record);
    return record.texture != 0;
}

bool ResourceStore::addBuffer(const std::string& name, int width, int height, int components, int filter,
                              int wrap)
{
    const int side = nextPowerOfTwo(std::max(width, height));
    if (!textureFits(name, side, side, false)) {
        append(name, TextureRecord{});
        return false;
    }
    TextureRecord record = describeArea(width, height);
    bindNewTexture(record, filter, wrap);
    const GLenum format = bufferFormat(components);
    glTexImage2D(GL_TEXTURE_2D, 0, format, side, side, 0, format, GL_UNSIGNED_BYTE, nullptr);
    append(name, record);
    return true;
}

bool ResourceStore::addReference(const std::string& name, const std::string& target)
{
    append(name, findResource(target));
    return true;
}

TextureRecord ResourceStore::findResource(const std::string& name) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return records[i];
    std::cerr << "Image '" << name << "' not declared in Resources block" << std::endl;
    return TextureRecord{};
}

void ResourceStore::append(const std::string& name, const TextureRecord& record)
{
    names.push_back(name);
    records.push_back(record);
}
